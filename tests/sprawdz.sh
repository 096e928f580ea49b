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
mkdir -p "$B"
dziennik=$B/sprawdz.log
: >"$dziennik"

krok() { # what, command...
	local co=$1
	shift
	"$@" 2>&1 | tee -a "$dziennik"
	[ "${PIPESTATUS[0]}" -eq 0 ] || nieudane+=("$co")
}

# A tree built on its own, its output kept and then shown whole, so that
# two builds side by side do not mix their lines; its status in a file.
budowa() {
	"$make" --no-print-directory "$1" >"$B/budowa-$1.log" 2>&1
	echo $? >"$B/budowa-$1.kod"
}

poczatek=$SECONDS
# The first tree alone (every tree's tests run its test program), then the
# others two at a time: a small tree's configuring and linking keep one
# processor busy, and the other takes the next tree meanwhile.
krok "budowa $1" "$make" --no-print-directory "$1"
for t in "${@:2}"; do
	while [ "$(jobs -rp | wc -l)" -ge 2 ]; do
		wait -n
	done
	budowa "$t" &
done
wait
for t in "${@:2}"; do
	tee -a "$dziennik" <"$B/budowa-$t.log"
	[ "$(cat "$B/budowa-$t.kod" 2>/dev/null)" = 0 ] || nieudane+=("budowa $t")
done
krok "pakiety" "$make" --no-print-directory package
budowy=$((SECONDS - poczatek))

# One ctest run over every tree's entries (the Windows trees have none:
# the release tree runs their programs), side by side where they share
# nothing (each entry says what it shares); the longest start first.
drzewa=()
for t in "$@"; do
	[ -f "$B/$t/CTestTestfile.cmake" ] && drzewa+=("\"$t\"")
done
echo "subdirs(${drzewa[*]})" >"$B/CTestTestfile.cmake"
# How much slower than idle the machine runs, measured once for the
# entries (those at a low priority measure it again as they start): each
# stretches its limit and its tests' waits by it (limit.sh).
REKURENCJA_ZWOLNIENIE=${REKURENCJA_ZWOLNIENIE:-$("$(dirname "$0")/zwolnienie.sh")}
export REKURENCJA_ZWOLNIENIE
echo "zwolnienie maszyny: ${REKURENCJA_ZWOLNIENIE}% (100: bezczynna)"
# The processors the entries that keep one busy take one of, as the
# release tree declares them (CMakeLists.txt).
zasoby=$PWD/$B/release/zasoby.json
wyjscie=$B/sprawdz-testy.log
ctest --test-dir "$B" -j "$rownolegle" --resource-spec-file "$zasoby" --output-on-failure 2>&1 |
	tee "$wyjscie"
[ "${PIPESTATUS[0]}" -eq 0 ] || nieudane+=("testy")
testy=$((SECONDS - poczatek - budowy))

echo
echo "budowy i pakiety $budowy s, testy $testy s, razem $((budowy + testy)) s"
echo "== pominiete"
{
	grep -h '^POMINIETO' "$dziennik"
	grep -h '^POMINIETO' "$B/Testing/Temporary/LastTest.log" 2>/dev/null
} | sort -u
# Each entry's time, every failure named with how it ended, and the count.
"$(dirname "$0")/podsumowanie.sh" "$wyjscie" "$B/Testing/Temporary/LastTest.log" \
	"${nieudane[@]}"
