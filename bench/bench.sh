#!/bin/bash
# What a real recursion costs: the program against a loop and the plain
# textbook program, timed over alternating runs with /usr/bin/time.
# Usage: bench/bench.sh BUILD_DIR OUT_DIR [RUNS]
set -euo pipefail
build=$1 out=$2 runs=${3:-5}
mkdir -p "$out"
declare -A prog=([ours]=$build/rekurencja [loop]=$build/bench/petla [plain]=$build/bench/zwykly)
raw=$out/runs.txt
: >"$raw"

# One run: count program seconds peak-KiB cpu-seconds
run() {
	echo "$1" | /usr/bin/time -f "$1 $2 %e %M %U %S" -a -o "$raw" "${prog[$2]}" >/dev/null
}

run 1 ours # memory of a run with no recursion to speak of
for n in ${COUNTS:-100000 1000000 10000000 100000000}; do
	for ((r = 0; r < runs; r++)); do
		for p in ours loop plain; do
			run "$n" "$p"
		done
	done
done

# Medians per count and program, then the table and the data for the plot.
median() { # count program column (6: user + system)
	awk -v c="$1" -v p="$2" -v k="$3" '$1 == c && $2 == p { print k == 6 ? $5 + $6 : $k }' "$raw" |
		sort -g |
		awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# How far one program's elapsed times spread over the runs: max - min.
spread() { # count program
	awk -v c="$1" -v p="$2" '$1 == c && $2 == p { if (n++ == 0 || $3 < lo) lo = $3
		if ($3 > hi) hi = $3 } END { print hi - lo }' "$raw"
}
base=$(median 1 ours 4)
: >"$out/wyniki.dat"
{
	# ns/level: what the recursion itself adds to a pair, (ours - loop) / count;
	# where that difference is no larger than the noise (the wider spread of
	# the two programs' runs, and at least the timer's 10 ms), only that it
	# is below the noise: "<" and the noise's ns/level.
	# ours cpu: user + system time of both its threads; the stack's pages
	# are committed on the second core while the first recurses.
	printf "%11s %8s %8s %8s %9s %10s %9s %9s %8s %8s %8s %8s\n" count "ours s" "loop s" \
		"plain s" ours/loop ours/plain ns/level "ours cpu" "ours MB" "loop MB" "plain MB" B/level
	for n in $(awk '$1 > 1 { print $1 }' "$raw" | sort -nu); do
		row="$n"
		for col in 3 4; do
			for p in ours loop plain; do
				row="$row $(median "$n" "$p" "$col")"
			done
		done
		row="$row $(median "$n" ours 6) $(spread "$n" ours) $(spread "$n" loop)"
		echo "$row" >>"$out/wyniki.dat"
		echo "$row" | awk -v base="$base" '{
			d = $2 - $3; s = $9 > $10 ? $9 : $10; s = s > 0.01 ? s : 0.01
			ns = sprintf(d > s ? "%.1f" : "<%.1f", (d > s ? d : s) * 1e9 / $1)
			printf "%11d %8.3f %8.3f %8.3f %9.2f %10.2f %9s %9.3f %8.1f %8.1f %8.1f %8.1f\n",
				$1, $2, $3, $4, $2 / $3, $2 / $4, ns, $8,
				$5 / 1024, $6 / 1024, $7 / 1024, ($5 - base) * 1024 / $1 }'
	done
} | tee "$out/tabela.txt"

if ! command -v gnuplot >/dev/null; then
	echo "$out/tabela.txt; wykres pominiety: potrzebny gnuplot (Debian: gnuplot-nox)"
	exit 0
fi
# Ranges of their own, wider than the data: one count alone, or three
# equal times, would leave an axis with no width.
read -r x y1 y2 < <(awk 'function r(lo, hi) {
		lo = lo > 0.001 ? lo : 0.001; hi = hi > lo ? hi : lo
		return "[" lo / 2 ":" hi * 2 "]" }
	NR == 1 { xl = $1; ml = mh = $5; tl = th = $2 }
	{ xh = $1
	  for (i = 5; i <= 7; i++) { ml = $i < ml ? $i : ml; mh = $i > mh ? $i : mh }
	  for (i = 2; i <= 4; i++) { tl = $i < tl ? $i : tl; th = $i > th ? $i : th } }
	END { print r(xl, xh), r(ml / 1024, mh / 1024), r(tl, th) }' "$out/wyniki.dat")
gnuplot <<PLOT
set terminal pngcairo size 1000,420 font "sans,10"
set xrange $x
set output "$out/wykres.png"
set multiplot layout 1,2 title "rekurencja: recursion against a loop (medians of $runs runs)"
set logscale xy
set key top left
set grid
set xlabel "count"
set ylabel "peak memory, MB"
set format x "10^{%L}"
set yrange $y1
plot "$out/wyniki.dat" u 1:(\$5/1024) w lp lw 2 t "ours (recursion, own stack)", \
     "" u 1:(\$6/1024) w lp lw 2 t "loop", "" u 1:(\$7/1024) w lp lw 2 t "plain -O2 (recursion became a jump)"
set ylabel "time, s"
set yrange $y2
plot "$out/wyniki.dat" u 1:2 w lp lw 2 t "ours", "" u 1:3 w lp lw 2 t "loop", \
     "" u 1:4 w lp lw 2 t "plain -O2"
unset multiplot
PLOT
echo "$out/tabela.txt, $out/wykres.png"
