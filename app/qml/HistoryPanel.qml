pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Dialogs
import Pawnwick

// The history and profile screen: the User and History tabs, the four mode lists with their
// totals, and the replay of one stored game with its board, panels, move log, step buttons and
// result panel. Everything comes from `view` (a history view object); presses go back to it.
FocusScope {
    id: panel

    property QtObject view: null
    // Where a profile screen exists (the menu), the User tab leads to it.
    property bool profileAvailable: false
    signal profileRequested()
    readonly property var s: panel.member("s", ({}))
    readonly property var boardModel: panel.member("board", null)
    readonly property real stageX: (width - Theme.designWidth) / 2
    readonly property real stageY: Math.max(0, (height - Theme.designHeight) / 2)

    function st(key, fallback) {
        return (s && s[key] !== undefined) ? s[key] : fallback;
    }
    function member(name, fallback) {
        const v = panel.view;
        return v ? v[name] : fallback;
    }
    function press(name) {
        const f = panel.member("press", null);
        if (f)
            f(name);
    }
    function call(name, arg) {
        const f = panel.member(name, null);
        if (f)
            f(arg);
    }
    // A text of the chosen language, or the English one while the key is unknown.
    function tr(key, fallback) {
        const t = Loc.t;
        return key && t && t[key] !== undefined ? t[key] : fallback;
    }
    // The save dialog, opened on the documents folder with a name for the game or the games.
    function askFile(all) {
        const name = panel.member("suggestedFileName", null);
        saveDialog.all = all;
        saveDialog.selectedFile = panel.member("exportFolder", "") + "/" + (name ? name(all) : "games.pgn");
        saveDialog.open();
    }
    function pic(path) {
        return path ? "image://pawnwick/" + path : "";
    }

    focus: true
    // The keyboard lands on a control, never on the screen itself: Back on the list, the
    // position (which the arrows step) in the replay.
    function focusFirst() {
        (panel.st("replayShown", false) ? replayPosition : backButton).forceActiveFocus();
    }
    onActiveFocusChanged: if (activeFocus && Window.activeFocusItem === panel) Focus.soon(panel.focusFirst)
    Keys.onPressed: (event) => {
        if (!panel.st("replayShown", false))
            return;
        if (event.key === Qt.Key_Right) {
            panel.press("next");
            event.accepted = true;
        } else if (event.key === Qt.Key_Left) {
            panel.press("prev");
            event.accepted = true;
        } else if (event.key === Qt.Key_Space) {
            panel.press("pause");
            event.accepted = true;
        }
    }

    Image {
        anchors.fill: parent
        source: panel.st("replayShown", false) && panel.st("background", "") !== ""
                ? panel.st("background", "") : "image://pawnwick/Skin/BackgroundGameplay/img_BG_Ocean"
        sourceSize.width: 540
        sourceSize.height: 960
        fillMode: Image.PreserveAspectCrop
    }
    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.25
    }

    // ---- List view: back, title, tabs ----------------------------------------------------
    Item {
        id: listView
        anchors.fill: parent
        visible: panel.st("listShown", true)

        PwButton {
            id: backButton
            objectName: "btnHistoryBack"
            round: true
            icon: "Icon/Back"
            face: Theme.blue
            faceDeep: Theme.blueDeep
            width: 64
            height: 66
            x: panel.stageX + 18
            y: panel.stageY + 18
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: panel.tr("TXT_BACK", "Back")
            Keys.onReturnPressed: panel.press("back")
            onClicked: panel.press("back")
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: panel.stageY + 30
            text: panel.tr(panel.st("titleKey", "TXT_HISTORY"), panel.st("title", "History"))
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 40
            font.bold: true
            style: Text.Raised
            styleColor: "#000000"
        }
        PwButton {
            objectName: "btnExportAll"
            visible: panel.st("historyShown", true)
            text: panel.tr("TXT_EXPORT_ALL", "Export all")
            fontSize: 16
            face: Theme.green
            faceDeep: Theme.greenDeep
            width: 120
            height: 52
            x: panel.stageX + Theme.designWidth - width - 18
            y: panel.stageY + 24
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: panel.tr("TXT_EXPORT_ALL_PGN", "Export all games as PGN")
            Keys.onReturnPressed: clicked()
            onClicked: panel.askFile(true)
        }

        // User and History tabs.
        Row {
            id: tabRow
            anchors.horizontalCenter: parent.horizontalCenter
            y: panel.stageY + 100
            spacing: 12
            scale: panel.st("tabsScale", 1)
            Repeater {
                model: [{ name: "user", label: "User", key: "TXT_USER" }, { name: "history", label: "History", key: "TXT_HISTORY" }]
                delegate: PwButton {
                    id: tabButton
                    required property var modelData
                    objectName: "tab" + modelData.label
                    text: panel.tr(modelData.key, modelData.label)
                    fontSize: 20
                    width: 200
                    height: 56
                    readonly property bool selected: modelData.name === "user" ? panel.st("userShown", false)
                                                                                : panel.st("historyShown", true)
                    face: selected ? Theme.gold : Theme.panelEdge
                    faceDeep: selected ? Theme.goldDeep : Theme.panel
                    activeFocusOnTab: true
                    Accessible.role: Accessible.PageTab
                    Accessible.name: panel.tr(modelData.key, modelData.label)
                    Accessible.selected: selected
                    Keys.onReturnPressed: panel.press(modelData.name)
                    onClicked: panel.press(modelData.name)
                }
            }
        }

        // User tab: who the player is.
        PwPanel {
            visible: panel.st("userShown", false)
            width: Theme.designWidth - 48
            height: 280
            anchors.horizontalCenter: parent.horizontalCenter
            y: panel.stageY + 180
            Accessible.role: Accessible.Pane
            Accessible.name: panel.tr("TXT_PROFILE", "Profile")
            Column {
                anchors.centerIn: parent
                spacing: 10
                Text {
                    objectName: "profileName"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Loc.playerName(panel.st("playerName", ""), Loc.code)
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 30
                    font.bold: true
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: panel.st("playerElo", "")
                    color: Theme.gold
                    font.family: Theme.font
                    font.pixelSize: 22
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: panel.st("playerTitle", "")
                    color: Theme.textDim
                    font.family: Theme.font
                    font.pixelSize: 22
                }
                PwButton {
                    objectName: "btnHistoryProfile"
                    visible: panel.profileAvailable
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: panel.tr("TXT_PROFILE", "Profile")
                    fontSize: 18
                    width: 180
                    height: 52
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: panel.tr("TXT_PROFILE", "Profile")
                    Keys.onReturnPressed: panel.profileRequested()
                    onClicked: panel.profileRequested()
                }
            }
        }

        // History tab: the four mode tabs, their totals and rows.
        Item {
            id: historySide
            visible: panel.st("historyShown", true)
            anchors.fill: parent

            Row {
                id: modeRow
                anchors.horizontalCenter: parent.horizontalCenter
                y: panel.stageY + 176
                spacing: 8
                Repeater {
                    model: panel.st("tabs", [])
                    delegate: PwButton {
                        required property var modelData
                        required property int index
                        objectName: "modeTab" + index
                        text: panel.tr(modelData.titleKey, modelData.title)
                        fontSize: 17
                        width: 118
                        height: 52
                        scale: modelData.scale
                        face: modelData.shown ? Theme.blue : Theme.panelEdge
                        faceDeep: modelData.shown ? Theme.blueDeep : Theme.panel
                        activeFocusOnTab: true
                        Accessible.role: Accessible.PageTab
                        Accessible.name: String(panel.tr("TXT_MODE_GAMES", "{0} games")).replace("{0}", panel.tr(modelData.titleKey, modelData.title))
                        Accessible.selected: modelData.shown
                        Keys.onReturnPressed: panel.call("openTab", index)
                        onClicked: panel.call("openTab", index)
                    }
                }
            }

            readonly property var tab: {
                const tabs = panel.st("tabs", []);
                const i = panel.st("modeSelected", 1);
                return tabs.length > i ? tabs[i] : ({ rows: [], win: "0", draw: "0", lose: "0" });
            }

            Row {
                id: totals
                objectName: "historyTotals"
                anchors.horizontalCenter: parent.horizontalCenter
                y: panel.stageY + 246
                spacing: 26
                Accessible.role: Accessible.StaticText
                Accessible.name: String(panel.tr("TXT_HISTORY_TOTALS", "Wins {0}, draws {1}, losses {2}"))
                                 .replace("{0}", historySide.tab.win).replace("{1}", historySide.tab.draw)
                                 .replace("{2}", historySide.tab.lose)
                Repeater {
                    model: [{ label: "Win", loc: "TXT_WIN", key: "win", color: "#FFCA00" },
                            { label: "Draw", loc: "TXT_DRAW", key: "draw", color: "#4F668C" },
                            { label: "Lose", loc: "TXT_LOSE", key: "lose", color: "#d21c3a" }]
                    delegate: Text {
                        required property var modelData
                        text: panel.tr(modelData.loc, modelData.label) + "  " + historySide.tab[modelData.key]
                        color: modelData.color
                        font.family: Theme.font
                        font.pixelSize: 22
                        font.bold: true
                        style: Text.Outline
                        styleColor: "#60000000"
                    }
                }
            }

            Text {
                visible: historySide.tab.rows.length === 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: panel.stageY + 330
                text: panel.tr("TXT_HISTORY_EMPTY", "No games played yet")
                color: Theme.textDim
                font.family: Theme.font
                font.pixelSize: 22
            }

            ListView {
                id: rows
                objectName: "historyList"
                x: panel.stageX + 24
                y: panel.stageY + 292
                width: Theme.designWidth - 48
                height: parent.height - y - 24
                clip: true
                spacing: 10
                model: historySide.tab.rows
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                Accessible.name: panel.tr("TXT_STORED_GAMES", "Stored games")
                Keys.onReturnPressed: if (currentIndex >= 0) panel.call("openGame", currentIndex)
                delegate: PwPanel {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "historyRow" + index
                    width: rows.width
                    height: 76
                    border.color: rows.activeFocus && rows.currentIndex === index ? Theme.gold : Theme.panelEdge
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.level + ", " + panel.tr(modelData.resultKey, modelData.result) + ", " + modelData.time
                    Text {
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: 190
                        text: row.modelData.level
                        color: Theme.text
                        font.family: Theme.font
                        font.pixelSize: 22
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "historyRowResult" + row.index
                        x: 220
                        anchors.verticalCenter: parent.verticalCenter
                        text: panel.tr(row.modelData.resultKey, row.modelData.result)
                        color: row.modelData.resultColor
                        font.family: Theme.font
                        font.pixelSize: 24
                        font.bold: true
                        style: Text.Outline
                        styleColor: "#50000000"
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.time
                        color: Theme.textDim
                        font.family: Theme.font
                        font.pixelSize: 18
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: panel.call("openGame", row.index)
                    }
                }
            }
        }
    }

    // ---- Replay view ---------------------------------------------------------------------
    Item {
        id: replayView
        objectName: "historyReplay"
        anchors.fill: parent
        visible: panel.st("replayShown", false)
        // Leaving the replay with the keyboard in it brings the keyboard back to the list.
        onVisibleChanged: {
            if (visible)
                replayPosition.forceActiveFocus();
            else if (Focus.within(Window.activeFocusItem, replayView))
                Focus.soon(panel.focusFirst);
        }

        PwButton {
            objectName: "btnReplayClose"
            round: true
            icon: "Icon/Back"
            face: Theme.blue
            faceDeep: Theme.blueDeep
            width: 56
            height: 58
            x: panel.stageX + 14
            y: panel.stageY + 10
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: panel.tr("TXT_BACK_TO_LIST", "Back to the list")
            Keys.onReturnPressed: panel.press("closeReplay")
            onClicked: panel.press("closeReplay")
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: panel.stageY + 18
            spacing: 8
            Image {
                width: 40
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                source: panel.st("modeIcon", "")
                sourceSize.width: 80
            }
            Text {
                text: panel.tr(panel.st("modeKey", ""), panel.st("modeTitle", ""))
                color: Theme.gold
                font.family: Theme.font
                font.pixelSize: 30
                font.bold: true
                style: Text.Outline
                styleColor: "#40000000"
            }
        }
        PwButton {
            objectName: "btnExportPgn"
            text: panel.tr("TXT_EXPORT_PGN", "Export PGN")
            fontSize: 15
            face: Theme.green
            faceDeep: Theme.greenDeep
            width: 124
            height: 52
            x: panel.stageX + Theme.designWidth - width - 14
            y: panel.stageY + 12
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: panel.tr("TXT_EXPORT_GAME_PGN", "Export this game as PGN")
            Keys.onReturnPressed: clicked()
            onClicked: panel.askFile(false)
        }

        component SidePanel: PwPanel {
            id: side
            property var info: ({})
            width: 512
            height: 84
            Image {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 64
                height: 64
                source: side.info.avatar || ""
                sourceSize.width: 128
                sourceSize.height: 128
                fillMode: Image.PreserveAspectCrop
            }
            Column {
                x: 90
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    text: side.info.name || ""
                    color: "#eee3ba"
                    font.family: Theme.font
                    font.pixelSize: 20
                    font.bold: true
                }
                Text {
                    text: side.info.elo || ""
                    color: Theme.textDim
                    font.family: Theme.font
                    font.pixelSize: 15
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Repeater {
                    model: side.info.captured || []
                    delegate: Column {
                        id: taken
                        required property var modelData
                        Image {
                            width: 30
                            height: 30
                            source: taken.modelData.sprite
                            sourceSize.height: 60
                            fillMode: Image.PreserveAspectFit
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: taken.modelData.count
                            color: Theme.text
                            font.family: Theme.font
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }

        SidePanel {
            objectName: "replayComputer"
            x: panel.stageX + 14
            y: panel.stageY + 80
            info: panel.st("playerRight", ({}))
            Accessible.role: Accessible.Pane
            Accessible.name: String(panel.tr("TXT_COMPUTER_NAMED", "Computer {0}")).replace("{0}", info.name || "")
        }

        // Where the replay stands, for the keyboard and a screen reader: the arrow keys (taken
        // by the panel) step it, Space pauses.
        Item {
            id: replayPosition
            objectName: "replayPosition"
            anchors.fill: boardArea
            z: 1
            activeFocusOnTab: true
            Accessible.role: Accessible.Slider
            Accessible.name: boardArea.Accessible.name
            Rectangle {
                visible: replayPosition.activeFocus
                anchors.fill: parent
                anchors.margins: -6
                radius: 12
                color: "transparent"
                border.color: Theme.gold
                border.width: 3
            }
        }

        // The stored position on the replay's own board, drawn as the game draws its board.
        GameBoard {
            id: boardArea
            objectName: "replayBoard"
            side: 480
            x: (parent.width - side) / 2
            y: panel.stageY + 176
            boardModel: panel.boardModel
            boardImage: panel.st("boardImage", "")
            Accessible.role: Accessible.Graphic
            Accessible.name: String(panel.tr("TXT_POSITION_OF", "Position {0} of {1}")).replace("{0}", panel.st("position", 0))
                             .replace("{1}", Math.max(0, panel.st("positions", 1) - 1))
        }

        SidePanel {
            objectName: "replayPlayer"
            x: panel.stageX + 14
            y: panel.stageY + 670
            info: panel.st("playerLeft", ({}))
            Accessible.role: Accessible.Pane
            Accessible.name: String(panel.tr("TXT_PLAYER_NAMED", "Player {0}")).replace("{0}", info.name || "")
        }

        // Move log, oldest first, scrolled with the position.
        PwPanel {
            x: panel.stageX + 14
            y: panel.stageY + 764
            width: 512
            height: 92
            Flickable {
                id: logFlick
                anchors.fill: parent
                anchors.margins: 10
                clip: true
                contentHeight: logGrid.height
                contentY: Math.max(0, (1 - panel.st("logScroll", 1)) * (contentHeight - height))
                Grid {
                    id: logGrid
                    objectName: "replayLog"
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 2
                    Accessible.role: Accessible.List
                    Accessible.name: panel.tr("TXT_MOVE_LOG", "Moves")
                    Repeater {
                        model: panel.st("log", [])
                        delegate: Text {
                            required property var modelData
                            width: 238
                            text: modelData.text
                            color: modelData.player ? "#f4d35e" : "#7ee081"
                            font.family: Theme.font
                            font.pixelSize: 15
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        // Step buttons.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: panel.stageY + 870
            spacing: 16
            PwButton {
                objectName: "btnReplayBack"
                round: true
                icon: "Icon/Undo"
                face: Theme.purple
                faceDeep: Theme.purpleDeep
                width: 68
                height: 70
                enabled: panel.st("backEnabled", false)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: panel.tr("TXT_PREVIOUS", "Previous")
                Keys.onReturnPressed: panel.press("prev")
                onClicked: panel.press("prev")
            }
            PwButton {
                objectName: "btnReplayPause"
                round: true
                icon: panel.st("pauseActive", false) ? "Icon/Play" : ""
                text: panel.st("pauseActive", false) ? "" : "II"
                face: Theme.gold
                faceDeep: Theme.goldDeep
                width: 68
                height: 70
                enabled: panel.st("pauseUsable", false)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: panel.st("autoPlay", false) ? panel.tr("TXT_PAUSE", "Pause") : panel.tr("TXT_PLAY", "Play")
                Keys.onReturnPressed: panel.press("pause")
                onClicked: panel.press("pause")
            }
            PwButton {
                objectName: "btnReplayNext"
                round: true
                icon: "Icon/Redo"
                face: Theme.purple
                faceDeep: Theme.purpleDeep
                width: 68
                height: 70
                enabled: panel.st("nextEnabled", false)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: panel.tr("TXT_NEXT", "Next")
                Keys.onReturnPressed: panel.press("next")
                onClicked: panel.press("next")
            }
            PwButton {
                objectName: "btnReplayAgain"
                text: panel.tr("TXT_REPLAY", "Replay")
                fontSize: 18
                face: Theme.green
                faceDeep: Theme.greenDeep
                width: 130
                height: 70
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: panel.tr("TXT_REPLAY_FROM_START", "Replay from the start")
                Keys.onReturnPressed: panel.press("replay")
                onClicked: panel.press("replay")
            }
        }

        Text {
            visible: panel.st("problem", "") !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            y: boardArea.y + boardArea.height / 2
            text: panel.st("problem", "")
            color: Theme.red
            font.family: Theme.font
            font.pixelSize: 18
            font.bold: true
            style: Text.Outline
            styleColor: "#000000"
        }

        // The game's result panel at the end of the replay.
        Item {
            id: resultPanel
            objectName: "replayResult"
            readonly property string kind: panel.st("result", "")
            anchors.fill: parent
            visible: kind !== ""
            readonly property bool keepsFocus: visible
            onVisibleChanged: {
                if (visible)
                    resultReplay.forceActiveFocus();
                else if (Focus.within(Window.activeFocusItem, resultPanel))
                    Focus.soon(panel.focusFirst);
            }
            Rectangle {
                anchors.fill: parent
                color: "#000000"
                opacity: 0.55
                MouseArea { anchors.fill: parent; Accessible.ignored: true }  // holds presses off the replay
            }
            PwPanel {
                width: 420
                height: 330
                anchors.centerIn: parent
                Accessible.role: Accessible.Dialog
                Accessible.name: resultTitle.text
                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 24
                    spacing: 14
                    Text {
                        id: resultTitle
                        objectName: "replayResultTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: resultPanel.kind === "win" ? panel.tr("TXT_VICTORY", "VICTORY") : resultPanel.kind === "draw" ? panel.tr("TXT_DRAW_TITLE", "DRAW") : panel.tr("TXT_DEFEAT", "DEFEAT")
                        color: resultPanel.kind === "win" ? Theme.gold : resultPanel.kind === "draw" ? Theme.blue : Theme.red
                        font.family: Theme.font
                        font.pixelSize: 44
                        font.bold: true
                        style: Text.Outline
                        styleColor: "#60000000"
                    }
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 84
                        height: 84
                        source: (panel.st("playerLeft", ({}))).avatar || ""
                        sourceSize.width: 168
                        fillMode: Image.PreserveAspectCrop
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 36
                        Text {
                            text: panel.tr("TXT_GOLD", "Gold") + " " + panel.st("txtGold", "")
                            color: Theme.gold
                            font.family: Theme.font
                            font.pixelSize: 24
                            font.bold: true
                        }
                        Text {
                            objectName: "replayResultElo"
                            text: panel.tr("TXT_ELO", "Elo") + " " + panel.st("txtElo", "")
                            color: Theme.text
                            font.family: Theme.font
                            font.pixelSize: 24
                            font.bold: true
                        }
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 16
                        PwButton {
                            id: resultReplay
                            objectName: "btnResultReplay"
                            text: panel.tr("TXT_REPLAY", "Replay")
                            fontSize: 18
                            width: 150
                            height: 58
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: panel.tr("TXT_REPLAY_FROM_START", "Replay from the start")
                            Keys.onReturnPressed: panel.press("replay")
                            onClicked: panel.press("replay")
                        }
                        PwButton {
                            objectName: "btnResultClose"
                            text: panel.tr("TXT_CLOSE", "Close")
                            fontSize: 18
                            face: Theme.blue
                            faceDeep: Theme.blueDeep
                            width: 150
                            height: 58
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: panel.tr("TXT_BACK_TO_LIST", "Back to the list")
                            Keys.onReturnPressed: panel.press("closeReplay")
                            onClicked: panel.press("closeReplay")
                        }
                    }
                }
            }
        }
    }

    FileDialog {
        id: saveDialog
        property bool all: false
        title: all ? panel.tr("TXT_EXPORT_ALL_GAMES", "Export all games") : panel.tr("TXT_EXPORT_THIS_GAME", "Export this game")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pgn"
        nameFilters: [panel.tr("TXT_PGN_FILES", "PGN files") + " (*.pgn)", panel.tr("TXT_ALL_FILES", "All files") + " (*)"]
        currentFolder: panel.member("exportFolder", "")
        onAccepted: panel.call(all ? "exportAll" : "exportGame", selectedFile)
    }

    PwPopup {
        objectName: "popHistoryNotice"
        z: 100
        title: panel.tr("TXT_EXPORT_PGN", panel.st("noticeTitle", ""))
        message: {
            const key = panel.st("noticeKey", "");
            let text = key ? panel.tr(key, panel.st("noticeText", "")) : panel.st("noticeText", "");
            const args = panel.st("noticeArgs", []);
            for (let i = 0; i < args.length; ++i)
                text = text.replace("%" + (i + 1), args[i]);
            return text;
        }
        shown: panel.st("noticeShown", false)
        onAccepted: panel.press("closeNotice")
    }
}
