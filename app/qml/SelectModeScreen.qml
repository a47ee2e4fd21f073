pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pawnwick

// The mode and level screen: the mode carousel, the twelve computer levels around a dial, Play,
// History and Back, and the information popup about the modes.
Item {
    id: screen

    property var view: null
    readonly property var ui: view ? view.ui : ({})
    readonly property real stageY: Math.max(0, (height - Theme.designHeight) / 2)
    function txt(name) { return screen.ui[name] ? screen.ui[name].text : "" }
    function shown(name) { return screen.ui[name] ? screen.ui[name].active : false }
    function slotAt(position) {
        for (let i = 0; i < 5; ++i) {
            const slot = screen.ui["ModeSlot" + i]
            if (slot && slot.slot === position) return slot
        }
        return null
    }

    // Taps and drags on the carousel stay on this screen.
    MouseArea { anchors.fill: parent; Accessible.ignored: true }
    onVisibleChanged: if (visible) playButton.forceActiveFocus()

    PwButton {
        objectName: "BackSelectModeBtn"
        accessibleName: Loc.t.TXT_BACK
        round: true
        icon: "Icon/Back"
        face: Theme.blue
        faceDeep: Theme.blueDeep
        width: 64
        height: 66
        x: 16
        y: 16
        onClicked: screen.view.press(objectName)
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        text: Loc.t.TXT_SELECT_MODE
        color: Theme.text
        font.family: Theme.font
        font.pixelSize: 30
        font.bold: true
    }
    PwButton {
        objectName: "SelectModeInfoBtn"
        accessibleName: Loc.t.TXT_INFO
        round: true
        text: "?"
        face: Theme.purple
        faceDeep: Theme.purpleDeep
        width: 64
        height: 66
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 16
        onClicked: screen.view.press(objectName)
    }

    // ---- mode carousel ----------------------------------------------------------------------
    FocusScope {
        id: carousel
        objectName: "modeCarousel"
        width: parent.width
        height: 230
        y: screen.stageY + 100
        clip: true
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: Loc.t.TXT_SELECT_MODE + ": " + screen.txt("modeName")
        Keys.onLeftPressed: { const s = screen.slotAt(1); if (s) s.click() }
        Keys.onRightPressed: { const s = screen.slotAt(3); if (s) s.click() }
        Keys.onReturnPressed: { const s = screen.slotAt(2); if (s) s.click() }
        Keys.onEnterPressed: { const s = screen.slotAt(2); if (s) s.click() }

        Rectangle {
            visible: carousel.activeFocus
            anchors.fill: parent
            anchors.margins: 4
            radius: Theme.radius
            color: "transparent"
            border.color: Theme.gold
            border.width: 3
        }

        Repeater {
            model: 5
            delegate: Item {
                id: slotItem
                required property int index
                readonly property var slot: screen.ui["ModeSlot" + index]
                readonly property var row: screen.ui["row"]
                objectName: slot ? "ModePos" + slot.slot : ""
                Accessible.role: Accessible.Button
                Accessible.name: String(Loc.t.TXT_MODE_CHOICE).replace("{0}", slot ? (Loc.t[slot.label] || "") : "")
                Accessible.onPressAction: if (slot) slot.click()
                width: 200
                height: 200
                x: carousel.width / 2 - width / 2 + (slot ? slot.position.x : 0) + (row ? row.position.x : 0)
                y: 15
                scale: slot ? slot.scale : 1

                Rectangle {
                    anchors.fill: parent
                    radius: 36
                    border.color: slotItem.slot && slotItem.slot.slot === 2 ? Theme.gold : Theme.panelEdge
                    border.width: 4
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: Theme.panelTop }
                        GradientStop { position: 1.0; color: Theme.panel }
                    }
                }
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 26
                    width: 100
                    height: 100
                    sourceSize.width: 200
                    sourceSize.height: 200
                    source: slotItem.slot && slotItem.slot.icon !== "" ? "image://pawnwick/" + slotItem.slot.icon : ""
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 140
                    width: parent.width - 12
                    horizontalAlignment: Text.AlignHCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                    text: slotItem.slot ? (Loc.t[slotItem.slot.label] || "") : ""
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 24
                    font.bold: true
                }
                MouseArea {
                    property real startX: 0
                    anchors.fill: parent
                    onPressed: (mouse) => { startX = mapToItem(carousel, mouse.x, 0).x }
                    onReleased: (mouse) => {
                        const distance = mapToItem(carousel, mouse.x, 0).x - startX
                        if (Math.abs(distance) < 8) slotItem.slot.click()
                        else screen.view.move("carouselDrop", distance)
                    }
                }
            }
        }
    }

    Text {
        objectName: "modeName"
        anchors.horizontalCenter: parent.horizontalCenter
        y: screen.stageY + 336
        text: screen.txt("modeName")
        color: Theme.gold
        font.family: Theme.font
        font.pixelSize: 28
        font.bold: true
    }

    // ---- levels -----------------------------------------------------------------------------
    Item {
        id: dial
        width: 300
        height: 300
        anchors.horizontalCenter: parent.horizontalCenter
        y: screen.stageY + 380

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "#15183a"
            border.color: Theme.panelEdge
            border.width: 4
        }
        // The ring of levels turns so the chosen one stands at the top.
        Item {
            objectName: "clock"
            anchors.fill: parent
            rotation: screen.ui.clock ? screen.ui.clock.rotation : 0
            Behavior on rotation { RotationAnimation { duration: 250; direction: RotationAnimation.Shortest } }
            // The frame goes to the chosen level's button.
            Rectangle {
                objectName: "levelFrame"
                readonly property point at: screen.ui.levelFrame ? screen.ui.levelFrame.position : Qt.point(0, 0)
                visible: screen.ui.levelFrame !== undefined
                width: 68
                height: 68
                radius: width / 2
                x: dial.width / 2 + at.x - width / 2
                y: dial.height / 2 + at.y - height / 2 - 3
                color: "transparent"
                border.color: "#fff4c8"
                border.width: 4
                Behavior on x { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
            }
            Repeater {
                model: 12
                delegate: PwButton {
                    required property int index
                    readonly property int level: index + 1
                    // Where the screen lays the level out around the dial's centre.
                    readonly property point at: screen.ui["Level" + level] ? screen.ui["Level" + level].position : Qt.point(0, 0)
                    objectName: "Level" + level
                    accessibleName: Loc.t.TXT_COMP_LEVEL + " " + level
                    round: true
                    text: String(level)
                    fontSize: 20
                    width: 52
                    height: 54
                    face: screen.shown("Effect" + level) ? Theme.gold : Theme.blue
                    faceDeep: screen.shown("Effect" + level) ? Theme.goldDeep : Theme.blueDeep
                    x: dial.width / 2 + at.x - width / 2
                    y: dial.height / 2 + at.y - height / 2
                    // Numbers stay upright while the ring turns.
                    rotation: -(screen.ui.clock ? screen.ui.clock.rotation : 0)
                    onClicked: screen.view.press(objectName)
                }
            }
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            y: -30
            width: 28
            height: 28
            source: "image://pawnwick/Effect/Star"
            sourceSize.width: 64
            sourceSize.height: 64
        }
        Column {
            anchors.centerIn: parent
            spacing: 4
            Text {
                objectName: "nameCom"
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.txt("nameCom")
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 22
                font.bold: true
            }
            Text {
                objectName: "eloCom"
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.txt("eloCom")
                color: Theme.textDim
                font.family: Theme.font
                font.pixelSize: 18
            }
        }
    }

    // Developer controls (--developer): the engine's name and a direct computer Elo.
    Row {
        visible: screen.view ? screen.view.developer : false
        anchors.horizontalCenter: parent.horizontalCenter
        y: screen.stageY + 690
        spacing: 12
        PwButton {
            objectName: "dropdown"
            text: Loc.t.TXT_DEV_ENGINE + ": " + (screen.ui.dropdown && screen.ui.dropdown.value === 0 ? "stockfish" : "texel")
            fontSize: 16
            width: 230
            height: 52
            face: Theme.purple
            faceDeep: Theme.purpleDeep
            onClicked: screen.view.move("dropdown", screen.ui.dropdown.value === 0 ? 1 : 0)
        }
        TextField {
            objectName: "inputEloCom"
            width: 180
            height: 46
            placeholderText: Loc.t.TXT_DEV_ELO
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: Loc.t.TXT_DEV_ELO
            onEditingFinished: screen.view.edit("inputEloCom", text)
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: screen.stageY + 760
        spacing: 18
        PwButton {
            objectName: "SelectModeHistoryBtn"
            text: Loc.t.TXT_HISTORY
            icon: "Icon/History"
            face: Theme.blue
            faceDeep: Theme.blueDeep
            width: 200
            height: 80
            onClicked: screen.view.press(objectName)
        }
        PwButton {
            id: playButton
            objectName: "SelectModePlayBtn"
            text: Loc.t.TXT_PLAY_CAPS
            icon: "Icon/Play"
            fontSize: 30
            width: 240
            height: 80
            onClicked: screen.view.press(objectName)
        }
    }

    PwPopup {
        objectName: "popupInfomationMode"
        title: Loc.t.TXT_INFO
        message: Loc.t.TXT_MODE_INFO_TEXT.replace(/\n/g, "<br>")
        okText: Loc.t.TXT_CLOSE
        shown: screen.shown("popupInfomationMode")
        onAccepted: screen.view.press("SelectModeCloseInfoBtn")
    }
}
