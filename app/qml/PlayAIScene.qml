pragma ComponentBehavior: Bound

import QtQuick
import Pawnwick

// The game scene: the computer's panel, the board, the player's panel, the move log and the
// controls, with the popups of a game. Everything shown comes from the scene's view
// (`Shell.scene`): `view.board` is the board's model, `view.s` the match's state.
Item {
    id: scene
    objectName: "PlayAIScene"

    property QtObject view: Shell.scene
    readonly property var s: scene.member("s", ({}))
    readonly property var boardModel: scene.member("board", null)
    readonly property real boardSide: 520
    // The layout is drawn for the design canvas; a wider or taller window centres it.
    readonly property real stageX: (width - Theme.designWidth) / 2
    readonly property real stageY: Math.max(0, (height - Theme.designHeight) / 2)

    function st(key, fallback) {
        return (s && s[key] !== undefined) ? s[key] : fallback;
    }
    // Members of the view, which is a C++ object the scene builds (its type is not known to
    // the QML tooling).
    function member(name, fallback) {
        const v = scene.view;
        return v ? v[name] : fallback;
    }
    function press(name) {
        const pressButton = scene.member("press", null);
        if (pressButton)
            pressButton(name);
    }
    function pic(path) {
        return path ? "image://pawnwick/" + path : "";
    }

    // Unattended runs ask for pictures of the scene.
    Connections {
        target: scene.view
        ignoreUnknownSignals: true
        function onScreenshotRequested(file, last) {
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
        source: scene.st("background", "")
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
        round: true
        icon: "Icon/Flag"
        face: Theme.red
        faceDeep: Theme.redDeep
        width: 56
        height: 58
        x: scene.stageX + 14
        y: scene.stageY + 10
        enabled: !scene.st("gameOver", false)
        onClicked: scene.press("quit")
    }
    Image {
        anchors.right: modeTitle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: modeTitle.verticalCenter
        width: 40
        height: 40
        source: scene.st("modeIcon", "")
        sourceSize.width: 80
    }
    Text {
        id: modeTitle
        anchors.horizontalCenter: parent.horizontalCenter
        y: scene.stageY + 20
        text: scene.st("modeTitle", "")
        color: Theme.gold
        font.family: Theme.font
        font.pixelSize: 30
        font.bold: true
        style: Text.Outline
        styleColor: "#40000000"
    }
    PwButton {
        objectName: "btnSetting"
        round: true
        icon: "Icon/Setting"
        face: Theme.blue
        faceDeep: Theme.blueDeep
        width: 56
        height: 58
        x: scene.stageX + Theme.designWidth - width - 14
        y: scene.stageY + 10
        onClicked: scene.press("setting")
    }

    // Shown while the computer's engine is being started again.
    Rectangle {
        objectName: "engineReconnecting"
        readonly property string notice: scene.st("engineReconnecting", "")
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
    component ClockRing: Canvas {
        id: ring
        property real fill: 1
        property color ringColor: "#22f862"
        property bool shown: false
        onFillChanged: requestPaint()
        onRingColorChanged: requestPaint()
        onShownChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            if (!shown)
                return;
            const r = width / 2 - 4;
            ctx.lineWidth = 7;
            ctx.strokeStyle = "#50000000";
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI);
            ctx.stroke();
            ctx.strokeStyle = ring.ringColor;
            ctx.lineCap = "round";
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2,
                    -Math.PI / 2 + 2 * Math.PI * Math.max(0, Math.min(1, fill)));
            ctx.stroke();
        }
    }

    component PlayerPanel: Item {
        id: panel
        property var info: ({})
        property var ringState: ({})
        property bool active: false
        property string totalTime: ""
        property string moveTime: ""
        property bool showMoveTime: false
        property string eatenButton: ""
        property bool listAbove: false
        signal buttonPressed(string name)
        width: 512
        height: 96

        PwPanel {
            anchors.fill: parent
        }
        Item {
            id: avatarBox
            x: 8
            y: 4
            width: 88
            height: 88
            Image {
                anchors.centerIn: parent
                width: 70
                height: 70
                source: panel.info.avatar || ""
                sourceSize.width: 140
                sourceSize.height: 140
                fillMode: Image.PreserveAspectCrop
                opacity: panel.active ? 1 : 0.55
            }
            ClockRing {
                anchors.fill: parent
                shown: panel.ringState.active || false
                fill: panel.ringState.fill !== undefined ? panel.ringState.fill : 1
                ringColor: panel.ringState.color || "#22f862"
            }
        }
        Column {
            x: 104
            y: 10
            spacing: 2
            Text {
                text: panel.info.name || ""
                color: panel.active ? "#eee3ba" : "#807a63"
                font.family: Theme.font
                font.pixelSize: 20
                font.bold: true
            }
            Text {
                text: panel.info.elo || ""
                color: Theme.textDim
                font.family: Theme.font
                font.pixelSize: 15
            }
            Item {
                objectName: panel.eatenButton
                width: Math.max(capturedRow.width, 160)
                height: 30
                Row {
                    id: capturedRow
                    spacing: 6
                    Repeater {
                        model: panel.info.captured || []
                        delegate: Row {
                            id: capturedItem
                            required property var modelData
                            spacing: 1
                            visible: modelData.count !== "0"
                            Image {
                                width: 24
                                height: 28
                                source: capturedItem.modelData.sprite
                                sourceSize.height: 56
                                fillMode: Image.PreserveAspectFit
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "x" + capturedItem.modelData.count
                                color: Theme.text
                                font.family: Theme.font
                                font.pixelSize: 14
                            }
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: panel.buttonPressed(panel.eatenButton)
                }
            }
        }
        // The full list of captured pieces, opened for a few seconds by a press on the row.
        Rectangle {
            objectName: panel.eatenButton + "List"
            visible: panel.info.eatenOpen || false
            z: 50
            x: 100
            y: panel.listAbove ? -height + 4 : panel.height - 4
            width: eatenList.width + 20
            height: 50
            radius: 12
            color: Theme.panelTop
            border.color: Theme.gold
            border.width: 2
            Row {
                id: eatenList
                anchors.centerIn: parent
                spacing: 10
                Repeater {
                    model: panel.info.captured || []
                    delegate: Row {
                        id: listItem
                        required property var modelData
                        spacing: 2
                        Image {
                            width: 26
                            height: 32
                            source: listItem.modelData.sprite
                            sourceSize.height: 64
                            fillMode: Image.PreserveAspectFit
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: listItem.modelData.count
                            color: Theme.text
                            font.family: Theme.font
                            font.pixelSize: 16
                            font.bold: true
                        }
                    }
                }
            }
        }
        Column {
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Rectangle {
                anchors.right: parent.right
                width: 108
                height: 40
                radius: 10
                color: panel.active ? "#3a3f78" : "#22264a"
                border.color: panel.active ? Theme.gold : Theme.panelEdge
                border.width: 2
                Text {
                    anchors.centerIn: parent
                    text: panel.totalTime
                    color: panel.active ? "#eee3ba" : "#807a63"
                    font.family: Theme.font
                    font.pixelSize: panel.totalTime.length > 7 ? 17 : 22
                    font.bold: true
                }
            }
            Text {
                anchors.right: parent.right
                visible: panel.showMoveTime
                text: panel.moveTime
                color: panel.active ? "#eee3ba" : "#807a63"
                font.family: Theme.font
                font.pixelSize: 15
            }
        }
    }

    PlayerPanel {
        id: computerPanel
        objectName: "computerPanel"
        x: scene.stageX + 14
        y: scene.stageY + 78
        info: scene.st("computer", ({}))
        ringState: scene.st("ringCom", ({}))
        active: !scene.st("playerTurn", true)
        totalTime: scene.st("txtTime2", "")
        moveTime: scene.st("txtMoveTime2", "")
        showMoveTime: scene.st("showMoveTimes", false)
        eatenButton: "eatenCom"
        onButtonPressed: (name) => scene.press(name)
    }

    // ---- Board ---------------------------------------------------------------------------
    Item {
        id: boardArea
        objectName: "board"
        x: (parent.width - scene.boardSide) / 2
        y: scene.stageY + 182
        width: scene.boardSide
        height: scene.boardSide

        Component.onCompleted: if (scene.boardModel) scene.boardModel.setBoardSize(width, height)

        Rectangle {
            anchors.fill: parent
            anchors.margins: -8
            radius: 12
            color: "#2a1d12"
            border.color: "#8a6a3a"
            border.width: 3
        }
        Image {
            anchors.fill: parent
            source: scene.st("boardImage", "")
            sourceSize.width: scene.boardSide
            sourceSize.height: scene.boardSide
        }

        readonly property real cw: scene.boardModel ? scene.boardModel.cellWidth : 65
        readonly property real ch: scene.boardModel ? scene.boardModel.cellHeight : 65

        // Cells: last-move marks, capture tints, hints, check marker.
        Repeater {
            model: scene.boardModel ? scene.boardModel.cells : null
            delegate: Item {
                id: cellItem
                required property real centerX
                required property real centerY
                required property bool hint
                required property string hintSprite
                required property string tint
                required property bool check
                required property bool lastMoveAlly
                required property bool lastMoveEnemy
                required property bool animationPlays
                required property string animation
                x: centerX - width / 2
                y: centerY - height / 2
                width: boardArea.cw
                height: boardArea.ch
                Rectangle {
                    anchors.fill: parent
                    visible: cellItem.lastMoveAlly || cellItem.lastMoveEnemy
                    color: cellItem.lastMoveAlly ? "#66f4d35e" : "#6647a6ff"
                }
                Rectangle {
                    anchors.fill: parent
                    color: cellItem.tint
                }
                Rectangle {
                    anchors.fill: parent
                    visible: cellItem.check
                    color: "transparent"
                    border.color: Theme.red
                    border.width: 4
                    radius: 6
                    Rectangle {
                        anchors.fill: parent
                        color: Theme.red
                        opacity: 0.35
                        radius: 6
                    }
                }
                Rectangle {
                    anchors.centerIn: parent
                    visible: cellItem.hint
                    width: parent.width * 0.34
                    height: width
                    radius: width / 2
                    color: cellItem.hintSprite.indexOf("Red") >= 0 ? "#e0ff5a6a" : "#d047a6ff"
                    border.color: "#ffffff"
                    border.width: 2
                }
                Rectangle {
                    id: ripple
                    anchors.centerIn: parent
                    width: parent.width
                    height: width
                    radius: width / 2
                    color: "transparent"
                    border.color: cellItem.animation === "anim_Att" ? Theme.red : "#ffffff"
                    border.width: 3
                    opacity: 0
                    scale: 0.4
                    ParallelAnimation {
                        id: rippleAnim
                        NumberAnimation { target: ripple; property: "opacity"; from: 0.9; to: 0; duration: 420 }
                        NumberAnimation { target: ripple; property: "scale"; from: 0.4; to: 1.1; duration: 420 }
                    }
                }
                onAnimationPlaysChanged: if (animationPlays) rippleAnim.restart()
            }
        }

        // Pieces.
        Repeater {
            model: scene.boardModel ? scene.boardModel.pieces : null
            delegate: Image {
                id: pieceItem
                required property bool active
                required property string sprite
                required property real centerX
                required property real centerY
                required property real pieceScale
                required property bool selected
                required property bool dragging
                required property bool promoteEffectPlays
                visible: active
                width: boardArea.cw * 0.9
                height: boardArea.ch * 0.9
                x: centerX - width / 2
                y: centerY - height / 2
                z: dragging ? 10 : 1
                source: scene.pic(sprite)
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
                scale: pieceScale * (dragging ? 1.15 : 1)
                Rectangle {
                    anchors.centerIn: parent
                    visible: pieceItem.promoteEffectPlays
                    width: parent.width * 1.2
                    height: width
                    radius: width / 2
                    color: "#55ffc93c"
                    z: -1
                }
            }
        }

        // The sliding copies of moving pieces.
        Repeater {
            model: scene.boardModel ? scene.boardModel.slides : null
            delegate: Image {
                required property string sprite
                required property real centerX
                required property real centerY
                width: boardArea.cw * 0.9
                height: boardArea.ch * 0.9
                x: centerX - width / 2
                y: centerY - height / 2
                z: 5
                source: scene.pic(sprite)
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
            }
        }

        // The king effect at the end of a game.
        Item {
            id: kingEffect
            visible: scene.st("kingEffect", false)
            z: 8
            readonly property int cell: scene.st("kingEffectCell", -1)
            readonly property real cx: (cell % 8 + 0.5) * boardArea.cw
            readonly property real cy: (7 - Math.floor(cell / 8) + 0.5) * boardArea.ch
            x: cx - width / 2
            y: cy - height / 2
            width: boardArea.cw * 2.6
            height: width
            Image {
                anchors.fill: parent
                source: "image://pawnwick/Effect/Light"
                sourceSize.width: 256
                RotationAnimation on rotation {
                    running: kingEffect.visible
                    from: 0
                    to: 360
                    duration: 4000
                    loops: Animation.Infinite
                }
            }
            Image {
                anchors.centerIn: parent
                width: parent.width * 0.45
                height: width
                source: "image://pawnwick/Effect/Star"
                sourceSize.width: 128
                SequentialAnimation on scale {
                    running: kingEffect.visible
                    loops: Animation.Infinite
                    NumberAnimation { from: 0.8; to: 1.2; duration: 500 }
                    NumberAnimation { from: 1.2; to: 0.8; duration: 500 }
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            z: 20
            onPressed: (mouse) => { if (scene.boardModel) scene.boardModel.press(mouse.x, mouse.y, 1) }
            onPositionChanged: (mouse) => { if (scene.boardModel && pressed) scene.boardModel.drag(mouse.x, mouse.y) }
            onReleased: (mouse) => { if (scene.boardModel) scene.boardModel.release(mouse.x, mouse.y) }
        }

        // Promotion choice, in the player's colour.
        Rectangle {
            objectName: "promotionPanel"
            visible: scene.boardModel ? scene.boardModel.promotionVisible : false
            z: 30
            anchors.centerIn: parent
            width: 360
            height: 130
            radius: 18
            color: Theme.panel
            border.color: Theme.gold
            border.width: 3
            MouseArea { anchors.fill: parent }
            Row {
                anchors.centerIn: parent
                spacing: 12
                Repeater {
                    // Knight, bishop, rook, queen with their PieceType codes.
                    model: [{ type: 2, index: 1 }, { type: 1, index: 2 }, { type: 3, index: 3 }, { type: 4, index: 4 }]
                    delegate: Rectangle {
                        id: promoButton
                        required property var modelData
                        objectName: "btnPromote" + modelData.type
                        width: 76
                        height: 96
                        radius: 12
                        color: Theme.panelTop
                        border.color: Theme.panelEdge
                        border.width: 2
                        Image {
                            anchors.centerIn: parent
                            width: 64
                            height: 80
                            fillMode: Image.PreserveAspectFit
                            sourceSize.height: 128
                            source: scene.boardModel && scene.boardModel.promotionSprites.length > promoButton.modelData.index
                                    ? scene.pic(scene.boardModel.promotionSprites[promoButton.modelData.index]) : ""
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: scene.boardModel.promote(promoButton.modelData.type)
                        }
                    }
                }
            }
        }
    }

    // The captured pieces flying to their panel.
    Repeater {
        model: scene.st("flights", [])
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
        info: scene.st("player", ({}))
        ringState: scene.st("ringPlayer", ({}))
        active: scene.st("playerTurn", true)
        totalTime: scene.st("txtTime1", "")
        moveTime: scene.st("txtMoveTime1", "")
        showMoveTime: scene.st("showMoveTimes", false)
        eatenButton: "eatenPlayer"
        listAbove: true
        onButtonPressed: (name) => scene.press(name)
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
                columns: 2
                columnSpacing: 8
                rowSpacing: 2
                Repeater {
                    model: scene.st("log", [])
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
        visible: scene.st("panelControll", true)
        PwButton {
            objectName: "btnUndo"
            round: true
            icon: "Icon/Undo"
            face: Theme.purple
            faceDeep: Theme.purpleDeep
            width: 72
            height: 74
            onClicked: scene.press("undo")
            Rectangle {
                visible: scene.st("undoText", "") !== ""
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: -4
                width: 28
                height: 28
                radius: 14
                color: Theme.red
                Text {
                    anchors.centerIn: parent
                    text: scene.st("undoText", "")
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 15
                    font.bold: true
                }
            }
            Text {
                visible: scene.st("imageAddUndo", false)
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
            round: true
            icon: "Icon/Redo"
            face: Theme.purple
            faceDeep: Theme.purpleDeep
            width: 72
            height: 74
            onClicked: scene.press("forward")
        }
    }

    // ---- Popups --------------------------------------------------------------------------
    PwPopup {
        objectName: "settingPopup"
        z: 100
        title: "Options"
        message: "Sound and language are set in the main menu."
        okText: "Close"
        shown: scene.st("settingOpen", false)
        onAccepted: scene.press("closeSetting")
    }

    component ResultPanel: Item {
        id: result
        property string kind: ""
        property var panel: ({})
        property string notice: ""
        // Hidden under the level popup, whose rays would show the panel's text through.
        property bool covered: false
        signal buttonPressed(string name)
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
                text: result.kind === "win" ? "VICTORY" : result.kind === "draw" ? "DRAW" : "DEFEAT"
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
                source: result.panel.avatar || ""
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
                text: result.notice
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
                        text: result.panel.txtGold || ""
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
                        text: result.panel.txtELO || ""
                        color: Theme.text
                        font.family: Theme.font
                        font.pixelSize: 30
                        font.bold: true
                    }
                }
            }
            PwButton {
                objectName: "btnX2"
                visible: result.panel.x2Visible || false
                enabled: !(result.panel.x2Disabled || false)
                text: "x2 Reward"
                face: Theme.gold
                faceDeep: Theme.goldDeep
                width: 240
                height: 60
                anchors.horizontalCenter: parent.horizontalCenter
                y: 310
                onClicked: result.buttonPressed("x2")
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 384
                spacing: 20
                PwButton {
                    objectName: "btnMainMenu"
                    text: "Menu"
                    face: Theme.blue
                    faceDeep: Theme.blueDeep
                    width: 180
                    height: 60
                    onClicked: result.buttonPressed("mainMenu")
                }
                PwButton {
                    objectName: "btnRetry"
                    visible: !(result.panel.mainMenuCentred || false)
                    text: "Replay"
                    width: 180
                    height: 60
                    onClicked: result.buttonPressed("retry")
                }
            }
        }
    }

    ResultPanel {
        objectName: "resultPanel"
        kind: scene.st("result", "")
        panel: scene.st("resultPanel", ({}))
        notice: scene.st("engineFailure", "")
        covered: levelPopup.visible
        onButtonPressed: (name) => scene.press(name)
    }

    Item {
        id: levelPopup
        objectName: "levelPopup"
        readonly property var level: scene.st("levelUp", ({}))
        anchors.fill: parent
        visible: level.open || false
        z: 120
        Rectangle {
            anchors.fill: parent
            color: "#000000"
            opacity: 0.6
            MouseArea { anchors.fill: parent }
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
                running: levelPopup.visible && (levelPopup.level.turning || false)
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
                text: levelPopup.level.title || ""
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
                source: levelPopup.level.icon || ""
                sourceSize.width: 300
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: levelPopup.level.name || ""
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 30
                font.bold: true
            }
            PwButton {
                objectName: "levelPopupOk"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "OK"
                width: 180
                height: 60
                onClicked: scene.press("levelOk")
            }
        }
    }

    PwPopup {
        objectName: "ratePopup"
        z: 125
        title: "Enjoying Pawnwick?"
        message: "Three wins already! Tell others what you think of the game."
        okText: "Later"
        shown: scene.st("rateOpen", false)
        onAccepted: scene.press("rateLater")
    }

    PwPopup {
        objectName: "confirmPopup"
        z: 130
        title: scene.st("confirm", ({})).title || ""
        message: scene.st("confirm", ({})).content || ""
        shown: scene.st("confirm", ({})).open || false
        onAccepted: scene.press("confirmOk")
        cancelText: "Cancel"
        cancelName: "btnConfirmCancel"
        onCancelled: scene.press("confirmCancel")
    }

    PwPopup {
        objectName: "noticePopup"
        z: 140
        title: scene.st("notice", ({})).title || ""
        message: scene.st("notice", ({})).content || ""
        shown: scene.st("notice", ({})).open || false
        onAccepted: scene.press("noticeClose")
    }
}
