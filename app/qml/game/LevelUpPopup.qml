import QtQuick
import Pawnwick
import Pawnwick.Match

// The player's level changed with the game: the new title under turning rays.
Item {
    id: levelPopup
    objectName: "levelPopup"
    required property LevelUpView level
    signal okPressed()
    anchors.fill: parent
    visible: levelPopup.level ? levelPopup.level.open : false
    z: 120
    readonly property bool keepsFocus: visible
    onVisibleChanged: if (visible) okButton.forceActiveFocus()
    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.6
        MouseArea { anchors.fill: parent; Accessible.ignored: true }  // holds presses off the screen below
    }
    Image {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -60
        width: 420
        height: 420
        source: "image://pawnwick/Effect/Light"
        sourceSize.width: 420
        opacity: 0.8
        // One turn every 10 s while the popup is open.
        RotationAnimation on rotation {
            running: levelPopup.visible && (levelPopup.level ? levelPopup.level.turning : false)
            from: 0
            to: 360
            duration: 10000
            loops: Animation.Infinite
        }
    }
    Column {
        anchors.centerIn: parent
        spacing: 16
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: levelPopup.level ? levelPopup.level.title : ""
            color: Theme.gold
            font.family: Theme.font
            font.pixelSize: 40
            font.bold: true
            style: Text.Outline
            styleColor: "#80000000"
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            height: 150
            source: levelPopup.level ? levelPopup.level.icon : ""
            sourceSize.width: 300
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Loc.tr(levelPopup.level ? levelPopup.level.name : "", Loc.code)
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 30
            font.bold: true
        }
        PwButton {
            id: okButton
            objectName: "levelPopupOk"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Loc.t.TXT_OK
            width: 180
            height: 60
            onClicked: levelPopup.okPressed()
        }
    }
}
