#!/usr/bin/env bash
# Engines that misbehave, played against in the real game (offscreen, the autoplayer moving for
# the player): what the player saw, how long after the first search it took, and whether any
# engine process outlived the game, also when the game is killed with SIGKILL.
# Usage: bench/engine_faults/run.sh [build/bin]
set -u
bin="$(cd "${1:-build/bin}" && pwd)"
engine="$bin/scripted_engine"
out="$(mktemp -d "${TMPDIR:-/tmp}/pawnwick-engine-faults.XXXXXX")"
trap 'rm -rf "$out"' EXIT
hand=$'uci => id name Scripted | uciok\nisready => readyok\n'

declare -A script=(
  ["crashes at start"]=$'@start => @exit 3\n'
  ["crashes on go"]="${hand}go => @crash"$'\n'
  ["hangs after go"]="${hand}go => info depth 1"$'\n'
  ["garbage lines, never uciok"]=$'uci => @ticker 50 garbage ###\n'
  ["flood with line ends"]="${hand}go => @flood 500000 info string flood"$'\n'
  ["flood without line ends"]="${hand}go => @endless stdout xyz"$'\n'
  ["illegal moves"]="${hand}go => bestmove a1a1"$'\n'
)
order=("crashes at start" "crashes on go" "hangs after go" "garbage lines, never uciok"
       "flood with line ends" "flood without line ends" "illegal moves")

# Stamps every line of the game's output with the time in ms.
stamp() { while IFS= read -r line; do printf '%s %s\n' "$(date +%s%3N)" "$line"; done; }

run_case() {
  local name="$1" dir="$out/$2"
  mkdir -p "$dir"
  # An engine path of its own, so its processes are told apart from the other cases'.
  ln -s "$engine" "$dir/engine"
  SCRIPTED_ENGINE_SCRIPT_TEXT="${script[$name]}" QT_QPA_PLATFORM=offscreen \
    PAWNWICK_AUTOPLAY="$dir/shots" timeout 150 "$bin/pawnwick" --data-dir "$dir/data" --silent \
    --mode unlimited --level 1 --engine "$dir/engine" --quit-after 120 2>&1 | stamp >"$dir/log"
  sleep 1
  local first go failed restarts result left
  first=$(grep -m1 -E 'search [0-9]+ sent|engine started' "$dir/log" | cut -d' ' -f1)
  go=$(grep -m1 -E 'search [0-9]+ sent' "$dir/log" | cut -d' ' -f1)
  [ -n "$go" ] && first=$go
  failed=$(grep -m1 -E 'engine failed|unusable engine move .*\(3' "$dir/log" | cut -d' ' -f1)
  restarts=$(grep -c 'engine restarting, attempt' "$dir/log")
  result=$(grep -m1 '\[autoplay\] result' "$dir/log" | sed 's/.*result //')
  left=$(pgrep -f "^$dir/engine" | wc -l)
  local seen=""
  [ "$restarts" -gt 0 ] && seen="\"Reconnecting to the computer…\" ($restarts restarts), then "
  if [ -n "$failed" ]; then
    seen="${seen}failure notice, game won by the player ($result)"
    printf '| %s | %s | %.1f s | %s |\n' "$name" "$seen" "$(( failed - first ))e-3" "$left"
  else
    printf '| %s | %sgame went on (%s) | - | %s |\n' "$name" "$seen" "${result:-no result}" "$left"
  fi
}

echo "| engine | what the player saw | first search to notice | engines left after exit |"
echo "|---|---|---|---|"
i=0
for name in "${order[@]}"; do
  i=$((i + 1))
  run_case "$name" "case$i" >"$out/row$i" &
  [ $((i % 4)) -eq 0 ] && wait
done
wait
for j in $(seq 1 $i); do cat "$out/row$j"; done

# SIGKILL of the game while an engine that ignores its input and SIGTERM runs.
engine="$out/killed-engine"
ln -s "$bin/scripted_engine" "$engine"
SCRIPTED_ENGINE_SCRIPT_TEXT=$'@start => @ignoreterm | @sleep 100000\n' QT_QPA_PLATFORM=offscreen \
  "$bin/pawnwick" --data-dir "$out/killed" --silent --mode unlimited --level 1 \
  --engine "$engine" --quit-after 60 >/dev/null 2>&1 &
game=$!
for _ in $(seq 50); do pgrep -f "^$engine" >/dev/null && break; sleep 0.1; done
before=$(pgrep -f "^$engine" | wc -l)
kill -9 "$game"
wait "$game" 2>/dev/null
sleep 0.5
alive=0
for pid in $(pgrep -f "^$engine"); do
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ] && alive=$((alive + 1))
done
echo
echo "game killed with SIGKILL: $before engine(s) running before, $alive alive 0.5 s after"
