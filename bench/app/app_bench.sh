#!/usr/bin/env bash
# Figures of the game window, each beside a minimal Qt Quick window measured in the same run
# (bench/app/MinimalWindow.cpp), on both the offscreen platform and a real X server (Xvfb):
#   - idle cost: CPU-seconds per second of the idle title, the idle main menu with and without
#     decorations, and a game waiting for the player's move (the engine process apart)
#   - peak resident memory of the menu and of a game (the engine process apart)
#   - launch to the interactive title screen, and what `./pawnwick play` adds on a built tree
#   - frame pacing: interval between frames while something moves, and the time to synchronise
#     and render each frame, in an autoplayed game and in the minimal window's steady animation
#   - `--help` and a bad option without any display
# Usage: bench/app/app_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
game="$build/bin/pawnwick"
minimal="${PAWNWICK_MINIMAL_WINDOW:-$build/bin/pawnwick_minimal_window}"
for exe in "$game" "$minimal"; do
  [ -x "$exe" ] || { echo "no $exe: build it first" >&2; exit 1; }
done
work="$(mktemp -d)"
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
ticks=$(getconf CLK_TCK)
warmup=3    # seconds after launch before the idle cost is sampled
window=5    # seconds sampled

# A fresh data folder that has been through the first start (gift granted, documents written).
fresh_data() {
  local dir; dir="$(mktemp -d "$work/data.XXXX")"
  QT_QPA_PLATFORM=offscreen "$game" --data-dir "$dir" --silent --scene UI --quit-after 1 >/dev/null 2>&1 || true
  echo "$dir"
}

set_pref() {  # folder key integer
  python3 - "$1/prefs.sqlite" "$2" "$3" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?, 0, ?)", (sys.argv[2], int(sys.argv[3])))
db.commit()
EOF
}

cpu_of() {  # pid -> user+system ticks of that process alone
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# Idle cost of a command: CPU-seconds per second from warmup to warmup+window after launch.
idle_cost() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$warmup"
  local a; a=$(cpu_of "$pid")
  sleep "$window"
  local b; b=$(cpu_of "$pid")
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  awk -v d=$((b - a)) -v t="$ticks" -v w="$window" 'BEGIN {printf "%.3f", d / t / w}'
}

# Peak resident memory (MB) of a run, as the program itself reports it.
peak_mb() {
  "$@" --frame-stats 2>/dev/null | awk '/^peak rss/ {printf "%.0f", $3 / 1024}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "-" }'; }

row() { printf '  %-44s %10s %10s %8s\n' "$@"; }

