pragma ComponentBehavior: Bound
import QtQuick

// Twinkling stars scattered over the screen; each twinkles after its own random wait and moves
// to a new random place every cycle. One decorative clock drives them all.
Item {
    id: field

    property int count: 18

    DecorClock { id: clock; period: 1000000; active: field.visible }

    Repeater {
        model: field.count
        delegate: Image {
            id: star
            // Longest wait before a star's first twinkle, in seconds.
            readonly property real delayTime: 1.0
            // One cycle: a wait, 0.6 s growing, 0.7 s shrinking.
            readonly property real waitMs: 500 + Math.random() * star.delayTime * 1000
            readonly property real cycleMs: star.waitMs + 1300
            readonly property real offsetMs: Math.random() * star.cycleMs
            readonly property real localMs: (clock.elapsed + star.offsetMs) % star.cycleMs
            readonly property int cycle: Math.floor((clock.elapsed + star.offsetMs) / star.cycleMs)

            // A new random place inside the field for the next twinkle.
            function relocate() {
                star.x = Math.random() * (star.parent.width - star.width);
                star.y = Math.random() * (star.parent.height - star.height);
            }
            function twinkle(ms) {
                if (ms < star.waitMs) return 0;
                const grow = (ms - star.waitMs) / 600;
                if (grow < 1) return 1 - (1 - grow) * (1 - grow);
                const shrink = (ms - star.waitMs - 600) / 700;
                return 1 - shrink * shrink;
            }
            source: "image://pawnwick/Effect/Star"
            sourceSize.width: 48
            sourceSize.height: 48
            width: 10 + Math.random() * 20
            height: star.width
            x: Math.random() * ((parent ? parent.width : 0) - star.width)
            y: Math.random() * ((parent ? parent.height : 0) - star.height)
            // Standing still (decorations off), a star shows at half size.
            scale: clock.running ? star.twinkle(star.localMs) : 0.5
            onCycleChanged: star.relocate()
        }
    }
}
