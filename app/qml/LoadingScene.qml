import QtQuick

// Reload of the stored documents, then back to the main menu.
Item {
    id: loading
    objectName: "LoadingScene"

    Image {
        anchors.fill: parent
        source: "image://pawnwick/Skin/BackgroundGameplay/img_BG_Classic"
        sourceSize.width: 540
        sourceSize.height: 960
        fillMode: Image.PreserveAspectCrop
    }

    Image {
        id: spinner
        anchors.centerIn: parent
        source: "image://pawnwick/Skin/Chess/5/WKnight"
        sourceSize.width: 160
        sourceSize.height: 160
        SequentialAnimation on rotation {
            loops: Animation.Infinite
            NumberAnimation { from: -12; to: 12; duration: 500; easing.type: Easing.InOutSine }
            NumberAnimation { from: 12; to: -12; duration: 500; easing.type: Easing.InOutSine }
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: spinner.bottom
        anchors.topMargin: 24
        text: "Loading…"
        color: Theme.text
        font.family: Theme.font
        font.pixelSize: 26
        font.bold: true
    }
}
