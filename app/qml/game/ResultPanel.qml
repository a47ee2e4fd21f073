import QtQuick
import Pawnwick
import Pawnwick.Match

// The result of a game: victory, draw or defeat, the gold and rating it brought, the doubled
// reward after a video, and the ways on (menu, replay).
Item {
    id: result
    required property ResultPanelView panel
    readonly property string kind: result.panel ? result.panel.kind : ""
    // Hidden under the level popup, whose rays would show the panel's text through.
    property bool covered: false
    signal doubleRewardPressed()
    signal mainMenuPressed()
    signal retryPressed()
    anchors.fill: parent
    visible: kind !== ""
    z: 110
    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.65
        MouseArea { anchors.fill: parent }
    }
    PwPanel {
        visible: !result.covered
        width: 460
        height: 470
        anchors.centerIn: parent
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 26
            text: result.kind === "win" ? Loc.t.TXT_VICTORY : result.kind === "draw" ? Loc.t.TXT_DRAW_CAPS : Loc.t.TXT_DEFEAT
            color: result.kind === "win" ? Theme.gold : result.kind === "draw" ? Theme.blue : Theme.red
            font.family: Theme.font
            font.pixelSize: 44
            font.bold: true
            style: Text.Outline
            styleColor: "#60000000"
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 94
            width: 110
            height: 110
            source: result.panel ? result.panel.avatar : ""
            sourceSize.width: 220
            fillMode: Image.PreserveAspectCrop
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 208
            width: parent.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            // Two lines at most, so a long notice stays clear of the rewards row.
            maximumLineCount: 2
            elide: Text.ElideRight
            visible: text !== ""
            text: result.panel ? result.panel.notice : ""
            color: Theme.textDim
            font.family: Theme.font
            font.pixelSize: 15
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 254
            spacing: 40
            Row {
                spacing: 8
                Image { source: "image://pawnwick/Icon/Gold"; width: 40; height: 40; sourceSize.width: 80 }
                Text {
                    objectName: "txtGold"
                    anchors.verticalCenter: parent.verticalCenter
                    text: result.panel ? result.panel.txtGold : ""
                    color: Theme.gold
                    font.family: Theme.font
                    font.pixelSize: 30
                    font.bold: true
                }
            }
            Row {
                spacing: 8
                Image { source: "image://pawnwick/Icon/Elo"; width: 40; height: 40; sourceSize.width: 80 }
                Text {
                    objectName: "txtELO"
                    anchors.verticalCenter: parent.verticalCenter
                    text: result.panel ? result.panel.txtELO : ""
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 30
                    font.bold: true
                }
            }
        }
        PwButton {
            objectName: "btnX2"
            visible: result.panel ? result.panel.x2Visible : false
            enabled: !(result.panel ? result.panel.x2Disabled : false)
            text: Loc.t.TXT_X2_REWARD
            face: Theme.gold
            faceDeep: Theme.goldDeep
            width: 240
            height: 60
            anchors.horizontalCenter: parent.horizontalCenter
            y: 310
            onClicked: result.doubleRewardPressed()
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 384
            spacing: 20
            PwButton {
                objectName: "btnMainMenu"
                text: Loc.t.TXT_MAIN_MENU
                face: Theme.blue
                faceDeep: Theme.blueDeep
                width: 180
                height: 60
                onClicked: result.mainMenuPressed()
            }
            PwButton {
                objectName: "btnRetry"
                visible: !(result.panel ? result.panel.mainMenuCentred : false)
                text: Loc.t.TXT_REPLAY
                width: 180
                height: 60
                onClicked: result.retryPressed()
            }
        }
    }
}
