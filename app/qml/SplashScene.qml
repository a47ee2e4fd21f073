import QtQuick
import Pawnwick

// The splash: logo and a progress bar while the title screen loads behind it.
Item {
    id: splash
    objectName: "SplashScene"

    property var view: Shell.scene

    Image {
        anchors.fill: parent
        source: "image://pawnwick/Skin/BackgroundGameplay/img_BG_Classic"
        sourceSize.width: 540
        sourceSize.height: 960
        fillMode: Image.PreserveAspectCrop
    }

    Image {
        source: "image://pawnwick/Effect/Light"
        sourceSize.width: 512
        sourceSize.height: 512
        width: 520
        height: 520
        anchors.centerIn: logo
        opacity: 0.55
        RotationAnimation on rotation { from: 0; to: 360; duration: 14000; loops: Animation.Infinite }
    }

    Column {
        id: logo
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height * 0.24
        spacing: 6
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "image://pawnwick/Skin/Chess/5/WKing"
            sourceSize.width: 200
            sourceSize.height: 200
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Pawnwick"
            color: Theme.gold
            font.family: Theme.font
            font.pixelSize: 64
            font.bold: true
            style: Text.Outline
            styleColor: "#5a3200"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Loc.t.TXT_CHESS_CAPS
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 26
            font.letterSpacing: 12
        }
    }

    Rectangle {
        id: bar
        width: Math.min(parent.width, Theme.designWidth) * 0.7
        height: 22
        radius: 11
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height * 0.78
        color: "#1a1d3a"
        border.color: Theme.panelEdge
        border.width: 2
        Rectangle {
            x: 3
            y: 3
            height: parent.height - 6
            width: Math.max(height, (parent.width - 6) * (splash.view ? splash.view.progress : 0))
            radius: height / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.goldDeep }
                GradientStop { position: 1.0; color: Theme.gold }
            }
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: 12
        text: Loc.t.TXT_LOADING
        color: Theme.textDim
        font.family: Theme.font
        font.pixelSize: 18
    }
}
