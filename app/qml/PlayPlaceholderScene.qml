import QtQuick
import Pawnwick

// Stand-in for the game scene: the chosen mode, level and board, with the opening position.
Item {
    id: play
    objectName: "PlayPlaceholderScene"

    property var view: Shell.scene
    readonly property var backRank: ["Rook", "Knight", "Bishop", "Queen", "King", "Bishop", "Knight", "Rook"]

    Image {
        anchors.fill: parent
        source: "image://pawnwick/Skin/BackgroundGameplay/" + (play.view ? play.view.background : 0)
        sourceSize: Qt.size(540, 960)
        fillMode: Image.PreserveAspectCrop
    }

    PwButton {
        objectName: "btnBack"
        round: true
        icon: "Icon/Back"
        face: Theme.blue
        faceDeep: Theme.blueDeep
        width: 64
        height: 66
        x: 18
        y: 18
        onClicked: play.view.back()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 110
        spacing: 14
        Image {
            source: "image://pawnwick/Avatar/Com/" + (play.view ? play.view.level : 1)
            sourceSize: Qt.size(160, 160)
            width: 84
            height: 84
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: play.view ? play.view.comTitle : ""
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                text: play.view ? play.view.comElo : ""
                color: Theme.textDim
                font.family: Theme.font
                font.pixelSize: 16
            }
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "image://pawnwick/Icon/Mode/" + (play.view ? play.view.mode : 0)
            sourceSize: Qt.size(128, 128)
            width: 56
            height: 56
        }
    }

    Image {
        id: board
        source: "image://pawnwick/Skin/BoardGameplay/" + (play.view ? play.view.board : 0)
        sourceSize: Qt.size(512, 512)
        width: parent.width - 24
        height: width
        anchors.horizontalCenter: parent.horizontalCenter
        y: 230

        Repeater {
            model: 32
            delegate: Image {
                id: piece
                required property int index
                readonly property int row: index < 8 ? 0 : index < 16 ? 1 : index < 24 ? 6 : 7
                readonly property int col: index % 8
                readonly property string kind: row === 0 || row === 7 ? play.backRank[col] : "Pawn"
                readonly property string colour: row < 2 ? "W" : "B"
                source: "image://pawnwick/Skin/Chess/" + (play.view ? play.view.pieceSet : 0) + "/" + piece.colour + piece.kind
                sourceSize: Qt.size(128, 128)
                width: board.width / 8
                height: width
                x: piece.col * width
                y: (7 - piece.row) * height
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: board.bottom
        anchors.topMargin: 24
        spacing: 14
        Image {
            source: "image://pawnwick/Avatar/Player"
            sourceSize: Qt.size(160, 160)
            width: 84
            height: 84
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: play.view ? play.view.playerName : ""
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                text: play.view ? play.view.modeTitle : ""
                color: Theme.textDim
                font.family: Theme.font
                font.pixelSize: 16
            }
        }
    }
}
