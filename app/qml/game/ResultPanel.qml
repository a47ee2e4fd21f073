import QtQuick
import Pawnwick
import Pawnwick.Match

// The result of a game: victory, draw or defeat and why, the gold and rating it brought, the
// doubled reward after a video, and the ways on (menu, replay). A game the computer could not
// finish has no result: the card says so and offers another try.
Item {
    id: result
    required property ResultPanelView panel
    readonly property string kind: result.panel ? result.panel.kind : ""
    readonly property bool counted: kind !== "unfinished"
    readonly property bool centred: result.panel ? result.panel.mainMenuCentred : false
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
        MouseArea { anchors.fill: parent; Accessible.ignored: true }  // holds presses off the screen below
    }
    // The keyboard lands on the first of the card's buttons when the card shows; Tab and the
    // arrows stay on the card (see Focus).
    readonly property bool showing: visible && !covered
    readonly property bool keepsFocus: showing
    function land() {
        for (const b of [x2Button, menuButton, retryButton]) {
            if (b.visible && b.enabled) {
                b.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }
    // After the card's buttons have taken their places for this result.
    onShowingChanged: if (showing) Focus.soon(result.land)
    PwPanel {
        visible: !result.covered
        width: 460
        height: 470
        anchors.centerIn: parent
        Text {
            objectName: "txtResultTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 26
            text: result.kind === "win" ? Loc.t.TXT_VICTORY : result.kind === "draw" ? Loc.t.TXT_DRAW_CAPS
                : result.counted ? Loc.t.TXT_DEFEAT : (result.panel ? result.panel.noResultTitle : "")
            color: result.kind === "win" ? Theme.gold : result.kind === "draw" ? Theme.blue
                : result.counted ? Theme.red : Theme.textDim
            font.family: Theme.font
            font.pixelSize: 44
            font.bold: true
            style: Text.Outline
            styleColor: "#60000000"
        }
        // Why the game ended.
        Text {
            objectName: "txtResultReason"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 72
            visible: text !== ""
            text: result.panel ? result.panel.reason : ""
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 17
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 100
            width: 104
            height: 104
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
            text: !result.panel ? "" : result.counted ? result.panel.notice
                                                      : result.panel.notice + " " + result.panel.noResultNote
            color: Theme.textDim
            font.family: Theme.font
            font.pixelSize: 15
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 254
            spacing: 40
            // Nothing is won or lost in a game that does not count.
            visible: result.counted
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
            id: x2Button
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
        // After a doubled reward the Menu button moves to the centre and Replay takes the
        // doubling button's place above it.
        PwButton {
            id: menuButton
            objectName: "btnMainMenu"
            text: Loc.t.TXT_MAIN_MENU
            face: Theme.blue
            faceDeep: Theme.blueDeep
            width: 180
            height: 60
            y: 384
            x: result.centred ? (parent.width - width) / 2 : parent.width / 2 - 10 - width
            onClicked: result.mainMenuPressed()
        }
        PwButton {
            id: retryButton
            objectName: "btnRetry"
            text: result.counted ? Loc.t.TXT_REPLAY : (result.panel ? result.panel.tryAgainText : "")
            width: 180
            height: 60
            y: result.centred ? 310 : 384
            x: result.centred ? (parent.width - width) / 2 : parent.width / 2 + 10
            onClicked: result.retryPressed()
        }
    }
}
