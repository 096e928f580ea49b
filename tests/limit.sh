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
export REKURENCJA_ZWOLNIENIE=$z
s=$((limit * z / 100))
# The command and everything it starts in its process group go at the end.
timeout -k 30 "$s" "$@"
r=$?
[ $r -ne 124 ] || echo "POZA LIMITEM: ${s} s (${limit} s, zwolnienie ${z}%)"
exit $r