measure_platform() {
  local platform="$1"
  echo "== $platform"
  local menu decor_off
  menu="$(fresh_data)"
  decor_off="$(fresh_data)"
  set_pref "$decor_off" SETTING_3D_ANIMATION 0
  local base; base=$(idle_cost "$minimal" --quit-after 60)
  row "idle cost (CPU-s per s)" "game" "minimal" "ratio"
  local v
  v=$(idle_cost "$game" --data-dir "$menu" --silent --scene LoginScene --quit-after 60); row "title, decorations on" "$v" "$base" "$(ratio "$v" "$base")"
  v=$(idle_cost "$game" --data-dir "$menu" --silent --scene UI --quit-after 60); row "main menu, decorations on" "$v" "$base" "$(ratio "$v" "$base")"
  v=$(idle_cost "$game" --data-dir "$decor_off" --silent --scene UI --quit-after 60); row "main menu, decorations off" "$v" "$base" "$(ratio "$v" "$base")"
  v=$(idle_cost "$game" --data-dir "$menu" --silent --mode unlimited --level 1 --quit-after 60); row "game waiting for the player (Unlimited)" "$v" "$base" "$(ratio "$v" "$base")"
  v=$(idle_cost "$game" --data-dir "$menu" --silent --mode basic --level 1 --quit-after 60); row "game waiting for the player (Basic clock)" "$v" "$base" "$(ratio "$v" "$base")"

  local mbase; mbase=$(peak_mb "$minimal" --quit-after 4)
  row "peak memory (MB, engine apart)" "game" "minimal" "ratio"
  v=$(peak_mb "$game" --data-dir "$menu" --silent --scene UI --quit-after 6); row "main menu, 6 s" "$v" "$mbase" "$(ratio "$v" "$mbase")"
  v=$(peak_mb "$game" --data-dir "$menu" --silent --mode basic --level 1 --quit-after 8); row "game, 8 s" "$v" "$mbase" "$(ratio "$v" "$mbase")"

  # Launch to the title: the splash's minimum wait, then the title scene shown and answering.
  # Each copy is ended once its title shows and is gone before the next starts, so no launch
  # shares the machine with the previous one or finds the data folder still locked by it.
  local times=() mtimes=()
  for _ in 1 2 3 4 5; do
    local start now line pid
    start=$(date +%s%N)
    while IFS= read -r line; do
      case "$line" in *"scene LoginScene shown"*) now=$(date +%s%N); times+=($(( (now - start) / 1000000 ))); break ;; esac
    done < <("$game" --data-dir "$menu" --silent --quit-after 3 2>&1)
    pid=$!
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    start=$(date +%s%N)
    while IFS= read -r line; do
      case "$line" in "first frame after"*) now=$(date +%s%N); mtimes+=($(( (now - start) / 1000000 ))); break ;; esac
    done < <("$minimal" --quit-after 1 --frame-stats 2>&1)
  done
  local med mmed
  med=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  mmed=$(printf '%s\n' "${mtimes[@]}" | sort -n | sed -n 3p)
  row "launch to the title (ms, median of 5)" "$med" "$mmed" "$(ratio "$med" "$mmed")"

  # Frame pacing: an autoplayed game (pieces sliding, panels, popups) and the minimal window
  # turning a square. Intervals longer than 100 ms are pauses with nothing moving, not frames.
  local shots; shots="$(mktemp -d "$work/shots.XXXX")"
  row "frame pacing (ms)" "p99" "max" ""
  local stats
  stats=$(PAWNWICK_AUTOPLAY="$shots" "$game" --data-dir "$(fresh_data)" --silent --mode unlimited --level 1 --quit-after 25 --frame-stats 2>/dev/null || true)
  row "game: interval while moving" "$(awk '/^frames/ {print $10}' <<<"$stats")" "$(awk '/^frames/ {print $13}' <<<"$stats")" ""
  row "game: synchronise and render" "$(awk '/^render/ {print $10}' <<<"$stats")" "$(awk '/^render/ {print $13}' <<<"$stats")" ""
  stats=$("$minimal" --animate --quit-after 5 --frame-stats 2>/dev/null)
  row "minimal, steady animation: interval" "$(awk '/^frames/ {print $10}' <<<"$stats")" "$(awk '/^frames/ {print $13}' <<<"$stats")" ""
  row "minimal, steady animation: render" "$(awk '/^render/ {print $10}' <<<"$stats")" "$(awk '/^render/ {print $13}' <<<"$stats")" ""
}

QT_QPA_PLATFORM=offscreen measure_platform offscreen

for n in $(seq 90 120); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 0.5
  if kill -0 "$xvfb_pid" 2>/dev/null; then export DISPLAY=":$n"; break; fi
  xvfb_pid=""
done
if [ -n "$xvfb_pid" ]; then
  (unset QT_QPA_PLATFORM; measure_platform "Xvfb (real X server)")
else
  echo "== Xvfb: could not start a virtual X server"
fi

echo "== without a display"
(
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  "$game" --help >/dev/null 2>&1; echo "  --help exits $?"
  "$game" --no-such-option >/dev/null 2>&1 || echo "  a bad option exits $?"
)

# The wrapper builds the tree it belongs to: time it only on its own build folder.
if [ "$build" != "$(cd "${PAWNWICK_BUILD_DIR:-$here/build}" 2>/dev/null && pwd)" ]; then exit 0; fi
echo "== what ./pawnwick play adds on a built tree (ms, median of 5)"
t_wrapper=() t_direct=()
for _ in 1 2 3 4 5; do
  s=$(date +%s%N); PAWNWICK_BUILD_DIR="$build" "$here/pawnwick" play --help >/dev/null 2>&1 || true; e=$(date +%s%N)
  t_wrapper+=($(( (e - s) / 1000000 )))
  s=$(date +%s%N); QT_QPA_PLATFORM=offscreen "$game" --help >/dev/null 2>&1 || true; e=$(date +%s%N)
  t_direct+=($(( (e - s) / 1000000 )))
done
w=$(printf '%s\n' "${t_wrapper[@]}" | sort -n | sed -n 3p)
d=$(printf '%s\n' "${t_direct[@]}" | sort -n | sed -n 3p)
echo "  ./pawnwick play --help: $w ms; the game itself: $d ms; added: $(( w - d )) ms"
