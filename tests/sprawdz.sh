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

# Stopped (Ctrl-C at the terminal, or make stopped): every process this
# check started ends, and what it left with it. Each step runs in the
# background and is waited for, as a foreground one would hold the stop
# back until it ended by itself.
potomne=() grupy=()
potomkowie() { # every live process below this script (potomne), and the
	# process groups of theirs that are not this script's (grupy)
	local -A dzieci=() grupa=() inne=()
	local f l pid ppid kolejka=($$) i=0 moja
	for f in /proc/[0-9]*/stat; do
		read -r l 2>/dev/null <"$f" || continue
		pid=${l%% *}
		l=${l##*) }
		[ "${l%% *}" != Z ] || continue
		l=${l#* }
		ppid=${l%% *}
		l=${l#* }
		grupa[$pid]=${l%% *}
		dzieci[$ppid]+=" $pid"
	done
	moja=${grupa[$$]}
	potomne=()
	while [ $i -lt ${#kolejka[@]} ]; do
		for pid in ${dzieci[${kolejka[$i]}]:-}; do
			potomne+=("$pid")
			kolejka+=("$pid")
			[ "${grupa[$pid]}" = "$moja" ] || inne[${grupa[$pid]}]=1
		done
		i=$((i + 1))
	done
	grupy=("${!inne[@]}")
}
przerwij() { # SIGNAL
	# Output piped to a reader the same Ctrl-C ended (make check | tee):
	# a write then fails, and must not end this script by SIGPIPE.
	trap '' INT TERM HUP PIPE
	echo "== przerwano ($1): koncze, co uruchomiono" >&2
	# Each one told once, all at once, and each process group of theirs
	# (a test entry's, whose members may have lost their parent by then
	# and so are no longer found below this script). Then ten seconds for
	# them to end, and the rest killed.
	potomkowie
	local wszystkie=("${potomne[@]}") g p zywe i
	for g in "${grupy[@]}"; do
		wszystkie+=("-$g")
	done
	[ ${#wszystkie[@]} -eq 0 ] || kill -TERM -- "${wszystkie[@]}" 2>/dev/null
	for ((i = 0; i < 100; i++)); do
		zywe=()
		for p in "${wszystkie[@]}"; do
			if [ "${p#-}" != "$p" ]; then
				kill -0 -- "$p" 2>/dev/null && zywe+=("$p")
			elif [ -e /proc/$p ] && [[ $(</proc/$p/stat) != *") Z "* ]]; then
				zywe+=("$p")
			fi
		done
		[ ${#zywe[@]} -gt 0 ] || break
		sleep 0.1
	done
	[ ${#zywe[@]} -eq 0 ] || kill -KILL -- "${zywe[@]}" 2>/dev/null
	trap - "$1"
	kill -s "$1" $$
}
for s in INT TERM HUP; do
	trap "przerwij $s" $s
done

krok() { # what, the log it is added to, command...
	local co=$1 log=$2
	shift 2
	("$@" 2>&1 | tee -a "$log"; exit "${PIPESTATUS[0]}") &
	wait $! || nieudane+=("$co")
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
krok "budowa $1" "$dziennik" "$make" --no-print-directory "$1"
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
krok "pakiety" "$dziennik" "$make" --no-print-directory package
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
log_testow=$B/sprawdz-testy.log
: >"$log_testow"
krok testy "$log_testow" ctest --test-dir "$B" -j "$rownolegle" --resource-spec-file "$zasoby" \
	--output-on-failure
testy=$((SECONDS - poczatek - budowy))

echo
echo "budowy i pakiety $budowy s, testy $testy s, razem $((budowy + testy)) s"
# Every skip with its reason (the builds' too), each entry's time, every
# failure named with how it ended, and the count.
POMINIETE_TEZ=$dziennik "$(dirname "$0")/podsumowanie.sh" "$log_testow" \
	"$B/Testing/Temporary/LastTest.log" "${nieudane[@]}"
