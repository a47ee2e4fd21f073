#!/usr/bin/env bash
# Figures of the game window, rendered offscreen with the software scene graph:
#   start-up to the first rendered frame of the title screen (median of 5 runs),
#   peak resident memory, frame-time percentiles of the busiest scenes.
# Usage: bench/app/app_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$here/build}"
game="$build/bin/pawnwick"
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

run() { "$game" --data-dir "$data" --silent --frame-stats "$@" 2>/dev/null; }

echo "== start-up to the first frame of the title screen (wall clock from launch, 5 runs)"
times=()
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  while IFS= read -r line; do
    case "$line" in
      "first frame after"*) now=$(date +%s%N); times+=($(( (now - start) / 1000000 ))); echo "  run $i: $(( (now - start) / 1000000 )) ms wall, ${line#first frame after } in-process" ;;
    esac
  done < <(run --scene LoginScene --quit-after 1)
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "  median: ${sorted[2]} ms"

for scene in LoginScene UI; do
  echo "== $scene: 6 s of animation"
  run --scene "$scene" --quit-after 6 | grep -E "^(frames|peak rss)" | sed 's/^/  /'
done
echo "== PlayAIScene (a Basic game at level 1): 6 s"
run --mode basic --level 1 --quit-after 6 | grep -E "^(frames|peak rss)" | sed 's/^/  /'
