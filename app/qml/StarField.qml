import QtQuick

// Twinkling stars scattered over the screen; each twinkles after its own random delay and moves
// to a new random place every cycle.
Item {
    id: field

    property int count: 18

    Repeater {
        model: field.count
        delegate: Image {
            id: star
            // Longest wait before a star's first twinkle, in seconds.
            readonly property real delayTime: 1.0

            // A new random place inside the field for the next twinkle.
            function relocate() {
                star.x = Math.random() * (star.parent.width - star.width);
                star.y = Math.random() * (star.parent.height - star.height);
            }
            source: "image://pawnwick/Effect/Star"
            sourceSize.width: 48
            sourceSize.height: 48
            width: 10 + Math.random() * 20
            height: star.width
            x: Math.random() * ((parent ? parent.width : 0) - star.width)
            y: Math.random() * ((parent ? parent.height : 0) - star.height)
            SequentialAnimation on scale {
                running: star.visible
                loops: Animation.Infinite
                PropertyAction { value: 0 }
                PauseAnimation { duration: 500 + Math.random() * star.delayTime * 1000 }
                NumberAnimation { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad }
                NumberAnimation { from: 1; to: 0; duration: 700; easing.type: Easing.InQuad }
                ScriptAction { script: star.relocate() }
            }
        }
    }
}
