pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// A board drawn with a set of skins: the board picture and a piece set placed on it. Shared by
// the skin previews and any screen that shows a board with a record's skins.
Item {
    id: skinned

    property string board: ""          // board picture path, e.g. Skin/BoardGameplay/img_BoardB1
    property int pieceSet: 0           // piece folder number under Skin/Chess/
    property bool large: false         // frames that need the large piece layout
    // 64 letters, a8 first (rank 8 to rank 1, files a to h); upper case white, "." empty.
    property string placement: "rnbqkbnrpppppppp................................PPPPPPPPRNBQKBNR"

    readonly property var names: ({ "p": "Pawn", "n": "Knight", "b": "Bishop", "r": "Rook", "q": "Queen", "k": "King" })

    Accessible.role: Accessible.Graphic
    Accessible.name: Loc.t.TXT_BOARD || "Board"

    Image {
        anchors.fill: parent
        source: skinned.board !== "" ? "image://pawnwick/" + skinned.board : ""
        sourceSize.width: 512
        sourceSize.height: 512
        smooth: true
    }

    Grid {
        anchors.fill: parent
        columns: 8
        Repeater {
            model: 64
            Item {
                id: cell
                required property int index
                readonly property string letter: skinned.placement.charAt(index)
                width: skinned.width / 8
                height: skinned.height / 8
                Image {
                    visible: cell.letter !== "." && cell.letter !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: skinned.large ? 0 : parent.height * 0.06
                    width: parent.width * (skinned.large ? 1.0 : 0.86)
                    height: width
                    source: visible ? "image://pawnwick/Skin/Chess/" + skinned.pieceSet + "/"
                                      + (cell.letter === cell.letter.toUpperCase() ? "W" : "B")
                                      + skinned.names[cell.letter.toLowerCase()] : ""
                    sourceSize.width: 96
                    sourceSize.height: 96
                }
            }
        }
    }
}
