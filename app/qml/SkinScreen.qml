pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// The skin screen: the owned skins of each kind in a carousel, a large preview composed from the
// choices in use, and Select.
ScreenFrame {
    id: skins

    property var view: null      // the skin view model
    property bool shown: false

    title: (Loc.t.TXT_SKIN || "Skins").toUpperCase()
    namePrefix: "Skin"
    tabNames: [Loc.t.TXT_BACKGROUND || "Background", Loc.t.TXT_BOARD || "Board", Loc.t.TXT_CHESS || "Chess"]
    tab: view ? view.tab : 0
    opacity: shown ? 1 : 0
    focus: shown
    onTabChosen: (index) => view.chooseTab(index)

    // The preview; a swipe across it turns the tabs.
    Item {
        id: previewPane
        objectName: "SkinPreview"
        width: parent.width
        height: Math.min(parent.height - 330, parent.width * 1.0)
        Accessible.role: Accessible.Graphic
        Accessible.name: Loc.t.TXT_PREVIEW || "Preview"

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius
            color: "#15183a"
            border.color: Theme.panelEdge
            border.width: 2
        }

        // Backgrounds: the phone-shaped background with the board and pieces in use on it.
        Item {
            visible: skins.tab === 0
            anchors.fill: parent
            anchors.margins: 10
            Image {
                id: bgImage
                height: parent.height
                width: height * 9 / 16
                anchors.horizontalCenter: parent.horizontalCenter
                source: skins.view && skins.view.background !== "" ? "image://pawnwick/" + skins.view.background : ""
                sourceSize.width: 270
                sourceSize.height: 480
            }
            SkinnedBoard {
                width: bgImage.width * 0.9
                height: width
                anchors.centerIn: bgImage
                board: skins.view ? skins.view.inUse.board : ""
                pieceSet: skins.view ? skins.view.inUse.pieceSet : 0
                large: skins.view ? skins.view.inUse.large : false
            }
        }
        // Boards: the board previewed, with the pieces in use.
        SkinnedBoard {
            visible: skins.tab === 1
            height: parent.height - 24
            width: height
            anchors.centerIn: parent
            board: skins.view ? skins.view.board : ""
            pieceSet: skins.view ? skins.view.inUse.pieceSet : 0
        }
        // Pieces: the set previewed on the board in use.
        SkinnedBoard {
            objectName: "SkinChessPreview"
            visible: skins.tab === 2
            height: parent.height - 24
            width: height
            anchors.centerIn: parent
            board: skins.view ? skins.view.chessBoard : ""
            pieceSet: skins.view ? skins.view.chessSet : 0
            large: skins.view ? skins.view.chessLarge : false
        }
        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true  // a swipe does what the tabs do
            property real pressX: 0
            onPressed: (mouse) => { pressX = mouse.x; }
            onReleased: (mouse) => skins.view.swipe(mouse.x - pressX)
        }
    }

    Carousel {
        id: carousel
        objectName: "SkinCarousel"
        y: previewPane.height + 10
        width: parent.width
        height: 190
        itemWidth: 160
        itemHeight: 160
        model: skins.view ? skins.view.rows : []
        carousel: skins.view ? skins.view.carousel : null
        marked: skins.view ? skins.view.current : -1
        namePrefix: "SkinItem" + skins.tab + "_"
        kindName: skins.tabNames[skins.tab] || ""
        onItemTapped: (index) => skins.view.preview(skins.view.rows[index].id)
    }

    PwButton {
        objectName: "SkinPrevBtn"
        Accessible.name: Loc.t.TXT_PREVIOUS_SKIN || "Previous skin"
        visible: skins.view ? skins.view.backShown : false
        round: true
        icon: "Icon/Back"
        width: 56
        height: 58
        x: 0
        y: carousel.y + carousel.height / 2 - height / 2
        face: Theme.blue
        faceDeep: Theme.blueDeep
        onClicked: skins.view.back()
    }
    PwButton {
        objectName: "SkinNextBtn"
        Accessible.name: Loc.t.TXT_NEXT_SKIN || "Next skin"
        visible: skins.view ? skins.view.nextShown : false
        round: true
        icon: "Icon/Play"
        width: 56
        height: 58
        x: parent.width - width
        y: carousel.y + carousel.height / 2 - height / 2
        face: Theme.blue
        faceDeep: Theme.blueDeep
        onClicked: skins.view.next()
    }

    Image {
        anchors.right: select.left
        anchors.rightMargin: 16
        anchors.verticalCenter: select.verticalCenter
        source: skins.view && skins.view.rarityIcon !== "" ? "image://pawnwick/" + skins.view.rarityIcon : ""
        sourceSize.width: 96
        sourceSize.height: 96
        width: 48
        height: 48
        Accessible.role: Accessible.Graphic
        Accessible.name: Loc.t.TXT_RARITY || "Rarity"
    }

    PwButton {
        id: select
        objectName: "SkinSelectBtn"
        text: skins.view ? (Loc.t[skins.view.selectLabelKey] || skins.view.selectLabel) : ""
        enabled: skins.view ? skins.view.selectEnabled : false
        width: 240
        height: 66
        anchors.horizontalCenter: parent.horizontalCenter
        y: carousel.y + carousel.height + 12
        face: enabled ? Theme.green : "#7a7f99"
        faceDeep: enabled ? Theme.greenDeep : "#4d5169"
        onClicked: skins.view.select()
    }
}
