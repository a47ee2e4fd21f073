import QtQuick
import Pawnwick

// Stand-in for the game scene: the chosen mode, level and board, with the opening position.
Item {
    id: play
    objectName: "PlayPlaceholderScene"

    property var view: Shell.scene
    // The opening position, White at the bottom.
    readonly property var pieces: {
        const backRank = ["Rook", "Knight", "Bishop", "Queen", "King", "Bishop", "Knight", "Rook"];
        const set = play.view ? play.view.pieceSet : 0;
        let list = [];
        for (let col = 0; col < 8; ++col) {
            list.push({ set: set, name: "W" + backRank[col], row: 0, col: col });
            list.push({ set: set, name: "WPawn", row: 1, col: col });
            list.push({ set: set, name: "BPawn", row: 6, col: col });
            list.push({ set: set, name: "B" + backRank[col], row: 7, col: col });
        }
        return list;
    }

    Image {
        anchors.fill: parent
        source: "image://pawnwick/Skin/BackgroundGameplay/" + (play.view ? play.view.background : 0)
        sourceSize.width: 540
        sourceSize.height: 960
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
            sourceSize.width: 160
            sourceSize.height: 160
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
            sourceSize.width: 128
            sourceSize.height: 128
            width: 56
            height: 56
        }
    }

    Image {
        id: board
        source: "image://pawnwick/Skin/BoardGameplay/" + (play.view ? play.view.board : 0)
        sourceSize.width: 512
        sourceSize.height: 512
        width: parent.width - 24
        height: width
        anchors.horizontalCenter: parent.horizontalCenter
        y: 230

        Repeater {
            model: play.pieces
            delegate: Image {
                required property var modelData
                source: "image://pawnwick/Skin/Chess/" + modelData.set + "/" + modelData.name
                sourceSize.width: 128
                sourceSize.height: 128
                width: parent ? parent.width / 8 : 0
                height: width
                x: modelData.col * width
                y: (7 - modelData.row) * height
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
            sourceSize.width: 160
            sourceSize.height: 160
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
