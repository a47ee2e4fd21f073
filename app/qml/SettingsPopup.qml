pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pawnwick

// The main menu's settings: music, effects and voice volumes, vibration, 3D animation, the
// language, and quitting the game.
Item {
    id: settings
    objectName: "popSetting"

    property var view: null
    property bool shown: false
    readonly property var ui: view ? view.ui : ({})

    anchors.fill: parent
    visible: shown
    onShownChanged: if (shown) closeButton.forceActiveFocus()
    readonly property bool keepsFocus: shown

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.6
        MouseArea { anchors.fill: parent; Accessible.ignored: true }  // holds presses off the menu
    }

    component SettingRow: Row {
        id: row
        property string label: ""
        property string name: ""
        property real maxValue: 4
        readonly property var slider: settings.ui[name]
        spacing: 16
        Text {
            width: 170
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 20
            elide: Text.ElideRight
        }
        Slider {
            objectName: row.name
            width: 240
            from: 0
            to: row.maxValue
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: row.slider ? row.slider.value : 0
            Accessible.name: row.label
            onMoved: settings.view.move(row.name, value)
        }
    }

    PwPanel {
        id: card
        width: Math.min(parent.width, Theme.designWidth) * 0.9
        height: column.height + 150
        anchors.centerIn: parent

        Rectangle {
            width: parent.width * 0.7
            height: 54
            radius: 14
            anchors.horizontalCenter: parent.horizontalCenter
            y: -24
            color: Theme.purpleDeep
            border.color: Qt.lighter(Theme.purple, 1.3)
            border.width: 2
            Text {
                anchors.centerIn: parent
                text: Loc.t.TXT_SETTING
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 24
                font.bold: true
            }
        }

        Column {
            id: column
            x: 28
            y: 52
            spacing: 14
            SettingRow { label: Loc.t.TXT_MUSIC; name: "sliderMusic" }
            SettingRow { label: Loc.t.TXT_SOUND; name: "sliderSound" }
            SettingRow { label: Loc.t.TXT_VOICE; name: "sliderVoice" }
            Row {
                spacing: 16
                Text {
                    width: 170
                    anchors.verticalCenter: parent.verticalCenter
                    text: Loc.t.TXT_VIBRATION
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 20
                }
                Switch {
                    objectName: "sliderVibration"
                    checked: settings.ui.sliderVibration ? settings.ui.sliderVibration.value !== 0 : false
                    text: checked ? Loc.t.TXT_ON : Loc.t.TXT_OFF
                    Accessible.name: Loc.t.TXT_VIBRATION
                    onToggled: settings.view.move("sliderVibration", checked ? 1 : 0)
                }
            }
            Row {
                spacing: 16
                Text {
                    width: 170
                    anchors.verticalCenter: parent.verticalCenter
                    text: Loc.t.TXT_ANIMATION_3D
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 20
                }
                Switch {
                    objectName: "slider3D"
                    checked: settings.ui.slider3D ? settings.ui.slider3D.value !== 0 : false
                    text: checked ? Loc.t.TXT_ON : Loc.t.TXT_OFF
                    Accessible.name: Loc.t.TXT_ANIMATION_3D
                    onToggled: settings.view.move("slider3D", checked ? 1 : 0)
                }
            }
            Text {
                text: Loc.t.TXT_LANGUAGE
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 20
            }
            Row {
                spacing: 16
                PwButton {
                    objectName: "btnEnglish"
                    text: Loc.t.TXT_ENGLISH
                    fontSize: 18
                    width: 200
                    height: 56
                    face: Loc.code === "en" ? Theme.gold : Theme.blue
                    faceDeep: Loc.code === "en" ? Theme.goldDeep : Theme.blueDeep
                    onClicked: settings.view.press(objectName)
                }
                PwButton {
                    objectName: "btnVietnamese"
                    text: Loc.t.TXT_VIETNAMESE
                    fontSize: 18
                    width: 200
                    height: 56
                    face: Loc.code === "vi" ? Theme.gold : Theme.blue
                    faceDeep: Loc.code === "vi" ? Theme.goldDeep : Theme.blueDeep
                    onClicked: settings.view.press(objectName)
                }
            }
            // The advert consent, once answered, can be changed here.
            PwButton {
                objectName: "PrivacyBtn"
                visible: Services.privacyOptionsAvailable
                text: Loc.t.TXT_PRIVACY
                fontSize: 18
                width: 200
                height: 56
                face: Theme.purple
                faceDeep: Theme.purpleDeep
                onClicked: Services.showPrivacyOptions()
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            spacing: 20
            PwButton {
                objectName: "SettingQuitGameBtn"
                text: Loc.t.TXT_QUIT_GAME
                face: Theme.red
                faceDeep: Theme.redDeep
                fontSize: 18
                width: 200
                height: 60
                onClicked: settings.view.press(objectName)
            }
            PwButton {
                id: closeButton
                objectName: "QuitSettingBtn"
                text: Loc.t.TXT_CLOSE
                width: 200
                height: 60
                onClicked: settings.view.press(objectName)
            }
        }
    }
}
