import QtQuick

// Twinkling stars scattered over the screen; each twinkles after its own random delay and moves
// to a new random place every cycle.
Item {
    id: field

    property int count: 18
    property real delayTime: 1.0

    Repeater {
        model: field.count
        delegate: Image {
            id: star
            source: "image://pawnwick/Effect/Star"
            sourceSize: Qt.size(48, 48)
            width: 10 + Math.random() * 20
            height: star.width
            x: Math.random() * (field.width - star.width)
            y: Math.random() * (field.height - star.height)
            SequentialAnimation on scale {
                running: field.visible
                loops: Animation.Infinite
                PropertyAction { value: 0 }
                PauseAnimation { duration: 500 + Math.random() * field.delayTime * 1000 }
                NumberAnimation { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad }
                NumberAnimation { from: 1; to: 0; duration: 700; easing.type: Easing.InQuad }
                ScriptAction {
                    script: {
                        star.x = Math.random() * (field.width - star.width);
                        star.y = Math.random() * (field.height - star.height);
                    }
                }
            }
        }
    }
}
