#!/bin/sh
# A game played by keyboard alone in the real window: the cursor picks the king's pawn and drops
# it two squares up, a typed "Nf3" is played, a typed illegal move is refused with its message and
# moves nothing, Escape closes the move box. Any QML warning fails; pictures land in OUT.
#   keyboard_walk.sh BIN_DIR OUT_DIR
set -eu
bin="$1"
out="$2"
[ -x "$bin/pawnwick" ] || exit 77
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The player's colour is drawn at random and the typed moves are White's: a game given Black is
# played again in a fresh folder (each try is White one time in two).
tries=0
while :; do
rm -rf "$data" && mkdir -p "$data"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/pawnwick" --data-dir "$data" --silent \
    --fail-on-qml-warning --mode unlimited --level 1 \
    --press wait:3 --press key:Return --press key:Up --press key:Up \
    --press "shot:$out/keys-1-cursor-on-e4.png" --press key:Return --press wait:4 \
    --press type:nf3 --press key:Return --press wait:4 \
    --press type:Ke3 --press key:Return --press "shot:$out/keys-2-refused.png" \
    --press key:Escape --press "shot:$out/keys-3-box-closed.png" \
    --quit-after 30 >"$out/keys.log" 2>&1 || { status=$?; cat "$out/keys.log"; exit "$status"; }
white=$(python3 -c 'import json, sqlite3, sys
v = dict(sqlite3.connect(sys.argv[1] + "/prefs.sqlite").execute("select key, value from prefs"))
print(json.loads(v["DATABASE_USERDATA"])["data"]["history"]["unlimited"][-1]["myColor"])' "$data")
[ "$white" = 1 ] && break
tries=$((tries + 1))
[ "$tries" -lt 10 ] || { echo "never given White"; exit 1; }
done

python3 - "$data" "$out" <<'PY' || { cat "$out/keys.log"; exit 1; }
import json, sqlite3, struct, sys, zlib
data, out = sys.argv[1], sys.argv[2]
db = sqlite3.connect(data + "/prefs.sqlite")
values = dict(db.execute("select key, value from prefs"))
games = json.loads(values["DATABASE_USERDATA"])["data"]["history"]["unlimited"]
assert games, "the game was not filed"
boards = [b["fen"].split("\n") for b in games[-1]["historyBoards"]]
# Rows run from rank 8 down to rank 1; the last board is after the computer's second reply.
last = boards[-1]
assert last[4][4] == "P", last  # e4
assert last[5][5] == "N", last  # f3
assert last[7][6] == " " and last[6][4] == " ", last  # g1 and e2 left
# Two moves of the player and two replies: the refused "Ke3" added nothing.
assert len(boards) == 5, len(boards)

def read_png(path):
    raw = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(raw):
        n = struct.unpack(">I", raw[pos:pos + 4])[0]
        kind = raw[pos + 4:pos + 8]
        body = raw[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    rows, prev, stride = [], bytearray(w * bpp), w * bpp
    data = zlib.decompress(idat)
    for y in range(h):
        f = data[y * (stride + 1)]
        line = bytearray(data[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows

def count(path, test):
    w, h, bpp, rows = read_png(path)
    return sum(1 for y in range(0, h, 2) for x in range(0, w, 2)
               if test(*rows[y][x * bpp:x * bpp + 3]))

gold = lambda r, g, b: r > 230 and 180 < g < 220 and b < 90  # the cursor's frame
red = lambda r, g, b: r > 200 and g < 120 and b < 130        # the refusal's text
assert count(out + "/keys-1-cursor-on-e4.png", gold) > 40, "no cursor frame"
assert count(out + "/keys-2-refused.png", red) > count(out + "/keys-3-box-closed.png", red) + 20, \
    "no refusal shown, or it stayed after Escape"
PY
