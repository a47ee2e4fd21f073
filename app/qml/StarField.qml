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
            sourceSize.width: 48
            sourceSize.height: 48
            width: 10 + Math.random() * 20
            height: width
            x: Math.random() * (field.width - width)
            y: Math.random() * (field.height - height)
            scale: 0
            SequentialAnimation on scale {
                running: field.visible
                loops: Animation.Infinite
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
