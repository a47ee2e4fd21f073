import QtQuick
import Pawnwick

// The clock of decorative motion. It steps at a modest rate (15 a second) instead of every
// frame, so a turning light costs a few redraws a second rather than sixty; with the
// 3D-animation setting off, or while its owner says it is not needed, it stands still.
// phase runs from 0 to 1 once every period milliseconds; elapsed counts milliseconds.
Timer {
    property real period: 1000
    property real phase: 0
    property real elapsed: 0
    property bool active: true

    interval: 66
    repeat: true
    running: active && Shell.decorations
    onTriggered: {
        elapsed += interval;
        phase = (elapsed % period) / period;
    }
}
