#!/bin/sh
# The player's walk through the menus in the real window, offscreen: title, main menu, the mode
# and level screen, its history and back to it, Blitz and level 5, a game, back to the menu, the settings in Vietnamese, the
# profile with a new name and a new avatar. A picture of each screen lands in OUT; any QML
# warning or a button that cannot be found fails the walk.
#   menu_walk.sh BIN_DIR OUT_DIR
set -eu
bin="$1"
out="$2"
support="$(dirname "$0")/../support"
[ -x "$bin/pawnwick" ] || exit 77
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# A test picture: 800 x 600, larger than an avatar may be.
python3 - "$out/walk-avatar.png" <<'PY'
import struct, sys, zlib
w, h = 800, 600
rows = b"".join(b"\0" + bytes(v for x in range(w) for v in ((x * 255) // w, (y * 255) // h, 160)) for y in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/pawnwick" --data-dir "$data" --silent \
    --fail-on-qml-warning --choose-file "$out/walk-avatar.png" \
    --press wait:2 --press "shot:$out/walk-1-title.png" --press btnPlayNow \
    --press popNotiOk --press "shot:$out/walk-2-menu.png" \
    --press PlayBtn --press SelectModeHistoryBtn --press until:btnHistoryBack:10 \
    --press btnHistoryBack --press until:SelectModePlayBtn:10 --press popConsentCancel \
    --press ModePos3 --press Level5 --press "shot:$out/walk-3-mode-level.png" \
    --press SelectModePlayBtn --press wait:2 --press "shot:$out/walk-4-game.png" \
    --press btnSurrender --press confirmPopupOk --press btnMainMenu --press wait:1 \
    --press "shot:$out/walk-5-back-in-menu.png" \
    --press SettingBtn --press btnVietnamese --press "shot:$out/walk-6-settings-vi.png" \
    --press QuitSettingBtn --press ProfileBtn --press changeNameBtn --press type:Walker5 \
    --press ChangeNamePopOk --press ChangeNameNotiOk --press changeImage \
    --press "shot:$out/walk-7-profile.png" --press ProfileCloseBtn \
    --press key:Escape --press "shot:$out/walk-8-quit-question.png" --press popQuitGameOk \
    --quit-after 90 >"$out/walk.log" 2>&1 || { status=$?; cat "$out/walk.log"; exit "$status"; }

# What the walk must have left behind: the stored choices.
python3 - "$data" <<'PY' || { cat "$out/walk.log"; exit 1; }
import json, sqlite3, struct, sys, zlib
data = sys.argv[1]
db = sqlite3.connect(data + "/prefs.sqlite")
values = dict(db.execute("select key, value from prefs"))
user = json.loads(values["DATABASE_USERDATA"])["data"]
setting = json.loads(values["DATABASE_SETTING"])["data"]
assert user["displayName"] == "Walker5", user["displayName"]
assert user["countChangeName"] == 1
assert setting["language"] == "VN", setting["language"]
assert int(values["Mode"]) == 1 and int(values["LastLevel"]) == 5, (values["Mode"], values["LastLevel"])
png = open(data + "/IamgesAvatar/MyAvatar.png", "rb").read()
w, h = struct.unpack(">II", png[16:24])
assert (w, h) == (172, 129), (w, h)
PY
# The profile's picture shows the test picture (its blue is 160 everywhere), scaled into the
# 172-unit frame at the centre of the card.
PYTHONPATH="$support" python3 - "$out/walk-7-profile.png" <<'PY'
import sys
from pixels import read_png
w, h, bpp, rows = read_png(sys.argv[1])
x, y = w // 2, int(h * 0.30)
r, g, b = rows[y][x * bpp:x * bpp + 3]
assert abs(b - 160) <= 10, ("the profile does not show the new avatar", (r, g, b))
PY
# Back in the menu after the Blitz game, the Play button's mode picture is the Blitz one: its
# orange at the button's left end, where the button is otherwise green.
PYTHONPATH="$support" python3 - "$out/walk-5-back-in-menu.png" <<'PY'
import colorsys, sys
from pixels import read_png
w, h, bpp, rows = read_png(sys.argv[1])
top = max(0, (h - 960) // 2) + 520
orange = 0
for y in range(top, top + 90):
    for x in range(w // 2 - 189, w // 2 - 100):
        r, g, b = (v / 255 for v in rows[y][x * bpp:x * bpp + 3])
        hue, sat, val = colorsys.rgb_to_hsv(r, g, b)
        orange += sat > 0.35 and val > 0.45 and abs(hue * 360 - 24) < 12
assert orange > 300, ("the Play button does not show the Blitz picture", orange)
PY
for shot in 1-title 2-menu 3-mode-level 4-game 5-back-in-menu 6-settings-vi 7-profile 8-quit-question; do
    [ -s "$out/walk-$shot.png" ] || { echo "no picture of $shot"; exit 1; }
done
# The same way with the keyboard alone: Enter takes the welcome, opens the mode and level
# screen and starts the game; Escape on the game asks to give up.
keys=$(mktemp -d)
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/pawnwick" --data-dir "$keys" --silent \
    --fail-on-qml-warning --scene UI --press popConsentCancel --press wait:0.5 \
    --press key:Return --press wait:0.5 --press key:Return --press wait:0.5 \
    --press "shot:$out/walk-keys-1-mode-level.png" --press key:Return --press wait:2 \
    --press key:Escape --press "shot:$out/walk-keys-2-give-up.png" --press btnConfirmCancel \
    --quit-after 30 >"$out/walk-keys.log" 2>&1 || { status=$?; cat "$out/walk-keys.log"; rm -rf "$keys"; exit "$status"; }
python3 - "$keys" <<'PY' || { cat "$out/walk-keys.log"; rm -rf "$keys"; exit 1; }
import sqlite3, sys
values = dict(sqlite3.connect(sys.argv[1] + "/prefs.sqlite").execute("select key, value from prefs"))
assert int(values["LastLevel"]) == 3 and int(values["Mode"]) == 0, values.get("LastLevel")
PY
rm -rf "$keys"
grep -q "scene PlayAIScene shown" "$out/walk-keys.log" || { echo "the keyboard did not start a game"; exit 1; }
echo "walk done; pictures in $out"
