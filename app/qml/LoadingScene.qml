import QtQuick
import Pawnwick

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
        rotation: -12 * Math.cos(2 * Math.PI * sway.phase)
        DecorClock { id: sway; period: 1000 }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: spinner.bottom
        anchors.topMargin: 24
        text: Loc.t.TXT_LOADING
        color: Theme.text
        font.family: Theme.font
        font.pixelSize: 26
        font.bold: true
    }
}
