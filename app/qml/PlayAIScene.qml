pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Pawnwick
import Pawnwick.Match

// The game scene: the computer's panel, the board, the player's panel, the move log and the
// controls, with the popups of a game. Everything shown comes from the scene's typed view
// (`Shell.scene`, a PlayAISceneView); the parts of the scene are in game/.
Item {
    id: scene
    objectName: "PlayAIScene"

    readonly property PlayAISceneView view: Shell.scene as PlayAISceneView
    // The layout is drawn for the design canvas; a wider or taller window centres it.
    readonly property real stageX: (width - Theme.designWidth) / 2
    readonly property real stageY: Math.max(0, (height - Theme.designHeight) / 2)

    // Unattended runs ask for pictures of the scene.
    Connections {
        target: scene.view
        function onScreenshotRequested(file: string, last: bool) {
            scene.grabToImage(function (result) {
                result.saveToFile(file);
                if (last)
                    Qt.quit();
            });
        }
    }

    // ---- Background ----------------------------------------------------------------------
    Image {
        anchors.fill: parent
        source: scene.view ? scene.view.background : ""
        sourceSize.width: 540
        sourceSize.height: 960
        fillMode: Image.PreserveAspectCrop
    }
    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.25
    }

    // ---- Top bar -------------------------------------------------------------------------
    PwButton {
        objectName: "btnSurrender"
        accessibleName: Loc.t.TXT_SURRENDER
        round: true
        icon: "Icon/Flag"
        face: Theme.red
        faceDeep: Theme.redDeep
        width: 56
        height: 58
        x: scene.stageX + 14
        y: scene.stageY + 10
        enabled: !(scene.view ? scene.view.gameOver : false)
        onClicked: { if (scene.view) scene.view.surrender(); }
    }
    ModeBadge {
        objectName: "modeDisplay"
        anchors.right: modeTitle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: modeTitle.verticalCenter
        width: 46
        height: 46
        display: scene.view ? scene.view.modeDisplay : null
    }
    Text {
        id: modeTitle
        anchors.horizontalCenter: parent.horizontalCenter
        y: scene.stageY + 20
        // The time mode by name: TXT_MODE_BASIC …
        text: scene.view ? (Loc.t["TXT_MODE_" + scene.view.modeTitle.toUpperCase()] || scene.view.modeTitle) : ""
        color: Theme.gold
        font.family: Theme.font
        font.pixelSize: 30
        font.bold: true
        style: Text.Outline
        styleColor: "#40000000"
    }
    PwButton {
        objectName: "btnSetting"
        accessibleName: Loc.t.TXT_SETTING
        round: true
        icon: "Icon/Setting"
        face: Theme.blue
        faceDeep: Theme.blueDeep
        width: 56
        height: 58
        x: scene.stageX + Theme.designWidth - width - 14
        y: scene.stageY + 10
        onClicked: { if (scene.view) scene.view.openSetting(); }
    }
    // Shown while the computer's engine is being started again.
    Rectangle {
        objectName: "engineReconnecting"
        readonly property string notice: scene.view ? scene.view.engineReconnecting : ""
        visible: notice !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        y: scene.stageY + 74
        z: 50
        width: reconnectingText.implicitWidth + 36
        height: 40
        radius: 20
        color: "#d0202a44"
        border.color: Theme.gold
        border.width: 2
        Text {
            id: reconnectingText
            anchors.centerIn: parent
            text: parent.notice
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 18
            font.bold: true
        }
    }

    // ---- Player panels -------------------------------------------------------------------
    PlayerPanel {
        id: computerPanel
        objectName: "computerPanel"
        translateName: true
        x: scene.stageX + 14
        y: scene.stageY + 78
        info: scene.view ? scene.view.computer : null
        showMoveTime: scene.view ? scene.view.showMoveTimes : false
        eatenButton: "eatenCom"
        onCapturedPressed: { if (scene.view) scene.view.showCaptured(true); }
    }

    // ---- Board ---------------------------------------------------------------------------
    GameBoard {
        id: boardArea
        x: (parent.width - side) / 2
        y: scene.stageY + 182
        boardModel: scene.view ? scene.view.board : null
        boardImage: scene.view ? scene.view.boardImage : ""
        kingEffect: scene.view ? scene.view.kingEffect : false
        kingEffectCell: scene.view ? scene.view.kingEffectCell : -1
        // The board holds the keyboard whenever no popup does.
        readonly property bool keysFree: scene.view !== null && !scene.view.settingOpen
                                         && !scene.view.confirm.open && !scene.view.notice.open
        onKeysFreeChanged: if (keysFree) forceActiveFocus()
        Component.onCompleted: if (keysFree) forceActiveFocus()
    }

    // The captured pieces flying to their panel.
    Repeater {
        model: scene.view ? scene.view.flights : []
        delegate: Image {
            id: flight
            required property var modelData
            readonly property int cell: modelData.cell
            readonly property real p: modelData.progress
            readonly property real sx: boardArea.x + (cell % 8 + 0.5) * boardArea.cw
            readonly property real sy: boardArea.y + (7 - Math.floor(cell / 8) + 0.5) * boardArea.ch
            readonly property real tx: modelData.toComputer ? computerPanel.x + 130 : playerPanel.x + 130
            readonly property real ty: modelData.toComputer ? computerPanel.y + 70 : playerPanel.y + 70
            width: 48
            height: 56
            z: 40
            x: sx + (tx - sx) * p - width / 2
            y: sy + (ty - sy) * p - height / 2
            scale: 1 - p
            source: modelData.sprite
            sourceSize.height: 112
            fillMode: Image.PreserveAspectFit
        }
    }
    PlayerPanel {
        id: playerPanel
        objectName: "playerPanel"
        x: scene.stageX + 14
        y: scene.stageY + 714
        info: scene.view ? scene.view.player : null
        showMoveTime: scene.view ? scene.view.showMoveTimes : false
        eatenButton: "eatenPlayer"
        listAbove: true
        onCapturedPressed: { if (scene.view) scene.view.showCaptured(false); }
    }

    // ---- Move log and controls ----------------------------------------------------------
    PwPanel {
        id: logPanel
        x: scene.stageX + 14
        y: scene.stageY + 818
        width: 340
        height: 128
        Flickable {
            anchors.fill: parent
            anchors.margins: 10
            clip: true
            contentHeight: logGrid.height
            Grid {
                id: logGrid
                objectName: "moveLog"
                Accessible.role: Accessible.List
                Accessible.name: Loc.t.TXT_MOVE_LOG
                columns: 2
                columnSpacing: 8
                rowSpacing: 2
                Repeater {
                    model: scene.view ? scene.view.log : []
                    delegate: Text {
                        required property string modelData
                        width: 156
                        text: modelData
                        textFormat: Text.RichText
                        font.family: Theme.font
                        font.pixelSize: 14
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
    Row {
        x: scene.stageX + 366
        y: scene.stageY + 836
        spacing: 12
        visible: scene.view ? scene.view.panelControll : true
        PwButton {
            objectName: "btnUndo"
            accessibleName: Loc.t.TXT_UNDO
            round: true
            icon: "Icon/Undo"
            face: Theme.purple
            faceDeep: Theme.purpleDeep
            width: 72
            height: 74
            onClicked: { if (scene.view) scene.view.undo(); }
            Rectangle {
                visible: (scene.view ? scene.view.undoText : "") !== ""
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: -4
                width: 28
                height: 28
                radius: 14
                color: Theme.red
                Text {
                    anchors.centerIn: parent
                    text: scene.view ? scene.view.undoText : ""
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 15
                    font.bold: true
                }
            }
            Text {
                visible: scene.view ? scene.view.imageAddUndo : false
                anchors.right: parent.right
                anchors.top: parent.top
                text: "+"
                color: Theme.gold
                font.pixelSize: 24
                font.bold: true
            }
        }
        PwButton {
            objectName: "btnForward"
            accessibleName: Loc.t.TXT_FORWARD
            round: true
            icon: "Icon/Redo"
            face: Theme.purple
            faceDeep: Theme.purpleDeep
            width: 72
            height: 74
            onClicked: { if (scene.view) scene.view.forward(); }
        }
    }
    // What a screen reader is told: the computer's move, a check, the result. The alert is
    // shown anew for each one, so the reader speaks it even when the words repeat.
    Item {
        id: announcer
        objectName: "announcer"
        property string said: ""
        width: 1
        height: 1
        visible: said !== ""
        Accessible.role: Accessible.AlertMessage
        Accessible.name: said
        // An announcement made while the scene was still loading.
        Component.onCompleted: said = scene.view ? scene.view.announcement : ""
        Connections {
            target: scene.view
            function onAnnounced(text: string) {
                announcer.said = "";
                announcer.said = text;
            }
        }
    }

    // ---- Popups --------------------------------------------------------------------------
    PwPopup {
        id: settingPopup
        objectName: "settingPopup"
        z: 100
        title: Loc.t.TXT_SETTING
        okText: Loc.t.TXT_CLOSE
        shown: scene.view ? scene.view.settingOpen : false
        readonly property var options: scene.view ? scene.view.options : null
        onShownChanged: if (shown && options) options.Show()
        onAccepted: { if (scene.view) scene.view.closeSetting(); }
        // Music, effects and vibration; the language is chosen in the main menu.
        Column {
            width: parent.width
            spacing: 10
            Repeater {
                model: [{ label: Loc.t.TXT_MUSIC, slider: "sliderMusic" }, { label: Loc.t.TXT_SOUND, slider: "sliderSound" }]
                delegate: Row {
                    id: optionRow
                    required property var modelData
                    readonly property var model: settingPopup.options ? settingPopup.options[modelData.slider] : null
                    spacing: 12
                    Text {
                        width: 150
                        anchors.verticalCenter: parent.verticalCenter
                        text: optionRow.modelData.label
                        color: Theme.text
                        font.family: Theme.font
                        font.pixelSize: 20
                    }
                    Slider {
                        objectName: "option_" + optionRow.modelData.slider
                        width: 220
                        from: 0
                        to: 4
                        stepSize: 1
                        snapMode: Slider.SnapAlways
                        value: optionRow.model ? optionRow.model.value : 0
                        Accessible.name: optionRow.modelData.label
                        onMoved: if (optionRow.model) optionRow.model.move(value)
                    }
                }
            }
            Row {
                spacing: 12
                Text {
                    width: 150
                    anchors.verticalCenter: parent.verticalCenter
                    text: Loc.t.TXT_VIBRATION
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 20
                }
                Switch {
                    objectName: "option_sliderVibration"
                    readonly property var model: settingPopup.options ? settingPopup.options.sliderVibration : null
                    checked: model ? model.value !== 0 : false
                    Accessible.name: Loc.t.TXT_VIBRATION
                    onToggled: if (model) model.move(checked ? 1 : 0)
                }
            }
        }
    }
    ResultPanel {
        objectName: "resultPanel"
        panel: scene.view ? scene.view.result : null
        covered: levelPopup.visible
        onDoubleRewardPressed: { if (scene.view) scene.view.doubleReward(); }
        onMainMenuPressed: { if (scene.view) scene.view.mainMenu(); }
        onRetryPressed: { if (scene.view) scene.view.retry(); }
    }

    LevelUpPopup {
        id: levelPopup
        level: scene.view ? scene.view.levelUp : null
        onOkPressed: { if (scene.view) scene.view.levelOk(); }
    }

    PwPopup {
        objectName: "confirmPopup"
        z: 130
        title: Loc.tr(scene.view ? scene.view.confirm.title : "", Loc.code)
        message: Loc.tr(scene.view ? scene.view.confirm.content : "", Loc.code)
        shown: scene.view ? scene.view.confirm.open : false
        onAccepted: { if (scene.view) scene.view.confirmOk(); }
        okText: Loc.t.TXT_OK
        cancelText: Loc.t.TXT_CANCEL
        cancelName: "btnConfirmCancel"
        onCancelled: { if (scene.view) scene.view.confirmCancel(); }
    }

    PwPopup {
        objectName: "noticePopup"
        z: 140
        title: Loc.tr(scene.view ? scene.view.notice.title : "", Loc.code)
        message: Loc.tr(scene.view ? scene.view.notice.content : "", Loc.code)
        shown: scene.view ? scene.view.notice.open : false
        onAccepted: { if (scene.view) scene.view.closeNotice(); }
    }
}
