import QtQuick

// A round button of the main menu's dock with its caption.
Column {
    id: dock

    property string name: ""
    property string icon: ""
    property string label: ""
    property color face: Theme.blue
    property color faceDeep: Theme.blueDeep
    property bool badge: false   // a red dot: something waits behind the button
    signal clicked

    spacing: 2

    PwButton {
        objectName: dock.name
        accessibleName: dock.label
        round: true
        width: 70
        height: 72
        icon: "Icon/" + dock.icon
        face: dock.face
        faceDeep: dock.faceDeep
        onClicked: dock.clicked()
        Rectangle {
            objectName: dock.name + "Badge"
            visible: dock.badge
            width: 20
            height: 20
            radius: 10
            x: parent.width - 18
            y: -2
            color: Theme.red
            border.color: Theme.text
            border.width: 2
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: dock.label
        color: Theme.text
        font.family: Theme.font
        font.pixelSize: 14
    }
}
