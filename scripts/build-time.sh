#!/usr/bin/env bash
# Measures a cold build of the current commit on a few pinned cores.
#   scripts/build-time.sh [--cores N]
# Clones HEAD into a temporary folder, configures as scripts/dev.sh does, builds
# with N cores (default 2) pinned by taskset, then rebuilds after touching
# pos/CPOS.cpp. Prints one line; removes everything it made. ccache, when
# installed, gets an empty cache of its own so the build is really cold.
set -euo pipefail
cores=2
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    *) echo "usage: $0 [--cores N]" >&2; exit 2 ;;
  esac
done

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git clone -q --no-checkout "$repo" "$work/src"
git -C "$work/src" checkout -q "$commit"
export CCACHE_DIR="$work/ccache"

cpus=$(seq -s, 0 $((cores - 1)))
pin=(taskset -c "$cpus")

"${pin[@]}" cmake -S "$work/src" -B "$work/src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
start=$(date +%s.%N)
"${pin[@]}" cmake --build "$work/src/build" -j "$cores" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
end=$(date +%s.%N)
cold=$(echo "$end - $start" | bc)

touch "$work/src/pos/CPOS.cpp"
start=$(date +%s.%N)
"${pin[@]}" cmake --build "$work/src/build" -j "$cores" >"$work/warm.log" 2>&1 || { tail -40 "$work/warm.log" >&2; exit 1; }
end=$(date +%s.%N)
warm=$(echo "$end - $start" | bc)

objects=$(find "$work/src/build" -name '*.o' | wc -l)
pch_bytes=$(find "$work/src/build" -name '*.gch' -printf '%s\n' | sort -n | tail -1)
pch_mb=$(( ${pch_bytes:-0} / 1048576 ))
warnings=$(grep -c 'warning:' "$work/build.log" || true)
printf 'build cores=%s cold_s=%.0f warm_one_file_s=%.0f objects=%s pch_mb=%s warnings=%s\n' \
  "$cores" "$cold" "$warm" "$objects" "$pch_mb" "$warnings"
