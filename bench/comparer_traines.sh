#!/usr/bin/env bash
# Builds the engine of another commit (by default 6fe5d16, the engine before
# it cleared its tails) in a folder outside the tree, with this tree's tail
# program, renders one note's tail of every sound with it, and checks this
# tree's renders against them (bench/traines_moteur.cpp says what must hold),
# then plays a second hit 10 s after a first in both builds:
#   bench/comparer_traines.sh [commit] [random sets] [seed]
# With OVRANT_BASE_PATCH set to a patch file, the patch is applied to the other
# commit's tree first: bench/tube_sans_decalage.patch removes the offset that
# the Tube curve had at 0, the one other change to the sound since 6fe5d16,
# so that the comparison shows the tails alone. Run by hand, not in CI. Both
# builds are Release.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-6fe5d16}
sets=${2:-100}
seed=${3:-2127}
jobs=${OVRANT_JOBS:-3}
patch=${OVRANT_BASE_PATCH:-}
work=${OVRANT_BASE_DIR:-/tmp/ovrant-traines-$base${patch:+-$(basename "$patch" .patch)}}

rm -rf "$work/src"
mkdir -p "$work/src"
git archive "$base" | tar -x -C "$work/src"
if [ -n "$patch" ]; then
    patch -d "$work/src" -p1 --quiet <"$patch"
fi
cp bench/traines_moteur.cpp "$work/src/bench/"
OVRANT_JOBS=$jobs "$work/src/scripts/build" "$work/build" Release traines_moteur >"$work/build.log"
OVRANT_JOBS=$jobs ./scripts/build build/release Release traines_moteur >"$work/build-tree.log"

echo "== one note's tail against $base${patch:+ with $patch}"
rm -rf "$work/traines"
"$work/build/bench/traines_moteur" render "$work/traines" "$sets" "$seed"
ok=0
build/release/bench/traines_moteur compare "$work/traines" "$sets" "$seed" || ok=$?
rm -rf "$work/traines"

echo "== a second hit, $base"
"$work/build/bench/traines_moteur" second
echo "== a second hit, this tree"
build/release/bench/traines_moteur second
exit $ok
