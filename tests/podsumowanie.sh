#!/bin/bash
# The end of `make check`: each entry's time and how it ended, read from
# ctest's output, every failure named, and the closing count.
#   tests/podsumowanie.sh CTEST_OUTPUT [FAILED_STEP...]
# A step that failed (a build, the packages) counts as one more failure;
# "testy", ctest's own failure, only where no entry says why. Exit 0 where
# nothing failed.
set -u
wyjscie=$1
shift
czasy=()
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
}' "$wyjscie" | sort)

przeszly=0 pominiete=0 zle=()
for c in "${czasy[@]}"; do
	case $c in
	*"(Passed)") przeszly=$((przeszly + 1)) ;;
	*"(Not Run"* | *"(Skipped)") pominiete=$((pominiete + 1)) ;;
	*) zle+=("${c%% *} ${c##*sec }") ;;
	esac
done
for n in "$@"; do
	[ "$n" = testy ] && [ ${#zle[@]} -gt 0 ] || zle+=("$n")
done

echo "== czasy"
[ ${#czasy[@]} -eq 0 ] || printf '%s\n' "${czasy[@]}"
echo "== nieudane"
[ ${#zle[@]} -eq 0 ] && echo "brak" || printf '%s\n' "${zle[@]}"
echo "$przeszly passed, ${#zle[@]} failed, $pominiete skipped"
[ ${#zle[@]} -eq 0 ]
