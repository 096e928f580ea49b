#!/bin/bash
# Runs an entry within its limit, stretched by how much slower than idle
# the machine runs for it, at its own priority, as it starts (measured by
# zwolnienie.sh, unless REKURENCJA_ZWOLNIENIE gives the figure, in
# percent). The entry's tests stretch their own waits alike.
#   tests/limit.sh SECONDS COMMAND...
set -u
limit=$1
shift
z=${REKURENCJA_ZWOLNIENIE:-}
[[ $z =~ ^[0-9]+$ ]] || z=$("$(dirname "$0")/zwolnienie.sh")
export REKURENCJA_ZWOLNIENIE=$z
s=$((limit * z / 100))
# The command and everything it starts in its process group go at the end.
timeout -k 30 "$s" "$@"
r=$?
[ $r -ne 124 ] || echo "POZA LIMITEM: ${s} s (${limit} s, zwolnienie ${z}%)"
exit $r
