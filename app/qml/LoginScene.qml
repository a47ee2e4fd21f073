pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// Title screen: the logo over a parade of pieces and the Play Now button.
Item {
    id: login
    objectName: "LoginScene"

    property var view: Shell.scene

    Image {
        anchors.fill: parent
        source: "image://pawnwick/Skin/BackgroundGameplay/img_BG_Night"
        sourceSize.width: 540
        sourceSize.height: 960
        fillMode: Image.PreserveAspectCrop
    }

    StarField {
        anchors.fill: parent
        count: 22
    }

    Image {
        source: "image://pawnwick/Effect/Light"
        sourceSize.width: 512
        sourceSize.height: 512
        width: 560
        height: 560
        anchors.centerIn: title
        opacity: 0.4
        rotation: lightTurn.phase * 360
        DecorClock { id: lightTurn; period: 20000 }
    }

    Column {
        id: title
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height * 0.1
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: -18
            height: 150
            DecorClock { id: bob; period: 1800 }
            Repeater {
                model: ["BKnight", "WQueen", "WKing", "BRook"]
                delegate: Item {
                    id: slot
                    required property string modelData
                    required property int index
                    width: index === 1 || index === 2 ? 150 : 110
                    height: 150
                    Image {
                        source: "image://pawnwick/Skin/Chess/" + (slot.index % 2 ? 5 : 0) + "/" + slot.modelData
                        sourceSize.width: slot.width
                        sourceSize.height: slot.width
                        // Each piece bobs five units up and down, a little after its left neighbour.
                        y: 145 - slot.width + 5 * Math.cos(2 * Math.PI * (bob.phase - slot.index * 0.1))
                    }
                }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Pawnwick"
            color: Theme.gold
            font.family: Theme.font
            font.pixelSize: 72
            font.bold: true
            style: Text.Outline
            styleColor: "#5a3200"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Loc.t.TXT_TAGLINE
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 20
        }
    }

    // A small board as decoration.
    Image {
        source: "image://pawnwick/Skin/BoardPreview/img_BoardB1"
        sourceSize.width: 512
        sourceSize.height: 512
        // Sized to the design width, so a landscape window keeps it clear of the button.
        width: Math.min(parent.width, Theme.designWidth) * 0.6
        height: width
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height * 0.44
        rotation: -4
    }

    PwButton {
        objectName: "btnPlayNow"
        text: Loc.t.TXT_PLAY_NOW.toUpperCase()
        icon: "Icon/Play"
        fontSize: 30
        width: Math.min(parent.width, Theme.designWidth) * 0.66
        height: 92
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height * 0.8
        onClicked: login.view.playNow()
        scale: 1.025 - 0.025 * Math.cos(2 * Math.PI * pulse.phase)
        DecorClock { id: pulse; period: 1400 }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        text: Loc.t.TXT_VERSION.replace("{0}", login.view ? login.view.version : "")
        color: Theme.textDim
        font.family: Theme.font
        font.pixelSize: 14
    }
}
