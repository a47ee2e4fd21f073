import QtQuick
import Pawnwick

// Main menu: the player's bar, the Play button, the time modes and the menu's round buttons.
Item {
    id: menu
    objectName: "UIScene"

    property var view: Shell.scene

    Image {
        anchors.fill: parent
        source: "image://pawnwick/Skin/BackgroundGameplay/" + (menu.view ? menu.view.background : 0)
        sourceSize: Qt.size(540, 960)
        fillMode: Image.PreserveAspectCrop
    }

    StarField {
        anchors.fill: parent
        count: 14
    }

    PlayerBar {
        width: parent.width
        y: 8
        playerName: menu.view ? menu.view.playerName : ""
        eloText: menu.view ? menu.view.eloText : ""
        gold: menu.view ? menu.view.gold : ""
    }

    Image {
        source: "image://pawnwick/Effect/Light"
        sourceSize: Qt.size(512, 512)
        width: 500
        height: 500
        anchors.centerIn: hero
        opacity: 0.35
        RotationAnimation on rotation { from: 0; to: 360; duration: 24000; loops: Animation.Infinite }
    }

    Item {
        id: hero
        width: parent.width
        height: 330
        y: 130
        Image {
            id: heroBoard
            source: "image://pawnwick/Skin/BoardPreview/" + (menu.view ? menu.view.board : 0)
            sourceSize: Qt.size(512, 512)
            width: 270
            height: 270
            anchors.centerIn: parent
            rotation: 6
        }
        Image {
            source: "image://pawnwick/Skin/Chess/" + (menu.view ? menu.view.pieceSet : 0) + "/WKing"
            sourceSize: Qt.size(180, 180)
            x: heroBoard.x - 30
            y: heroBoard.y - 30
        }
        Image {
            source: "image://pawnwick/Skin/Chess/" + (menu.view ? menu.view.pieceSet : 0) + "/BQueen"
            sourceSize: Qt.size(160, 160)
            x: heroBoard.x + heroBoard.width - 110
            y: heroBoard.y + 40
        }
    }

    PwButton {
        objectName: "PlayBtn"
        text: "PLAY"
        icon: "Icon/Play"
        fontSize: 34
        width: parent.width * 0.7
        height: 96
        anchors.horizontalCenter: parent.horizontalCenter
        y: 490
        onClicked: menu.view.play()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 608
        spacing: 14
        Repeater {
            model: [{ mode: 0, label: "Basic" }, { mode: 1, label: "Quick" },
                    { mode: 3, label: "Blitz" }, { mode: 2, label: "Unlimited" }]
            delegate: Column {
                id: modeItem
                required property var modelData
                spacing: 4
                Rectangle {
                    width: 96
                    height: 96
                    radius: 22
                    color: "transparent"
                    border.width: 4
                    border.color: menu.view && menu.view.gameMode === modeItem.modelData.mode ? Theme.gold : "transparent"
                    Image {
                        anchors.centerIn: parent
                        source: "image://pawnwick/Icon/Mode/" + modeItem.modelData.mode
                        sourceSize: Qt.size(160, 160)
                        width: 84
                        height: 84
                    }
                    MouseArea {
                        anchors.fill: parent
                        objectName: "Mode" + modeItem.modelData.label
                        onClicked: menu.view.chooseMode(modeItem.modelData.mode)
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modeItem.modelData.label
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 16
                    font.bold: true
                }
            }
        }
    }

    PwPanel {
        width: parent.width - 24
        height: 120
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        Row {
            anchors.centerIn: parent
            spacing: 18
            Repeater {
                model: [{ name: "ShopBtn", icon: "Shop", label: "Shop", face: Theme.gold, deep: Theme.goldDeep },
                        { name: "SkinBtn", icon: "Skin", label: "Skins", face: Theme.purple, deep: Theme.purpleDeep },
                        { name: "QuestBtn", icon: "Quest", label: "Quests", face: Theme.green, deep: Theme.greenDeep },
                        { name: "HistoryBtn", icon: "History", label: "History", face: Theme.blue, deep: Theme.blueDeep },
                        { name: "SettingBtn", icon: "Setting", label: "Settings", face: Theme.red, deep: Theme.redDeep }]
                delegate: Column {
                    id: dockItem
                    required property var modelData
                    spacing: 2
                    PwButton {
                        objectName: dockItem.modelData.name
                        round: true
                        width: 70
                        height: 72
                        icon: "Icon/" + dockItem.modelData.icon
                        face: dockItem.modelData.face
                        faceDeep: dockItem.modelData.deep
                        onClicked: menu.view.pressMenuButton(dockItem.modelData.name)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: dockItem.modelData.label
                        color: Theme.text
                        font.family: Theme.font
                        font.pixelSize: 14
                    }
                }
            }
        }
    }

    PwPopup {
        objectName: "popNoti"
        title: menu.view ? menu.view.noticeTitle : ""
        message: menu.view ? menu.view.noticeText : ""
        shown: menu.view ? menu.view.noticeShown : false
        onAccepted: menu.view.closeNotice()
    }

    PwPopup {
        objectName: "popQuitGame"
        title: "Quit Game"
        message: "Do you want Quit Game?"
        okText: "Quit"
        shown: menu.view ? menu.view.quitShown : false
        onAccepted: menu.view.quitGame()
        PwButton {
            objectName: "popQuitGameCancel"
            text: "Cancel"
            face: Theme.blue
            faceDeep: Theme.blueDeep
            width: 180
            height: 60
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: menu.view.cancelQuit()
        }
    }
}
