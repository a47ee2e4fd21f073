import QtQuick
import Pawnwick

// A modal popup: dimmed screen, a card with a ribbon title, text and an OK button, with a
// Cancel button beside it when cancelText is set.
Item {
    id: popup

    property string title: ""
    property string message: ""
    property string okText: Loc.t.TXT_OK
    property bool shown: false
    property string cancelText: ""
    property string cancelName: popup.objectName + "Cancel"
    // Buttons one above the other (tall screens).
    property bool tall: false
    default property alias content: body.data
    signal accepted
    signal cancelled

    anchors.fill: parent
    visible: opacity > 0
    // The keyboard lands on OK when the popup opens, Tab and the arrows stay in it, and it goes
    // back where it was when the popup closes.
    property Item focusBefore: null
    function returnFocus() { Focus.giveBack(popup, Window.activeFocusItem, focusBefore) }
    onShownChanged: {
        if (shown) {
            focusBefore = Window.activeFocusItem;
            okButton.forceActiveFocus();
        } else {
            Focus.soon(popup.returnFocus);
        }
    }
    readonly property bool keepsFocus: shown
    opacity: shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 160 } }

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.6
        MouseArea { anchors.fill: parent; Accessible.ignored: true }  // holds presses off the screen below
    }

    PwPanel {
        id: card
        width: Math.min(parent.width, Theme.designWidth) * 0.84
        height: column.y + column.height + 24 + (popup.tall && popup.cancelText !== "" ? 140 : 60) + 18
        anchors.centerIn: parent
        scale: popup.shown ? 1.0 : 0.85
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutBack } }

        // Ribbon.
        Rectangle {
            width: parent.width * 0.7
            height: 54
            radius: 14
            anchors.horizontalCenter: parent.horizontalCenter
            y: -24
            border.color: Qt.lighter(Theme.purple, 1.3)
            border.width: 2
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.purple }
                GradientStop { position: 1.0; color: Theme.purpleDeep }
            }
            Text {
                anchors.centerIn: parent
                text: popup.title
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 24
                font.bold: true
            }
        }

        Column {
            id: column
            width: parent.width - 48
            x: 24
            y: 52
            spacing: 18
            Text {
                width: parent.width
                visible: popup.message !== ""
                text: popup.message
                color: Theme.text
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.StyledText
                font.family: Theme.font
                font.pixelSize: 20
            }
            Item {
                id: body
                width: parent.width
                height: childrenRect.height
            }
        }

        Grid {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            columns: popup.tall ? 1 : 2
            spacing: 20
            PwButton {
                objectName: popup.cancelName
                visible: popup.cancelText !== ""
                text: popup.cancelText
                face: Theme.blue
                faceDeep: Theme.blueDeep
                width: 180
                height: 60
                onClicked: popup.cancelled()
            }
            PwButton {
                id: okButton
                objectName: popup.objectName + "Ok"
                text: popup.okText
                width: 180
                height: 60
                onClicked: popup.accepted()
            }
        }
    }
}
