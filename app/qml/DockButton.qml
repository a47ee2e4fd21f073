import QtQuick

// A round button of the main menu's dock with its caption.
Column {
    id: dock

    property string name: ""
    property string icon: ""
    property string label: ""
    property color face: Theme.blue
    property color faceDeep: Theme.blueDeep
    signal clicked

    spacing: 2

    PwButton {
        objectName: dock.name
        round: true
        width: 70
        height: 72
        icon: "Icon/" + dock.icon
        face: dock.face
        faceDeep: dock.faceDeep
        onClicked: dock.clicked()
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: dock.label
        color: Theme.text
        font.family: Theme.font
        font.pixelSize: 14
    }
}
