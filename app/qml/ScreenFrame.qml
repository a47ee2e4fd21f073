pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// The frame of the shop, skin and quest screens: a dimmed menu behind, a card with a title
// ribbon, the gold balance and a close button, and a row of tabs when tabNames is set.
FocusScope {
    id: frame

    property string title: ""
    property string gold: ""
    property var tabNames: []
    property int tab: 0
    property string namePrefix: ""
    default property alias content: body.data
    signal closeRequested
    signal tabChosen(int index)

    anchors.fill: parent
    visible: opacity > 0
    opacity: 0
    Accessible.role: Accessible.Dialog
    Accessible.name: title
    // The keyboard lands on the chosen tab (or Close) when the screen opens, Tab and the
    // arrows stay on it, and it goes back where it was when the screen closes.
    readonly property bool keepsFocus: visible
    property Item focusBefore: null
    function returnFocus() { Focus.giveBack(frame, Window.activeFocusItem, focusBefore) }
    onVisibleChanged: {
        if (visible) {
            focusBefore = Window.activeFocusItem;
            const tab = tabs.visible ? tabRepeater.itemAt(frame.tab) : null;
            (tab ? tab : close).forceActiveFocus();
        } else {
            Focus.soon(frame.returnFocus);
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.65
        MouseArea { anchors.fill: parent; Accessible.ignored: true }  // holds presses off the menu
    }

    PwPanel {
        id: card
        x: 10
        y: 14
        width: parent.width - 20
        height: parent.height - 28

        Text {
            x: 24
            y: 18
            text: frame.title
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 30
            font.bold: true
        }

        Rectangle {
            anchors.right: close.left
            anchors.rightMargin: 12
            y: 18
            width: goldRow.width + 24
            height: 40
            radius: 20
            color: "#15183a"
            border.color: Theme.goldDeep
            border.width: 2
            Accessible.role: Accessible.StaticText
            Accessible.name: (Loc.t.TXT_GOLD || "Gold") + " " + frame.gold
            Row {
                id: goldRow
                anchors.centerIn: parent
                spacing: 6
                Image {
                    source: "image://pawnwick/Icon/Gold"
                    sourceSize.width: 64
                    sourceSize.height: 64
                    width: 26
                    height: 26
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: frame.gold
                    color: Theme.gold
                    font.family: Theme.font
                    font.pixelSize: 19
                    font.bold: true
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        PwButton {
            id: close
            objectName: frame.namePrefix + "CloseBtn"
            Accessible.name: Loc.t.TXT_CLOSE || "Close"
            round: true
            icon: "Icon/Close"
            face: Theme.red
            faceDeep: Theme.redDeep
            width: 52
            height: 54
            anchors.right: parent.right
            anchors.rightMargin: 14
            y: 12
            onClicked: frame.closeRequested()
        }

        Row {
            id: tabs
            visible: frame.tabNames.length > 0
            x: 16
            y: 78
            spacing: 8
            Repeater {
                id: tabRepeater
                model: frame.tabNames
                PwButton {
                    required property int index
                    required property string modelData
                    objectName: frame.namePrefix + "Tab" + index
                    text: modelData
                    fontSize: 18
                    width: (card.width - 32 - 16) / 3
                    height: 52
                    face: index === frame.tab ? Theme.gold : Theme.blue
                    faceDeep: index === frame.tab ? Theme.goldDeep : Theme.blueDeep
                    Accessible.role: Accessible.PageTab
                    Accessible.selected: index === frame.tab
                    onClicked: frame.tabChosen(index)
                }
            }
        }

        Item {
            id: body
            x: 16
            y: tabs.visible ? 142 : 78
            width: card.width - 32
            height: card.height - y - 16
        }
    }
}
