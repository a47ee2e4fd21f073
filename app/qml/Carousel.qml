pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// A snapping carousel: draws its items where the carousel model says and feeds it the drags.
// A tap on an item that is not in front brings it there.
Item {
    id: root

    property var model: []             // one entry per item: { id, icon }
    property var carousel: null        // the carousel model (position, scales, drags)
    property int marked: -1            // index of the item drawn as chosen
    property string namePrefix: "CarouselItem"
    property real itemWidth: 240
    property real itemHeight: 240
    // What the items are (a tab's name), for a screen reader: "Board, 2 of 5".
    property string kindName: ""
    signal itemTapped(int index)

    Accessible.role: Accessible.List
    Accessible.name: kindName

    readonly property real spacing: carousel && carousel.spacing > 0 ? carousel.spacing : 300
    clip: true

    Repeater {
        model: root.model
        Item {
            id: slot
            required property int index
            required property var modelData
            width: root.itemWidth
            height: root.itemHeight
            x: root.width / 2 - width / 2 + index * root.spacing + (root.carousel ? root.carousel.contentX : 0)
            y: (root.height - height) / 2
            scale: root.carousel && root.carousel.scales.length > index ? root.carousel.scales[index] : 1
            visible: x + width > -root.spacing && x < root.width + root.spacing
            objectName: root.namePrefix + slot.modelData.id
            Accessible.role: Accessible.ListItem
            Accessible.name: String(Loc.t.TXT_ITEM_N_OF)
                             .replace("{0}", slot.modelData.nameKey ? (Loc.t[slot.modelData.nameKey] || slot.modelData.name) : root.kindName)
                             .replace("{1}", slot.index + 1).replace("{2}", root.model.length)
            Accessible.selected: slot.index === root.marked
            Accessible.onPressAction: root.itemTapped(slot.index)
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                radius: 22
                color: "#15183a"
                border.color: slot.index === root.marked ? Theme.gold : Theme.panelEdge
                border.width: slot.index === root.marked ? 4 : 2
            }
            Image {
                anchors.fill: parent
                anchors.margins: 6
                source: "image://pawnwick/" + slot.modelData.icon
                sourceSize.width: 256
                sourceSize.height: 256
                fillMode: Image.PreserveAspectFit
            }
        }
    }

    MouseArea {
        id: drag
        anchors.fill: parent
        preventStealing: true
        property real pressX: 0
        property bool dragging: false
        onPressed: (mouse) => { pressX = mouse.x; dragging = false; }
        onPositionChanged: (mouse) => {
            if (!root.carousel) return;
            if (!dragging && Math.abs(mouse.x - pressX) > 6) {
                dragging = true;
                root.carousel.beginDrag();
            }
            if (dragging) root.carousel.drag(mouse.x - pressX);
        }
        onReleased: (mouse) => {
            if (dragging) {
                dragging = false;
                root.carousel.endDrag();
                return;
            }
            // A tap: the item under the pointer.
            const offset = mouse.x - root.width / 2 - (root.carousel ? root.carousel.contentX : 0);
            const index = Math.round(offset / root.spacing);
            if (index >= 0 && index < root.model.length) root.itemTapped(index);
        }
        onCanceled: {
            if (dragging && root.carousel) root.carousel.endDrag();
            dragging = false;
        }
    }
}
