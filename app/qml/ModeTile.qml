import QtQuick

// A time-mode choice of the main menu: its icon, its name, a gold ring when selected.
Column {
    id: tile

    property int mode: 0
    property string label: ""
    property bool selected: false
    signal chosen

    spacing: 4

    Rectangle {
        width: 96
        height: 96
        radius: 22
        color: "transparent"
        border.width: 4
        border.color: tile.selected ? Theme.gold : "transparent"
        Image {
            anchors.centerIn: parent
            source: "image://pawnwick/Icon/Mode/" + tile.mode
            sourceSize.width: 160
            sourceSize.height: 160
            width: 84
            height: 84
        }
        MouseArea {
            objectName: "Mode" + tile.label
            anchors.fill: parent
            onClicked: tile.chosen()
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: tile.label
        color: Theme.text
        font.family: Theme.font
        font.pixelSize: 16
        font.bold: true
    }
}
