#!/bin/bash
# Runs an entry within its limit, stretched by how much slower than idle
# the machine runs for it (REKURENCJA_ZWOLNIENIE, in percent, as make
# check measured it at its start; measured by zwolnienie.sh as the entry
# starts where it is not given, or where the entry runs at a low
# priority, which other work slows far more). The entry's tests stretch
# their own waits alike.
#   tests/limit.sh SECONDS COMMAND...
set -u
limit=$1
shift
z=${REKURENCJA_ZWOLNIENIE:-}
if ! [[ $z =~ ^[0-9]+$ ]] || [ "$(nice)" -gt 0 ]; then
	z=$("$(dirname "$0")/zwolnienie.sh")
fi
# Stretched, never shrunk.
[ "$z" -ge 100 ] || z=100
export REKURENCJA_ZWOLNIENIE=$z
s=$((limit * z / 100))
# The command and everything it starts go at the end: timeout puts them in
# a process group of their own, which a Ctrl-C at the terminal does not
# reach, so a stop that reaches this script is passed on to timeout, which
# passes it to that group as SIGTERM (a shell's background jobs ignore
# SIGINT), killing the command 10 s later where it ignores that. Waited
# for in the background, as a foreground command would hold the stop back
# until it ended.
timeout -k 10 "$s" "$@" &
dziecko=$!
for sygnal in INT TERM HUP; do
	trap 'kill -s TERM $dziecko 2>/dev/null; przerwany='$sygnal $sygnal
done
przerwany=
while :; do
	wait $dziecko
	r=$?
	# A wait cut short by a stop returns above 128 with the entry still on.
	kill -0 $dziecko 2>/dev/null || break
done
# Whatever of the entry's process group outlived its command (a process
# that ignored the stop, a debugger held in a trace stop) goes with it.
kill -KILL -- -$dziecko 2>/dev/null
[ $r -ne 124 ] || echo "POZA LIMITEM: ${s} s (${limit} s, zwolnienie ${z}%)"
if [ -n "$przerwany" ]; then
	trap - "$przerwany"
	kill -s "$przerwany" $$
fi
exit $r
