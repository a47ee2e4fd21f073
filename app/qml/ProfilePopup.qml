pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Pawnwick

// The profile: avatar, name (changed once), Elo, title and the battle record.
Item {
    id: profile
    objectName: "popProfile"

    property var view: null
    property bool shown: false
    readonly property var ui: view ? view.ui : ({})
    // The profile's elements are under "profile/".
    function el(name) { return profile.ui["profile/" + name] }
    function txt(name) { return el(name) ? el(name).text : "" }
    function shownEl(name) { return el(name) ? el(name).active : false }
    function picture(path) {
        if (!path) return ""
        return path[0] === "/" ? "file://" + path : "image://pawnwick/" + path
    }
    readonly property bool innerOpen: shownEl("popupChangeName") || shownEl("infoBoard")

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

    FileDialog {
        id: picker
        title: Loc.t.TXT_PICK_AVATAR
        nameFilters: [Loc.t.TXT_IMAGE_FILES + " (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"]
        onAccepted: profile.view.choose("avatarFile", String(selectedFile))
        onRejected: profile.view.choose("avatarFile", "")
    }

    component Stat: Column {
        id: stat
        property string label: ""
        property string value: ""
        property string name: ""
        width: 140
        Text {
            objectName: stat.name
            anchors.horizontalCenter: parent.horizontalCenter
            text: stat.value
            color: Theme.gold
            font.family: Theme.font
            font.pixelSize: 30
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: stat.label
            color: Theme.textDim
            font.family: Theme.font
            font.pixelSize: 18
        }
    }

    PwPanel {
        id: card
        width: Math.min(parent.width, Theme.designWidth) * 0.9
        height: 640
        anchors.centerIn: parent
        enabled: !profile.innerOpen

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
                text: Loc.t.TXT_PROFILE
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 24
                font.bold: true
            }
        }

        Image {
            id: avatar
            objectName: "profileAvatar"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 50
            width: 172
            height: 172
            fillMode: Image.PreserveAspectFit
            cache: false
            source: profile.picture(profile.el("img") ? profile.el("img").sprite : "")
            sourceSize.width: 172
            sourceSize.height: 172
        }
        PwButton {
            objectName: "changeImage"
            accessibleName: Loc.t.TXT_CHANGE_AVATAR
            round: true
            icon: "Icon/Skin"
            visible: profile.shownEl("iconChange")
            enabled: profile.el("changeImage") ? profile.el("changeImage").interactable : false
            width: 56
            height: 58
            x: avatar.x + avatar.width - 40
            y: avatar.y + avatar.height - 50
            onClicked: {
                if (profile.view.presetFile !== "")
                    profile.view.choose("avatarFile", profile.view.presetFile)
                else
                    picker.open()
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 240
            spacing: 8
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Text {
                    objectName: "profileName"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Loc.playerName(profile.txt("txtName"), Loc.code)
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 28
                    font.bold: true
                }
                PwButton {
                    objectName: "changeNameBtn"
                    text: Loc.t.TXT_CHANGE_NAME
                    fontSize: 16
                    width: 170
                    height: 48
                    face: Theme.blue
                    faceDeep: Theme.blueDeep
                    enabled: profile.el("changeNameBtn") ? profile.el("changeNameBtn").interactable : false
                    onClicked: profile.view.press("profile/changeNameBtn")
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                Image {
                    width: 44
                    height: 44
                    anchors.verticalCenter: parent.verticalCenter
                    source: profile.picture(profile.el("imgLevel") ? profile.el("imgLevel").sprite : "")
                    sourceSize.width: 88
                    sourceSize.height: 88
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: profile.txt("txtLevel") + "   " + Loc.t.TXT_ELO + " " + profile.txt("txtElo")
                    color: Theme.textDim
                    font.family: Theme.font
                    font.pixelSize: 20
                }
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 370
            Stat { name: "txtWin"; label: Loc.t.TXT_WINS; value: profile.txt("txtWin") }
            Stat { name: "txtDraw"; label: Loc.t.TXT_DRAWS; value: profile.txt("txtDraw") }
            Stat { name: "txtLose"; label: Loc.t.TXT_LOSSES; value: profile.txt("txtLose") }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 18
            spacing: 20
            PwButton {
                objectName: "ProfileInfoBtn"
                text: "?"
                accessibleName: Loc.t.TXT_INFO
                face: Theme.purple
                faceDeep: Theme.purpleDeep
                width: 120
                height: 60
                onClicked: profile.view.press(objectName)
            }
            PwButton {
                id: closeButton
                objectName: "ProfileCloseBtn"
                text: Loc.t.TXT_CLOSE
                width: 200
                height: 60
                onClicked: profile.view.press(objectName)
            }
        }
    }

    // The name change: the entry, then its result.
    PwPopup {
        objectName: "ChangeNamePop"
        title: Loc.t.TXT_CHANGE_NAME
        message: Loc.t.TXT_NAME_RULE + "<br>" + Loc.t.TXT_NAME_ONCE
        okText: Loc.t.TXT_OK
        cancelText: Loc.t.TXT_CANCEL
        shown: profile.shownEl("popupChangeName") && profile.shownEl("popupChangeName/ChangeNamePop")
        onShownChanged: if (shown) { nameField.text = ""; nameField.forceActiveFocus() }
        onAccepted: {
            profile.view.edit("profile/popupChangeName/displayName", nameField.text)
            profile.view.press("ChangeNameOkBtn")
        }
        onCancelled: profile.view.press("ChangeNameCancelBtn")
        TextField {
            id: nameField
            objectName: "nameField"
            width: parent.width
            placeholderText: Loc.t.TXT_NAME_PLACEHOLDER
            maximumLength: 24
            font.pixelSize: 22
            Accessible.name: Loc.t.TXT_NAME_PLACEHOLDER
            // The field would keep Escape for itself; it is the Back key here too.
            Keys.onEscapePressed: Shell.deviceBack()
            onAccepted: {
                profile.view.edit("profile/popupChangeName/displayName", nameField.text)
                profile.view.press("ChangeNameOkBtn")
            }
        }
    }
    PwPopup {
        objectName: "ChangeNameNoti"
        title: profile.txt("popupChangeName/ChangeNameNoti/Title")
        message: profile.txt("popupChangeName/ChangeNameNoti/Text")
        okText: Loc.t.TXT_OK
        shown: profile.shownEl("popupChangeName") && profile.shownEl("popupChangeName/ChangeNameNoti")
        onAccepted: profile.view.press("ChangeNameNotiOkBtn")
    }
    PwPopup {
        objectName: "infoBoard"
        title: Loc.t.TXT_PROFILE
        message: Loc.t.TXT_PROFILE_INFO
        okText: Loc.t.TXT_CLOSE
        shown: profile.shownEl("infoBoard")
        onAccepted: profile.view.press("ProfileCloseInfoBtn")
    }
}
