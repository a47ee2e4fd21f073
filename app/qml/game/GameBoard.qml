pragma ComponentBehavior: Bound

import QtQuick
import Pawnwick

// The board: its picture, the cells' marks and hints, the pieces, the sliding copies of moving
// pieces, the king effect at the end of a game, the pointer, and the promotion choice.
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

    Component.onCompleted: if (boardArea.boardModel) boardArea.boardModel.setBoardSize(width, height)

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
        source: boardArea.boardImage
        sourceSize.width: boardArea.side
        sourceSize.height: boardArea.side
    }

    readonly property real cw: boardArea.boardModel ? boardArea.boardModel.cellWidth : 65
    readonly property real ch: boardArea.boardModel ? boardArea.boardModel.cellHeight : 65

    // Cells: last-move marks, capture tints, hints, check marker.
    Repeater {
        model: boardArea.boardModel ? boardArea.boardModel.cells : null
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
            required property string square
            required property string pieceName
            Accessible.role: Accessible.Cell
            Accessible.name: pieceName
                             ? String(Loc.t.TXT_PIECE_ON_SQUARE).replace("{0}", Loc.t[pieceName]).replace("{1}", square)
                             : String(Loc.t.TXT_EMPTY_SQUARE).replace("{0}", square)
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
        model: boardArea.boardModel ? boardArea.boardModel.pieces : null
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
            source: boardArea.pic(sprite)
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

    // The king effect at the end of a game.
    Item {
        id: kingEffect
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

    MouseArea {
        anchors.fill: parent
        z: 20
        Accessible.ignored: true
        onPressed: (mouse) => { if (boardArea.boardModel) boardArea.boardModel.press(mouse.x, mouse.y, 1) }
        onPositionChanged: (mouse) => { if (boardArea.boardModel && pressed) boardArea.boardModel.drag(mouse.x, mouse.y) }
        onReleased: (mouse) => { if (boardArea.boardModel) boardArea.boardModel.release(mouse.x, mouse.y) }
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
