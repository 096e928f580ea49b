#!/bin/bash
# The whole check, as `make check` runs it: every tree built, the packages
# made, and every tree's tests run, each step even after another failed.
# At the end: each entry's time, every skip with its reason, every failure.
#   tests/sprawdz.sh MAKE JOBS TREE...
set -u
make=$1
rownolegle=$2
shift 2
B=build
nieudane=()
czasy=()
mkdir -p "$B"
dziennik=$B/sprawdz.log
: >"$dziennik"

krok() { # what, command...
	local co=$1
	shift
	"$@" 2>&1 | tee -a "$dziennik"
	[ "${PIPESTATUS[0]}" -eq 0 ] || nieudane+=("$co")
}

# The Windows entries take the longest and mostly wait on Wine: they start
# once the release tree and the Windows builds with their zip are there
# (the trees are built in that order), beside the other builds.
okna=$B/sprawdz-windows.log
: >"$okna"
windows_w_tle() {
	krok "pakiet windows" "$make" --no-print-directory package-windows
	[ -f "$B/release/CTestTestfile.cmake" ] || return 0
	ctest --test-dir "$B/release" -R '/windows' -j 2 --output-on-failure \
		</dev/null >"$okna" 2>&1 &
	okna_pid=$!
}

poczatek=$SECONDS
okna_pid=
for t in "$@"; do
	krok "budowa $t" "$make" --no-print-directory "$t"
	[ "$t" != windows ] || windows_w_tle
done
krok "pakiety" "$make" --no-print-directory package-linux
budowy=$((SECONDS - poczatek))

# One ctest run over every tree's other entries (the Windows trees have
# none: the release tree runs their programs), side by side where they
# share nothing (each entry says what it shares); the longest start first.
drzewa=()
for t in "$@"; do
	[ -f "$B/$t/CTestTestfile.cmake" ] && drzewa+=("\"$t\"")
done
echo "subdirs(${drzewa[*]})" >"$B/CTestTestfile.cmake"
wyjscie=$B/sprawdz-testy.log
ctest --test-dir "$B" -E '^release/windows' -j "$rownolegle" --output-on-failure 2>&1 |
	tee "$wyjscie"
[ "${PIPESTATUS[0]}" -eq 0 ] || nieudane+=("testy")
if [ -n "$okna_pid" ]; then
	wait "$okna_pid" || nieudane+=("testy windows")
	cat "$okna"
fi
testy=$((SECONDS - poczatek - budowy))
# "1/7 Test #2: release/dialog ....   Passed   0.35 sec"
while read -r wiersz; do
	czasy+=("$wiersz")
done < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) [ .*]*\([A-Za-z ]*[A-Za-z]\) *\([0-9.]* sec\)$/\1 \3 (\2)/p' "$wyjscie" "$okna" | sort)

echo
echo "== czasy"
printf '%s\n' "${czasy[@]}"
echo "budowy i pakiety $budowy s, testy $testy s, razem $((budowy + testy)) s"
echo "== pominiete"
{
	grep -h '^POMINIETO' "$dziennik"
	grep -h '^POMINIETO' "$B/Testing/Temporary/LastTest.log" \
		"$B/release/Testing/Temporary/LastTest.log" 2>/dev/null
} | sort -u
echo "== nieudane"
[ ${#nieudane[@]} -eq 0 ] && echo "brak" || printf '%s\n' "${nieudane[@]}"
# The entries, and a build that failed as one more failure.
przeszly=0 zle=0 pominiete=0
for c in "${czasy[@]}"; do
	case $c in
	*"(Passed)") przeszly=$((przeszly + 1)) ;;
	*"(Not Run)" | *"(Skipped)") pominiete=$((pominiete + 1)) ;;
	*) zle=$((zle + 1)) ;;
	esac
done
for n in "${nieudane[@]}"; do
	case $n in testy*) ;; *) zle=$((zle + 1)) ;; esac
done
echo "$przeszly passed, $zle failed, $pominiete skipped"
[ ${#nieudane[@]} -eq 0 ]
