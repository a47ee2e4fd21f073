import QtQuick
import QtQuick.Window
import Pawnwick

// Shown instead of the game when another copy already plays on the same data folder.
Window {
    id: window

    property string message: ""
    property string okText: "OK"

    width: 540
    height: 300
    visible: true
    color: Theme.ink
    title: "Pawnwick"

    Text {
        objectName: "alreadyRunningText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 32
        text: window.message
        color: Theme.text
        font.family: Theme.font
        font.pixelSize: 22
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }
    PwButton {
        objectName: "btnOk"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        text: window.okText
        focus: true
        onClicked: Qt.quit()
    }
}
