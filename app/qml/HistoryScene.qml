import QtQuick
import Pawnwick

// The History scene: the four time modes with their filed game counts, and a way back.
Item {
    id: history
    objectName: "HistoryScene"

    property var view: Shell.scene

    Image {
        anchors.fill: parent
        source: "image://pawnwick/Skin/BackgroundGameplay/img_BG_Ocean"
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
        onClicked: history.view.back()
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        text: "History"
        color: Theme.text
        font.family: Theme.font
        font.pixelSize: 40
        font.bold: true
        style: Text.Raised
        styleColor: "#000000"
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 48
        y: 130
        spacing: 18
        Repeater {
            model: history.view ? history.view.modes : []
            delegate: PwPanel {
                id: row
                required property var modelData
                width: parent ? parent.width : 0
                height: 110
                Image {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    source: "image://pawnwick/Icon/Mode/" + row.modelData.mode
                    sourceSize.width: 160
                    sourceSize.height: 160
                    width: 78
                    height: 78
                }
                Column {
                    x: 112
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        text: row.modelData.title
                        color: Theme.text
                        font.family: Theme.font
                        font.pixelSize: 24
                        font.bold: true
                    }
                    Text {
                        text: row.modelData.summary
                        color: Theme.textDim
                        font.family: Theme.font
                        font.pixelSize: 16
                    }
                }
            }
        }
    }
}
