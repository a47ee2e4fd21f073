pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// Main menu scene: the menu panel, the mode and level screen over it, and the popup hub.
// Everything binds to view.ui (the controllers' elements by name) and forwards presses to
// view.press(name).
Item {
    id: menu
    objectName: "UIScene"

    property var view: Shell.scene
    readonly property var ui: view ? view.ui : ({})
    readonly property var shopScreens: view && view.screens.shopScreens ? view.screens.shopScreens : null
    // A taller window keeps the bar at the top and the dock at the bottom and centres the rest.
    readonly property real stageY: Math.max(0, (height - Theme.designHeight) / 2)
    function shown(name) { return menu.ui[name] ? menu.ui[name].active : false }
    function txt(name) { return menu.ui[name] ? menu.ui[name].text : "" }
    // A picture path of the controllers as an image URL: files by path, artwork by name.
    function picture(path) {
        if (!path) return ""
        return path[0] === "/" ? "file://" + path : "image://pawnwick/" + path
    }
    // A popup of the hub is open: the screens below leave the keyboard's reach.
    readonly property bool popupOpen: shown("popNoti") || shown("popConfirm") || shown("popQuitGame")
                                      || shown("popSetting") || shown("popShop") || shown("popSkin")
                                      || shown("popQuest") || shown("popHistory") || shown("popProfile")
                                      || shown("popRateUs") || shown("popConfirmRateUs")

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

    // ---- menu panel -------------------------------------------------------------------------
    Item {
        id: menuPanel
        objectName: "menuPanel"
        anchors.fill: parent
        visible: menu.shown("menuPanel")
        enabled: !menu.popupOpen
        onVisibleChanged: if (visible) playButton.forceActiveFocus()
        onEnabledChanged: if (enabled && visible) playButton.forceActiveFocus()

        PlayerBar {
            width: parent.width
            y: 8
            playerName: Loc.playerName(menu.txt("txtName"), Loc.code)
            eloText: menu.txt("txtElo")
            gold: menu.txt("txtGold")
            avatar: menu.picture(menu.ui.imgAvatar ? menu.ui.imgAvatar.sprite : "")
        }
        PwButton {
            objectName: "ProfileBtn"
            accessibleName: Loc.t.TXT_PROFILE
            x: 16
            y: 18
            width: 300
            height: 76
            opacity: activeFocus ? 0.35 : 0.0
            onClicked: menu.view.press(objectName)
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
            id: playButton
            objectName: "PlayBtn"
            text: Loc.t.TXT_PLAY_CAPS
            icon: "Icon/Play"
            fontSize: 34
            focus: true
            width: Math.min(parent.width, Theme.designWidth) * 0.7
            height: 96
            anchors.horizontalCenter: parent.horizontalCenter
            y: menu.stageY + 520
            onClicked: menu.view.press(objectName)
            // The time mode of the last game.
            ModeBadge {
                objectName: "menuModeDisplay"
                x: 16
                y: (parent.height - 6 - height) / 2
                width: 62
                height: 62
                display: menu.ui.modeDisplay ? menu.ui.modeDisplay : null
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: menu.stageY + 640
            spacing: 16
            PwButton {
                objectName: "MoreGameBtn"
                text: Loc.t.TXT_MORE_GAME
                fontSize: 18
                face: Theme.blue
                faceDeep: Theme.blueDeep
                width: 200
                height: 58
                onClicked: menu.view.press(objectName)
            }
            PwButton {
                objectName: "RateBtn"
                text: Loc.t.TXT_RATE_US
                fontSize: 18
                face: Theme.gold
                faceDeep: Theme.goldDeep
                width: 200
                height: 58
                onClicked: menu.view.press(objectName)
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
                DockButton { name: "ShopBtn"; icon: "Shop"; label: Loc.t.TXT_SHOP; face: Theme.gold; faceDeep: Theme.goldDeep; onClicked: menu.view.press(name) }
                DockButton { name: "SkinBtn"; icon: "Skin"; label: Loc.t.TXT_SKIN; face: Theme.purple; faceDeep: Theme.purpleDeep; onClicked: menu.view.press(name) }
                DockButton { name: "QuestBtn"; icon: "Quest"; label: Loc.t.TXT_QUEST; face: Theme.green; faceDeep: Theme.greenDeep; badge: menu.shown("notifyQuest") || (menu.shopScreens ? menu.shopScreens.questBadge : false); onClicked: menu.view.press(name) }
                DockButton { name: "HistoryBtn"; icon: "History"; label: Loc.t.TXT_HISTORY; face: Theme.blue; faceDeep: Theme.blueDeep; onClicked: menu.view.press(name) }
                DockButton { name: "SettingBtn"; icon: "Setting"; label: Loc.t.TXT_SETTING; face: Theme.red; faceDeep: Theme.redDeep; onClicked: menu.view.press(name) }
            }
        }
    }

    // ---- mode and level screen --------------------------------------------------------------
    SelectModeScreen {
        anchors.fill: parent
        view: menu.view
        visible: menu.shown("SelectModeAndLevel")
        enabled: !menu.popupOpen
    }

    // ---- popup hub --------------------------------------------------------------------------
    SettingsPopup {
        view: menu.view
        shown: menu.shown("popSetting")
    }

    ProfilePopup {
        view: menu.view
        shown: menu.shown("popProfile")
    }

    // Screens of other parts: one block each.
    ShopScreen {
        view: menu.shopScreens ? menu.shopScreens.shop : null
        shown: menu.shown("popShop")
        gold: menu.txt("txtGold")
        onCloseRequested: menu.view.press("QuitShopBtn")
    }
    SkinScreen {
        view: menu.shopScreens ? menu.shopScreens.skins : null
        shown: menu.shown("popSkin")
        gold: menu.txt("txtGold")
        onCloseRequested: menu.view.press("QuitSkinBtn")
    }
    QuestScreen {
        view: menu.shopScreens ? menu.shopScreens.quests : null
        shown: menu.shown("popQuest")
        gold: menu.txt("txtGold")
        onCloseRequested: menu.view.press("QuitQuestBtn")
    }
    HistoryPanel {
        objectName: "popHistory"
        anchors.fill: parent
        view: menu.view && menu.view.screens.historyScreen ? menu.view.screens.historyScreen : null
        // The profile opened from its User tab shows in its place.
        visible: menu.shown("popHistory") && !menu.shown("popProfile")
        onVisibleChanged: if (visible) forceActiveFocus()
        profileAvailable: true
        onProfileRequested: menu.view.press("ProfileBtn")
    }

    PwPopup {
        objectName: "popConfirm"
        title: menu.txt("popConfirm/Board/Title")
        message: menu.txt("popConfirm/Board/Content")
        okText: Loc.t.TXT_OK
        cancelText: Loc.t.TXT_CANCEL
        shown: menu.shown("popConfirm")
        onAccepted: menu.view.press("popConfirmOk")
        onCancelled: menu.view.press("popConfirmCancel")
    }

    PwPopup {
        objectName: "popNoti"
        title: menu.txt("popNoti/Board/TextTitle")
        message: menu.txt("popNoti/Board/TextContent").replace(/\n/g, "<br>")
                 .replace(/<color=([a-z]+)>/g, "<font color=\"#ffc93c\">").replace(/<\/color>/g, "</font>")
        okText: Loc.t.TXT_OK
        shown: menu.shown("popNoti")
        onAccepted: menu.view.press("popNotiOk")
    }

    PwPopup {
        objectName: "popQuitGame"
        title: Loc.t.TXT_QUIT_GAME
        message: Loc.t.TXT_CONFIRM_QUIT
        okText: Loc.t.TXT_QUIT
        cancelText: Loc.t.TXT_CANCEL
        // The second layout, for tall screens, stacks the buttons.
        tall: menu.shown("popQuitGame/Layout1")
        shown: menu.shown("popQuitGame")
        onAccepted: menu.view.press("popQuitGameOk")
        onCancelled: menu.view.press("popQuitGameCancel")
    }
}
