import QtQuick

// A raised, rounded game button. Set objectName so automation (--press) can find it.
Item {
    id: button

    property string text: ""
    property string icon: ""
    property color face: Theme.green
    property color faceDeep: Theme.greenDeep
    property int fontSize: 22
    property bool round: false
    // What a screen reader says; the caption, or the automation name for icon-only buttons.
    property string accessibleName: text !== "" ? text : objectName
    signal clicked

    // Keyboard: Tab and the arrow keys move between buttons, Enter, Return or Space presses.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()
    Keys.onSpacePressed: if (button.enabled) button.clicked()
    // The arrows follow the window's focus chain, kept inside an open popup (see Focus).
    Keys.onRightPressed: Focus.move(button, true)
    Keys.onDownPressed: Focus.move(button, true)
    Keys.onLeftPressed: Focus.move(button, false)
    Keys.onUpPressed: Focus.move(button, false)

    implicitWidth: round ? 72 : 220
    implicitHeight: round ? 72 : 64
    opacity: enabled ? 1.0 : 0.5

    // Lip under the face: the button looks pressable.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 6
        radius: button.round ? width / 2 : Theme.radius
        color: Qt.darker(button.faceDeep, 1.4)
    }

    Rectangle {
        id: faceRect
        width: parent.width
        height: parent.height - 6
        y: area.pressed ? 4 : 0
        radius: button.round ? width / 2 : Theme.radius
        border.color: Qt.lighter(button.face, 1.3)
        border.width: 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.lighter(button.face, 1.15) }
            GradientStop { position: 1.0; color: button.faceDeep }
        }

        // Gloss on the upper half.
        Rectangle {
            x: 8
            y: 4
            width: parent.width - 16
            height: parent.height * 0.42
            radius: button.round ? height / 2 : Theme.radius - 6
            color: "#ffffff"
            opacity: 0.18
        }

        Row {
            anchors.centerIn: parent
            spacing: 10

            Image {
                visible: button.icon !== ""
                source: button.icon !== "" ? "image://pawnwick/" + button.icon : ""
                width: button.round ? faceRect.height * 0.56 : faceRect.height * 0.5
                height: width
                sourceSize.width: width * 2
                sourceSize.height: height * 2
                anchors.verticalCenter: parent.verticalCenter
            }

            Text {
                visible: button.text !== ""
                text: button.text
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: button.fontSize
                font.bold: true
                style: Text.Raised
                styleColor: Qt.darker(button.faceDeep, 1.6)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // Focus ring for keyboard use.
    Rectangle {
        visible: button.activeFocus
        anchors.fill: parent
        anchors.margins: -5
        radius: button.round ? width / 2 : Theme.radius + 4
        color: "transparent"
        border.color: Theme.gold
        border.width: 3
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
