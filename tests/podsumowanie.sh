#!/bin/bash
# The end of `make check` and `make test`: every skip with its reason,
# each entry's time and how it ended, read from ctest's output, every
# failure named, and the closing count.
#   [POMINIETE_TEZ=LOG] tests/podsumowanie.sh CTEST_OUTPUT CTEST_LOG [FAILED_STEP...]
# POMINIETE_TEZ: another log whose skips are listed too (the builds').
# CTEST_LOG, ctest's LastTest.log, has every entry's whole output: what an
# entry that skipped some of its tests ran, passed and skipped.
# A step that failed (a build, the packages) counts as one more failure;
# "testy", ctest's own failure, only where no entry says why. Exit 0 where
# nothing failed.
set -u
ekran=$1 dziennik=$2
shift 2
czasy=()
# "release/pakiety 12 run, 11 passed, 1 skipped", from GoogleTest's summary.
declare -A liczby
while read -r wpis reszta; do
	liczby[$wpis]=$reszta
done < <(awk '/^[0-9]+\/[0-9]+ Testing: / { wpis = $3; ran = ok = pom = 0 }
	/^\[==========\] [0-9]+ tests? from .* ran\./ { ran = $2 }
	/^\[  PASSED  \] [0-9]+ tests?\./ { ok = $4 }
	/^\[  SKIPPED \] [0-9]+ tests?, listed below:/ { pom = $4 }
	/^".*" end time: / { if (wpis != "") print wpis, ran " run, " ok " passed, " pom " skipped"; wpis = "" }' \
	"$dziennik" 2>/dev/null)
# Each entry, however it ended:
#   "1/7 Test #2: release/dialog ....   Passed   0.35 sec"
#   "2/7 Test #3: release/deep .....***Exception: SegFault  0.01 sec"
#   "3/7 Test #4: release/pamiec ...Subprocess aborted***Exception:   0.02 sec"
#   "4/7 Test #5: release/terminal .***Timeout 1200.01 sec"
while read -r wiersz; do
	czasy+=("$wiersz")
done < <(awk '/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
	nazwa = $4; czas = $(NF - 1) " " $NF; s = $0
	sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: [^ ]+ /, "", s)
	sub(/ +[0-9.]+ sec$/, "", s)
	sub(/^[ .*]*/, "", s); gsub(/\*+/, " ", s); sub(/:? *$/, "", s)
	print nazwa, czas, "(" s ")"
}' "$ekran" | sort)
# An entry that skipped a test is listed as not run: what it did run.
for i in "${!czasy[@]}"; do
	w=${czasy[$i]%% *}
	case ${czasy[$i]} in
	*"(Skipped)") [ -z "${liczby[$w]:-}" ] || czasy[$i]="${czasy[$i]%)}: ${liczby[$w]})" ;;
	esac
done

przeszly=0 pominiete=0 zle=()
for c in "${czasy[@]}"; do
	case $c in
	*"(Passed)") przeszly=$((przeszly + 1)) ;;
	*"(Not Run"* | *"(Skipped"*) pominiete=$((pominiete + 1)) ;;
	*) zle+=("${c%% *} ${c##*sec }") ;;
	esac
done
for n in "$@"; do
	[ "$n" = testy ] && [ ${#zle[@]} -gt 0 ] || zle+=("$n")
done

echo "== pominiete"
grep -h '^POMINIETO' "$dziennik" ${POMINIETE_TEZ:+"$POMINIETE_TEZ"} 2>/dev/null | sort -u
echo "== czasy"
[ ${#czasy[@]} -eq 0 ] || printf '%s\n' "${czasy[@]}"
echo "== nieudane"
[ ${#zle[@]} -eq 0 ] && echo "brak" || printf '%s\n' "${zle[@]}"
echo "$przeszly passed, ${#zle[@]} failed, $pominiete skipped"
[ ${#zle[@]} -eq 0 ]
