import QtQuick

// Top bar of the menus: avatar, name and Elo on the left, gold on the right.
Item {
    id: bar

    property string playerName: ""
    property string eloText: ""
    property string gold: ""
    property string avatar: "image://pawnwick/Avatar/Player"

    height: 96

    PwPanel {
        anchors.fill: parent
        anchors.margins: 10
        radius: 24
    }

    Image {
        id: avatarImage
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        height: 64
        source: bar.avatar
        sourceSize.width: 128
        sourceSize.height: 128
    }

    Column {
        anchors.left: avatarImage.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        Text {
            text: bar.playerName
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 22
            font.bold: true
        }
        Text {
            text: bar.eloText
            color: Theme.textDim
            font.family: Theme.font
            font.pixelSize: 16
        }
    }

    Rectangle {
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        width: goldRow.width + 28
        height: 44
        radius: 22
        color: "#15183a"
        border.color: Theme.goldDeep
        border.width: 2
        Row {
            id: goldRow
            anchors.centerIn: parent
            spacing: 8
            Image {
                source: "image://pawnwick/Icon/Gold"
                sourceSize.width: 64
                sourceSize.height: 64
                width: 30
                height: 30
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: bar.gold
                color: Theme.gold
                font.family: Theme.font
                font.pixelSize: 20
                font.bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
