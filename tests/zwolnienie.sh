#!/bin/bash
# How much slower than idle this machine runs now, in percent (100: idle):
# the wall time a fixed busy loop takes against the processor time it
# got. Other work on the machine stretches the one, not the other. At
# least 100, at most 1000, so that a hang still ends.
TIMEFORMAT='%R %U %S'
czasy=$({ time {
	i=0
	while ((i < 150000)); do ((i++)); done
}; } 2>&1)
read -r sciana uzytkownik system <<<"$czasy"
awk -v s="$sciana" -v p="$uzytkownik" -v j="$system" 'BEGIN {
	z = p + j > 0 ? 100 * s / (p + j) : 100
	printf "%d\n", (z < 100 ? 100 : (z > 1000 ? 1000 : z))
}'
