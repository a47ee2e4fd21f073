pragma ComponentBehavior: Bound

import QtQuick
import Pawnwick
import Pawnwick.Match

// One side's panel: avatar with its clock ring, name, rating, the pieces it has taken (a press
// opens the full list for a few seconds) and its clocks.
Item {
    id: panel
    required property PlayerPanelView info
    property bool showMoveTime: false
    // The computer is named by its level, which follows the language; a player's name does not.
    property bool translateName: false
    // Object name of the captured-pieces row, which automation presses.
    property string eatenButton: ""
    property bool listAbove: false
    readonly property bool active: panel.info ? panel.info.active : false
    readonly property string totalTime: panel.info ? panel.info.totalTime : ""
    signal capturedPressed()
    width: 512
    height: 96

    PwPanel {
        anchors.fill: parent
    }
    Item {
        x: 8
        y: 4
        width: 88
        height: 88
        Image {
            anchors.centerIn: parent
            width: 70
            height: 70
            source: panel.info ? panel.info.avatar : ""
            sourceSize.width: 140
            sourceSize.height: 140
            fillMode: Image.PreserveAspectCrop
            opacity: panel.active ? 1 : 0.55
        }
        ClockRing {
            anchors.fill: parent
            shown: panel.info ? panel.info.ringActive : false
            fill: panel.info ? panel.info.ringFill : 1
            ringColor: panel.info ? panel.info.ringColor : "#22f862"
        }
    }
    Column {
        x: 104
        y: 10
        spacing: 2
        Text {
            text: panel.translateName ? Loc.tr(panel.info ? panel.info.name : "", Loc.code) : Loc.playerName(panel.info ? panel.info.name : "", Loc.code)
            color: panel.active ? "#eee3ba" : "#807a63"
            font.family: Theme.font
            font.pixelSize: 20
            font.bold: true
        }
        Text {
            text: panel.info ? panel.info.elo : ""
            color: Theme.textDim
            font.family: Theme.font
            font.pixelSize: 15
        }
        Item {
            objectName: panel.eatenButton
            Accessible.role: Accessible.Button
            Accessible.name: Loc.t.TXT_CAPTURED_PIECES
            width: Math.max(capturedRow.width, 160)
            height: 30
            Row {
                id: capturedRow
                spacing: 6
                Repeater {
                    model: panel.info ? panel.info.captured : []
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
                onClicked: panel.capturedPressed()
            }
        }
    }
    // The full list of captured pieces, opened for a few seconds by a press on the row.
    Rectangle {
        objectName: panel.eatenButton + "List"
        visible: panel.info ? panel.info.eatenOpen : false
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
                model: panel.info ? panel.info.captured : []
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
            text: panel.info ? panel.info.moveTime : ""
            color: panel.active ? "#eee3ba" : "#807a63"
            font.family: Theme.font
            font.pixelSize: 15
        }
    }
}
