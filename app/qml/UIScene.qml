import QtQuick
import Pawnwick

// Main menu: the player's bar, the Play button, the time modes and the menu's round buttons.
Item {
    id: menu
    objectName: "UIScene"

    property var view: Shell.scene
    readonly property var screens: view ? view.shopScreens : null
    // A taller window keeps the bar at the top and the dock at the bottom and centres the rest.
    readonly property real stageY: Math.max(0, (height - Theme.designHeight) / 2)

    Image {
        anchors.fill: parent
        source: "image://pawnwick/Skin/BackgroundGameplay/" + (menu.view ? menu.view.background : 0)
        sourceSize.width: 540
        sourceSize.height: 960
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
        sourceSize.width: 512
        sourceSize.height: 512
        width: 500
        height: 500
        anchors.centerIn: hero
        opacity: 0.35
        rotation: lightTurn.phase * 360
        DecorClock { id: lightTurn; period: 24000 }
    }

    Item {
        id: hero
        width: parent.width
        height: 330
        y: menu.stageY + 130
        Image {
            id: heroBoard
            source: "image://pawnwick/Skin/BoardPreview/" + (menu.view ? menu.view.board : 0)
            sourceSize.width: 512
            sourceSize.height: 512
            width: 270
            height: 270
            anchors.centerIn: parent
            rotation: 6
        }
        Image {
            source: "image://pawnwick/Skin/Chess/" + (menu.view ? menu.view.pieceSet : 0) + "/WKing"
            sourceSize.width: 180
            sourceSize.height: 180
            x: heroBoard.x - 30
            y: heroBoard.y - 30
        }
        Image {
            source: "image://pawnwick/Skin/Chess/" + (menu.view ? menu.view.pieceSet : 0) + "/BQueen"
            sourceSize.width: 160
            sourceSize.height: 160
            x: heroBoard.x + heroBoard.width - 110
            y: heroBoard.y + 40
        }
    }

    PwButton {
        objectName: "PlayBtn"
        text: "PLAY"
        icon: "Icon/Play"
        fontSize: 34
        width: Math.min(parent.width, Theme.designWidth) * 0.7
        height: 96
        anchors.horizontalCenter: parent.horizontalCenter
        y: menu.stageY + 490
        onClicked: menu.view.play()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: menu.stageY + 608
        spacing: 14
        ModeTile { mode: 0; label: "Basic"; selected: menu.view && menu.view.gameMode === 0; onChosen: menu.view.chooseMode(0) }
        ModeTile { mode: 1; label: "Quick"; selected: menu.view && menu.view.gameMode === 1; onChosen: menu.view.chooseMode(1) }
        ModeTile { mode: 3; label: "Blitz"; selected: menu.view && menu.view.gameMode === 3; onChosen: menu.view.chooseMode(3) }
        ModeTile { mode: 2; label: "Unlimited"; selected: menu.view && menu.view.gameMode === 2; onChosen: menu.view.chooseMode(2) }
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
            DockButton { name: "ShopBtn"; icon: "Shop"; label: "Shop"; face: Theme.gold; faceDeep: Theme.goldDeep; onClicked: menu.view.pressMenuButton(name) }
            DockButton { name: "SkinBtn"; icon: "Skin"; label: "Skins"; face: Theme.purple; faceDeep: Theme.purpleDeep; onClicked: menu.view.pressMenuButton(name) }
            DockButton { name: "QuestBtn"; icon: "Quest"; label: "Quests"; face: Theme.green; faceDeep: Theme.greenDeep; badge: menu.screens ? menu.screens.questBadge : false; onClicked: menu.view.pressMenuButton(name) }
            DockButton { name: "HistoryBtn"; icon: "History"; label: "History"; face: Theme.blue; faceDeep: Theme.blueDeep; onClicked: menu.view.pressMenuButton(name) }
            DockButton { name: "SettingBtn"; icon: "Setting"; label: "Settings"; face: Theme.red; faceDeep: Theme.redDeep; onClicked: menu.view.pressMenuButton(name) }
        }
    }

    ShopScreen {
        view: menu.screens ? menu.screens.shop : null
        shown: menu.screens ? menu.screens.open === "Shop" : false
        gold: menu.view ? menu.view.gold : ""
        onCloseRequested: menu.screens.close()
    }
    SkinScreen {
        view: menu.screens ? menu.screens.skins : null
        shown: menu.screens ? menu.screens.open === "Skins" : false
        gold: menu.view ? menu.view.gold : ""
        onCloseRequested: menu.screens.close()
    }
    QuestScreen {
        view: menu.screens ? menu.screens.quests : null
        shown: menu.screens ? menu.screens.open === "Quests" : false
        gold: menu.view ? menu.view.gold : ""
        onCloseRequested: menu.screens.close()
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
        cancelText: "Cancel"
        onCancelled: menu.view.cancelQuit()
    }
}
