pragma ComponentBehavior: Bound

import QtQuick
import Pawnwick

// The board: its picture under the cell layer (marks, hints, labels, the pointer) and the piece
// layer (pieces, sliding copies, castling flashes, the king effect), each fitted to the board
// skin as the model says, and the promotion choice.
Item {
    id: boardArea
    objectName: "board"
    // The board's view model (cells, pieces, slides, pointer and promotion calls).
    property var boardModel: null
    property string boardImage: ""
    property bool kingEffect: false
    property int kingEffectCell: -1
    property real side: 520
    width: side
    height: side

    // Keys go to the board's keyboard controller; what it leaves (Escape with nothing picked)
    // goes on to the window, where it acts as Back.
    Keys.onPressed: (event) => {
        event.accepted = boardArea.boardModel ? boardArea.boardModel.key(event.key, event.text) : false;
    }
    Accessible.role: Accessible.Table
    Accessible.name: Loc.t.TXT_BOARD

    function pic(path) {
        return path ? "image://pawnwick/" + path : "";
    }

    // The model lays its cells out on the drawn board; Replay brings a new model to the same
    // view, so every model is told, not only the first.
    function fit() {
        if (boardArea.boardModel)
            boardArea.boardModel.setBoardSize(width, height);
    }
    Component.onCompleted: fit()
    onWidthChanged: fit()
    onHeightChanged: fit()
    onBoardModelChanged: fit()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -8
        anchors.bottomMargin: -8 - Math.max(0, tilesLayer.y + tilesLayer.height * (tilesLayer.yScale - 1))
        radius: 12
        color: "#2a1d12"
        border.color: "#8a6a3a"
        border.width: 3
    }

    readonly property real cw: boardArea.boardModel ? boardArea.boardModel.cellWidth : 65
    readonly property real ch: boardArea.boardModel ? boardArea.boardModel.cellHeight : 65

    // The cell layer with the board picture under it and the piece layer above, each moved
    // and stretched as the model fits them to the board skin.
    Item {
        id: tilesLayer
        objectName: "tilesLayer"
        readonly property real yScale: boardArea.boardModel ? boardArea.boardModel.tilesScaleY : 1
        width: boardArea.width
        height: boardArea.height
        y: boardArea.boardModel ? boardArea.boardModel.tilesOffsetY : 0
        transform: Scale { yScale: tilesLayer.yScale }

        Image {
            anchors.fill: parent
            source: boardArea.boardImage
            sourceSize.width: boardArea.side
            sourceSize.height: boardArea.side
        }
        // Cells: last-move marks, capture tints, hints, check marker.
        Repeater {
            model: boardArea.boardModel ? boardArea.boardModel.cells : null
            delegate: Item {
                id: cellItem
                required property int cellIndex
                required property real centerX
                required property real centerY
                required property bool hint
                required property string hintSprite
                required property string tint
                required property bool check
                required property bool lastMoveAlly
                required property bool lastMoveEnemy
                // Counts plays: each change plays the ripple once.
                required property int animationPlays
                required property string animation
                required property string square
                required property string pieceName
                Accessible.role: Accessible.Cell
                Accessible.name: pieceName
                                 ? String(Loc.t.TXT_PIECE_ON_SQUARE).replace("{0}", Loc.t[pieceName]).replace("{1}", square)
                                 : String(Loc.t.TXT_EMPTY_SQUARE).replace("{0}", square)
                objectName: "cell" + cellIndex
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
                    objectName: "ripple"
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
                onAnimationPlaysChanged: rippleAnim.restart()
            }
        }

        // File letters along the bottom edge and rank digits along the left edge, turned with
        // the board so that they name the squares the player sees.
        Repeater {
            model: boardArea.boardModel ? boardArea.boardModel.fileLabels : []
            delegate: Text {
                required property int index
                required property string modelData
                objectName: "fileLabel" + index
                x: (index + 1) * boardArea.cw - width - 3
                y: boardArea.height - height - 1
                z: 2
                text: modelData
                color: "#c0000000"
                font.family: Theme.font
                font.pixelSize: 13
                font.bold: true
            }
        }
        Repeater {
            model: boardArea.boardModel ? boardArea.boardModel.rankLabels : []
            delegate: Text {
                required property int index
                required property string modelData
                objectName: "rankLabel" + index
                x: 3
                y: (7 - index) * boardArea.ch + 1
                z: 2
                text: modelData
                color: "#c0000000"
                font.family: Theme.font
                font.pixelSize: 13
                font.bold: true
            }
        }

        // The keyboard cursor.
        Rectangle {
            objectName: "boardCursor"
            readonly property int cell: boardArea.boardModel ? boardArea.boardModel.cursorCell : 12
            visible: boardArea.boardModel !== null && boardArea.boardModel.cursorShown && boardArea.activeFocus
            z: 9
            x: (cell % 8) * boardArea.cw
            y: (7 - Math.floor(cell / 8)) * boardArea.ch
            width: boardArea.cw
            height: boardArea.ch
            color: "transparent"
            border.color: Theme.gold
            border.width: 4
            radius: 4
        }

        MouseArea {
            anchors.fill: parent
            z: 20
            Accessible.ignored: true
            onPressed: (mouse) => { if (boardArea.boardModel) boardArea.boardModel.press(mouse.x, mouse.y, 1) }
            onPositionChanged: (mouse) => { if (boardArea.boardModel && pressed) boardArea.boardModel.drag(mouse.x, mouse.y) }
            onReleased: (mouse) => { if (boardArea.boardModel) boardArea.boardModel.release(mouse.x, mouse.y) }
        }

    }

    Item {
        id: piecesLayer
        objectName: "piecesLayer"
        readonly property real yScale: boardArea.boardModel ? boardArea.boardModel.piecesScaleY : 1
        width: boardArea.width
        height: boardArea.height
        y: boardArea.boardModel ? boardArea.boardModel.piecesOffsetY : 0
        transform: Scale { yScale: piecesLayer.yScale }

        // Pieces.
        Repeater {
            model: boardArea.boardModel ? boardArea.boardModel.pieces : null
            delegate: Image {
                id: pieceItem
                required property int index
                required property bool active
                required property string sprite
                required property real centerX
                required property real centerY
                required property real pieceScale
                required property bool selected
                required property bool dragging
                // Counts plays: each change plays the halo once.
                required property int promoteEffectPlays
                objectName: "piece" + index
                visible: active
                width: boardArea.cw * 0.9
                height: boardArea.ch * 0.9
                x: centerX - width / 2
                y: centerY - height / 2
                z: dragging ? 10 : 1
                source: boardArea.pic(sprite)
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
                scale: pieceScale * (dragging ? 1.15 : 1)
                Rectangle {
                    id: halo
                    objectName: "promoteHalo"
                    anchors.centerIn: parent
                    width: parent.width * 1.2
                    height: width
                    radius: width / 2
                    color: "#99ffc93c"
                    opacity: 0
                    z: -1
                    SequentialAnimation {
                        id: haloAnim
                        NumberAnimation { target: halo; property: "opacity"; from: 0; to: 1; duration: 150 }
                        NumberAnimation { target: halo; property: "opacity"; to: 0; duration: 850 }
                    }
                }
                onPromoteEffectPlaysChanged: haloAnim.restart()
            }
        }

        // The sliding copies of moving pieces.
        Repeater {
            model: boardArea.boardModel ? boardArea.boardModel.slides : null
            delegate: Image {
                required property string sprite
                required property real centerX
                required property real centerY
                width: boardArea.cw * 0.9
                height: boardArea.ch * 0.9
                x: centerX - width / 2
                y: centerY - height / 2
                z: 5
                source: boardArea.pic(sprite)
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
            }
        }

        // Castling: a flash on the king's and the rook's new cells while the model shows it.
        Repeater {
            model: boardArea.boardModel ? boardArea.boardModel.castlingEffectCells : []
            delegate: Rectangle {
                id: castlingFlash
                required property int modelData
                objectName: "castlingEffect" + modelData
                x: (modelData % 8) * boardArea.cw
                y: (7 - Math.floor(modelData / 8)) * boardArea.ch
                z: 7
                width: boardArea.cw
                height: boardArea.ch
                radius: 8
                color: "#40ffc93c"
                border.color: Theme.gold
                border.width: 3
                SequentialAnimation on opacity {
                    loops: Animation.Infinite
                    NumberAnimation { from: 1; to: 0.35; duration: 375 }
                    NumberAnimation { from: 0.35; to: 1; duration: 375 }
                }
            }
        }

        // The king effect at the end of a game.
        Item {
            id: kingEffect
            objectName: "kingEffect"
            visible: boardArea.kingEffect
            z: 8
            readonly property int cell: boardArea.kingEffectCell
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
            // The king itself, beating in the light.
            Image {
                objectName: "kingEffectPicture"
                anchors.centerIn: parent
                width: boardArea.cw * 1.1
                height: boardArea.ch * 1.1
                source: kingEffect.visible && boardArea.boardModel
                        ? boardArea.pic(boardArea.boardModel.spriteAt(kingEffect.cell)) : ""
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
                SequentialAnimation on scale {
                    running: kingEffect.visible
                    loops: Animation.Infinite
                    NumberAnimation { from: 0.8; to: 1.2; duration: 500 }
                    NumberAnimation { from: 1.2; to: 0.8; duration: 500 }
                }
            }
        }

    }

    // The move box, opened by typing a letter or digit.
    Rectangle {
        objectName: "moveBox"
        visible: boardArea.boardModel !== null && boardArea.boardModel.moveBoxOpen
        z: 25
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: Math.min(parent.width - 24, 420)
        height: moveColumn.height + 20
        radius: 12
        color: Theme.panel
        border.color: Theme.gold
        border.width: 2
        Accessible.role: Accessible.EditableText
        Accessible.name: Loc.t.TXT_MOVE_BOX
        Accessible.description: boardArea.boardModel && boardArea.boardModel.moveMessage
                                ? Loc.t[boardArea.boardModel.moveMessage] : ""
        Column {
            id: moveColumn
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 4
            Text {
                objectName: "moveBoxText"
                width: parent.width
                text: Loc.t.TXT_MOVE_BOX + ": " + (boardArea.boardModel ? boardArea.boardModel.moveBoxText : "") + "\u258f"
                color: "#ffffff"
                font.pixelSize: 26
                font.bold: true
            }
            Text {
                objectName: "moveBoxMessage"
                width: parent.width
                visible: text !== ""
                text: boardArea.boardModel && boardArea.boardModel.moveMessage ? Loc.t[boardArea.boardModel.moveMessage] : ""
                color: Theme.red
                font.pixelSize: 20
                wrapMode: Text.WordWrap
            }
        }
    }

    // Promotion choice, in the player's colour.
    Rectangle {
        objectName: "promotionPanel"
        visible: boardArea.boardModel ? boardArea.boardModel.promotionVisible : false
        z: 30
        anchors.centerIn: parent
        width: 360
        height: 130
        radius: 18
        color: Theme.panel
        border.color: Theme.gold
        border.width: 3
        MouseArea { anchors.fill: parent; Accessible.ignored: true }  // holds presses off the screen below
        Row {
            anchors.centerIn: parent
            spacing: 12
            Repeater {
                // Knight, bishop, rook, queen with their PieceType codes.
                model: [{ type: 2, index: 1 }, { type: 1, index: 2 }, { type: 3, index: 3 }, { type: 4, index: 4 }]
                delegate: Rectangle {
                    id: promoButton
                    required property var modelData
                    required property int index
                    readonly property string pieceKey: "TXT_" + (boardArea.boardModel && boardArea.boardModel.playerIsBlack ? "BLACK_" : "WHITE_")
                                                       + ["KNIGHT", "BISHOP", "ROOK", "QUEEN"][index]
                    objectName: "btnPromote" + modelData.type
                    Accessible.role: Accessible.Button
                    Accessible.name: String(Loc.t.TXT_PROMOTE_TO).replace("{0}", Loc.t[pieceKey])
                    Accessible.onPressAction: boardArea.boardModel.promote(promoButton.modelData.type)
                    width: 76
                    height: 96
                    radius: 12
                    readonly property bool chosen: boardArea.boardModel !== null && boardArea.boardModel.promotionChoice === index
                    color: Theme.panelTop
                    border.color: chosen ? Theme.gold : Theme.panelEdge
                    border.width: chosen ? 4 : 2
                    Image {
                        anchors.centerIn: parent
                        width: 64
                        height: 80
                        fillMode: Image.PreserveAspectFit
                        sourceSize.height: 128
                        source: boardArea.boardModel && boardArea.boardModel.promotionSprites.length > promoButton.modelData.index
                                ? boardArea.pic(boardArea.boardModel.promotionSprites[promoButton.modelData.index]) : ""
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: boardArea.boardModel.promote(promoButton.modelData.type)
                    }
                }
            }
        }
    }
}
