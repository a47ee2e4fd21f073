#!/bin/sh
# The services in the real window, offscreen: the consent card on the first visit to the menu,
# the banner once it is accepted, then a won game (the autoplayer plays it) that is the third win:
# the rating prompt, a rewarded video doubling the gold, and an interstitial on the way back to
# the menu. Screenshots land in the output folder; the day's event file must hold the events in
# order.
# Usage: services_walk.sh <folder of the executables> <output folder>
bin="$1"
out="$2"
if [ ! -x "$bin/pawnwick-engine" ] || [ ! -x "$bin/pawnwick" ]; then
    echo "pawnwick or pawnwick-engine is not built: skipped"
    exit 77
fi
rm -rf "$out"
mkdir -p "$out/data"
export QT_QPA_PLATFORM=offscreen
quit="--press SettingBtn --press SettingQuitGameBtn"

"$bin/pawnwick" --data-dir "$out/data" --silent --quit-after 60 \
    --press btnPlayNow --press until:popConsentOk --press "shot:$out/1-consent.png" \
    --press popNotiOk --press popConsentOk --press until:houseBanner \
    --press "shot:$out/2-menu-banner.png" $quit >"$out/log-menu.txt" 2>&1 ||
    { echo "the menu run failed (log: $out/log-menu.txt)"; exit 1; }

# Two wins already, never asked to rate: the next win is the third.
# The autoplayer usually beats level 1, but a game can end in a draw: up to three games.
for attempt in 1 2 3; do
    python3 - "$out/data/prefs.sqlite" <<'PY' || exit 1
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
text, = db.execute("SELECT value FROM prefs WHERE key='DATABASE_USERDATA'").fetchone()
record = json.loads(text)
record["data"]["statistic"]["winRandom"] = 2
record["data"]["countShowRateUs"] = 0
db.execute("UPDATE prefs SET value=? WHERE key='DATABASE_USERDATA'", (json.dumps(record),))
db.commit()
PY
    PAWNWICK_AUTOPLAY="$out/shots" PAWNWICK_AUTOPLAY_STAY=1 "$bin/pawnwick" --data-dir "$out/data" \
        --silent --mode unlimited --level 1 --quit-after 240 \
        --press until:btnMainMenu --press until:RateStar1:6 --press "shot:$out/3-rate-prompt.png" \
        --press popRateUsOk --press btnX2 --press until:adRewardPending:5 \
        --press "shot:$out/4-rewarded-video.png" --press until:adRewardGranted:20 \
        --press AdCloseBtn --press "shot:$out/5-gold-doubled.png" --press btnMainMenu \
        --press until:houseAd:5 --press "shot:$out/6-interstitial.png" --press AdCloseBtn \
        --press until:PlayBtn:10 --press "shot:$out/7-back-on-the-menu.png" \
        $quit >"$out/log-game.txt" 2>&1
    status=$?
    grep "\[autoplay\] result" "$out/log-game.txt"
    grep -q "\[autoplay\] result win" "$out/log-game.txt" && break
    # Not a win: the rest of the walk had nothing to show. Leave the menu run's events only.
    rm -f "$out"/[3-7]-*.png
done
[ "$status" -eq 0 ] || { echo "the game run failed with $status (log: $out/log-game.txt)"; exit 1; }
for shot in 1-consent 2-menu-banner 3-rate-prompt 4-rewarded-video 5-gold-doubled 6-interstitial \
            7-back-on-the-menu; do
    [ -s "$out/$shot.png" ] || { echo "missing screenshot $shot"; exit 1; }
done

# The events of the game run, in the order they must have happened.
python3 - "$out/data/analytics" <<'PY'
import glob, json, sys
events = []
for name in sorted(glob.glob(sys.argv[1] + "/events-*.jsonl")):
    events += [json.loads(line) for line in open(name)]
def label(e):
    p = {x["key"]: x["value"] for x in e["params"]}
    for key in ("click_button_ev_name", "scene_name", "Action", "result",
                "show_rate_ev_action", "show_rate_ev_reason", "paid_ad_impression_adunitid"):
        if key in p:
            return "%s:%s" % (e["name"], p[key])
    return e["name"]
seen = [label(e) for e in events]
expected = ["scene_name:MainScene", "click_button_ev:SettingBtn", "history_unlimited",
            "scene_name:Gameplay", "CurrentLevel", "EarnVirtualCurrency", "level_up:Win",
            "click_button_ev:LaterRateUsBtn", "show_rate_ev:2", "click_button_ev:X2RewardBtn",
            "paid_ad_impression:house-rewarded", "ActionAfterFinish:WatchVideo",
            "EarnVirtualCurrency", "paid_ad_impression:house-inter-result",
            "click_button_ev:Gameplay_MainMenuBtn", "ActionAfterFinish:MainMenu",
            "scene_name:MainScene"]
at = 0
for want in expected:
    while at < len(seen) and seen[at] != want:
        at += 1
    if at == len(seen):
        print("missing or out of order:", want)
        print("\n".join(seen))
        sys.exit(1)
    at += 1
print("%d events, the expected %d in order" % (len(seen), len(expected)))
PY
