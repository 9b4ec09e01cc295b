#!/usr/bin/env bash
# Builds the engine of another commit (by default the one before the engine was
# made faster) in a folder outside the tree, with this tree's benchmark and
# render programs, and compares:
#   bench/comparer_base.sh [commit] [runs] [threshold]
# 1. the renders of every case and sweep: error energy against the other
#    commit's render, each at most [threshold] dB (default -100);
# 2. the benchmark, both builds run alternately, one right after the other,
#    [runs] times each (default 5): the median real-time factor of each case
#    and the median of the pair-by-pair ratios (this tree / the other commit).
# Run by hand, not in CI. Both builds are Release.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-c5881ca}
runs=${2:-5}
seuil=${3:--100}
jobs=${OVRANT_JOBS:-3}
work=${OVRANT_BASE_DIR:-/tmp/ovrant-base-$base}

rm -rf "$work/src"
mkdir -p "$work/src"
git archive "$base" | tar -x -C "$work/src"
cp bench/bench_moteur.cpp bench/rendus_moteur.cpp bench/Cas.h "$work/src/bench/"
OVRANT_JOBS=$jobs "$work/src/scripts/build" "$work/build" Release bench_moteur rendus_moteur >"$work/build.log"
OVRANT_JOBS=$jobs ./scripts/build build/release Release bench_moteur rendus_moteur >"$work/build-tree.log"

echo "== renders: error energy against $base"
rm -rf "$work/rendus-base" "$work/rendus"
"$work/build/bench/rendus_moteur" render "$work/rendus-base"
build/release/bench/rendus_moteur render "$work/rendus"
ok=0
build/release/bench/rendus_moteur compare "$work/rendus" "$work/rendus-base" "$seuil" || ok=$?

echo "== benchmark: $runs alternate runs each"
: >"$work/temps.txt"
for i in $(seq "$runs"); do
    "$work/build/bench/bench_moteur" | awk -v r="$i" '$2 == "RTF" { print "base", r, $1, $3 }' >>"$work/temps.txt"
    build/release/bench/bench_moteur | awk -v r="$i" '$2 == "RTF" { print "new", r, $1, $3 }' >>"$work/temps.txt"
done
awk '
    function median(list, n,    i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j-1] > list[j]; j--) { t = list[j]; list[j] = list[j-1]; list[j-1] = t }
        return n % 2 ? list[(n+1)/2] : (list[n/2] + list[n/2+1]) / 2
    }
    { rtf[$1, $2, $3] = $4; if (!($3 in seen)) { seen[$3] = 1; order[++k] = $3 } runs = $2 }
    END {
        printf "%-16s %10s %10s %8s\n", "case", "base RTF", "new RTF", "ratio"
        for (c = 1; c <= k; c++) {
            name = order[c]
            for (r = 1; r <= runs; r++) { b[r] = rtf["base", r, name]; n[r] = rtf["new", r, name]; q[r] = n[r] / b[r] }
            printf "%-16s %10.1f %10.1f %8.2f\n", name, median(b, runs), median(n, runs), median(q, runs)
        }
    }' "$work/temps.txt"
exit $ok
