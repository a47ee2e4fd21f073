pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// The shop: tabs of skins for sale, the preview with its carousel, and the purchase popups.
ScreenFrame {
    id: shop

    property var view: null      // the shop view model
    property bool shown: false

    title: (Loc.t.TXT_SHOP || "Shop").toUpperCase()
    namePrefix: "Shop"
    tabNames: [Loc.t.TXT_BACKGROUND || "Background", Loc.t.TXT_BOARD || "Board", Loc.t.TXT_CHESS || "Chess"]
    tab: view ? view.tab : 0
    opacity: shown ? 1 : 0
    focus: shown
    onTabChosen: (index) => view.chooseTab(index)

    GridView {
        id: grid
        objectName: "ShopGrid"
        anchors.fill: parent
        clip: true
        cellWidth: width / 2
        cellHeight: 232
        model: shop.view ? shop.view.rows : []
        activeFocusOnTab: true
        keyNavigationEnabled: true
        // Return or Space on the highlighted skin opens its preview, as a tap does.
        function openCurrent() {
            const row = currentIndex >= 0 && currentIndex < count ? shop.view.rows[currentIndex] : null;
            if (row && !row.owned) shop.view.openPreview(row.id);
        }
        Keys.onReturnPressed: openCurrent()
        Keys.onEnterPressed: openCurrent()
        Keys.onSpacePressed: openCurrent()
        Accessible.role: Accessible.List
        Accessible.name: Loc.t.TXT_SKINS_FOR_SALE || "Skins for sale"
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            objectName: "ShopItem" + shop.tab + "_" + modelData.id
            enabled: !modelData.owned
            opacity: modelData.owned ? 0.6 : 1.0
            Accessible.role: Accessible.ListItem
            Accessible.onPressAction: if (!cell.modelData.owned) shop.view.openPreview(cell.modelData.id)
            Accessible.name: (Loc.t[modelData.nameKey] || modelData.name) + ", " + modelData.price + " "
                             + (Loc.t.TXT_GOLD || "Gold") + (modelData.owned ? ", " + (Loc.t.TXT_OWNED || "Owned") : "")

            PwPanel {
                anchors.fill: parent
                anchors.margins: 6
                border.color: cell.GridView.isCurrentItem && grid.activeFocus ? Theme.text : Theme.panelEdge
                Image {
                    id: thumb
                    x: 10
                    y: 10
                    width: parent.width - 20
                    height: 130
                    source: "image://pawnwick/" + cell.modelData.icon
                    sourceSize.width: 256
                    sourceSize.height: 256
                    fillMode: Image.PreserveAspectFit
                }
                Row {
                    x: 12
                    y: 146
                    spacing: 6
                    Image {
                        source: "image://pawnwick/" + cell.modelData.rarityIcon
                        sourceSize.width: 64
                        sourceSize.height: 64
                        width: 26
                        height: 26
                    }
                    Text {
                        text: Loc.t[cell.modelData.nameKey] || cell.modelData.name
                        color: Theme.text
                        font.family: Theme.font
                        font.pixelSize: 18
                        font.bold: true
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Rectangle {
                    id: priceHolder
                    x: 10
                    y: parent.height - 44
                    width: parent.width - 20
                    height: 34
                    radius: 17
                    color: "#15183a"
                    border.color: Theme.goldDeep
                    border.width: 2
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Image {
                            source: "image://pawnwick/Icon/Gold"
                            sourceSize.width: 48
                            sourceSize.height: 48
                            width: 22
                            height: 22
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: cell.modelData.owned ? (Loc.t.TXT_OWNED || "Owned") : cell.modelData.price
                            color: Theme.gold
                            font.family: Theme.font
                            font.pixelSize: 18
                            font.bold: true
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    // The sparkle over the price of one skin for sale at a time: a gloss that
                    // sweeps across the price in six frames, with a star riding on it.
                    Item {
                        id: sparkle
                        readonly property int frame: shop.view && shop.view.sparkleId === cell.modelData.id ? shop.view.sparkleFrame : -1
                        visible: frame >= 0
                        anchors.fill: parent
                        clip: true
                        Rectangle {
                            id: gloss
                            width: parent.width * 0.3
                            height: parent.height * 2
                            y: -parent.height / 2
                            rotation: 20
                            x: -width + (parent.width + width) * (sparkle.frame + 0.5) / 6
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0.0; color: "#00ffffff" }
                                GradientStop { position: 0.5; color: "#b0ffffff" }
                                GradientStop { position: 1.0; color: "#00ffffff" }
                            }
                        }
                    }
                    Image {
                        visible: sparkle.visible
                        width: parent.height * 1.4
                        height: width
                        x: gloss.x + gloss.width / 2 - width / 2
                        y: -height * 0.3
                        source: "image://pawnwick/Effect/Star"
                        sourceSize.width: 96
                        sourceSize.height: 96
                        opacity: 1 - Math.abs(sparkle.frame - 2.5) / 4
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: shop.view.openPreview(cell.modelData.id)
            }
        }
    }

    // The preview of one skin.
    Item {
        id: preview
        anchors.fill: parent
        visible: shop.view ? shop.view.previewShown : false
        Accessible.role: Accessible.Pane
        Accessible.name: Loc.t.TXT_PREVIEW || "Preview"
        // The keyboard comes to Buy (or Close) with the preview, and back to the grid after it.
        onVisibleChanged: {
            if (visible)
                (buyButton.enabled ? buyButton : previewClose).forceActiveFocus();
            else if (Focus.within(Window.activeFocusItem, preview))
                grid.forceActiveFocus();
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius
            color: "#1b1f40"
            border.color: Theme.panelEdge
            border.width: 2
            MouseArea { anchors.fill: parent; Accessible.ignored: true }  // holds presses off the grid
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 14
            text: shop.view ? shop.view.page + " / " + shop.view.rows.length : ""
            color: Theme.textDim
            font.family: Theme.font
            font.pixelSize: 18
        }

        Carousel {
            id: carousel
            objectName: "ShopCarousel"
            y: 44
            width: parent.width
            height: 300
            itemWidth: 250
            itemHeight: 250
            model: shop.view ? shop.view.rows : []
            carousel: shop.view ? shop.view.carousel : null
            marked: carousel.carousel ? carousel.carousel.current : -1
            namePrefix: "ShopCarouselItem"
            kindName: shop.tabNames[shop.tab] || ""
            onItemTapped: (index) => shop.view.openPreview(shop.view.rows[index].id)
        }

        PwButton {
            objectName: "ShopPrevBtn"
            Accessible.name: Loc.t.TXT_PREVIOUS_SKIN || "Previous skin"
            visible: shop.view ? shop.view.backShown : false
            round: true
            icon: "Icon/Back"
            width: 56
            height: 58
            x: 4
            y: carousel.y + carousel.height / 2 - height / 2
            face: Theme.blue
            faceDeep: Theme.blueDeep
            onClicked: shop.view.back()
        }
        PwButton {
            objectName: "ShopNextBtn"
            Accessible.name: Loc.t.TXT_NEXT_SKIN || "Next skin"
            visible: shop.view ? shop.view.nextShown : false
            round: true
            icon: "Icon/Play"
            width: 56
            height: 58
            x: parent.width - width - 4
            y: carousel.y + carousel.height / 2 - height / 2
            face: Theme.blue
            faceDeep: Theme.blueDeep
            onClicked: shop.view.next()
        }

        Column {
            id: previewColumn
            anchors.horizontalCenter: parent.horizontalCenter
            y: carousel.y + carousel.height + 12
            spacing: 10
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Image {
                    source: shop.view && shop.view.sample.rarityIcon ? "image://pawnwick/" + shop.view.sample.rarityIcon : ""
                    sourceSize.width: 64
                    sourceSize.height: 64
                    width: 36
                    height: 36
                }
                Text {
                    text: shop.view ? (Loc.t[shop.view.sample.nameKey] || shop.view.sample.name) : ""
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 26
                    font.bold: true
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Image {
                    source: "image://pawnwick/Icon/Gold"
                    sourceSize.width: 64
                    sourceSize.height: 64
                    width: 30
                    height: 30
                }
                Text {
                    text: shop.view ? shop.view.sample.price : ""
                    color: Theme.gold
                    font.family: Theme.font
                    font.pixelSize: 26
                    font.bold: true
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                PwButton {
                    id: previewClose
                    objectName: "ShopPreviewCloseBtn"
                    text: Loc.t.TXT_CLOSE || "Close"
                    width: 170
                    height: 64
                    face: Theme.blue
                    faceDeep: Theme.blueDeep
                    onClicked: shop.view.closePreview()
                }
                PwButton {
                    id: buyButton
                    objectName: "ShopBuyBtn"
                    text: shop.view ? (Loc.t[shop.view.buyLabelKey] || shop.view.buyLabel) : ""

                    enabled: shop.view ? shop.view.buyEnabled : false
                    width: 170
                    height: 64
                    face: Theme.gold
                    faceDeep: Theme.goldDeep
                    onClicked: shop.view.buy()
                }
            }
        }
    }

    // How the skin looks with the player's own: a background behind the board in use, a board
    // under the pieces in use, a piece set on the board in use.
    Item {
        visible: preview.visible
        width: Math.min(parent.width - 40, parent.height - previewColumn.y - previewColumn.height - 40)
        height: width
        anchors.horizontalCenter: parent.horizontalCenter
        y: previewColumn.y + previewColumn.height + 20
        Accessible.role: Accessible.Graphic
        Accessible.name: Loc.t.TXT_ON_YOUR_BOARD || "On your board"
        Image {
            visible: shop.tab === 0
            anchors.fill: parent
            source: shop.view && shop.tab === 0 && shop.view.sample.gameplay ? "image://pawnwick/" + shop.view.sample.gameplay : ""
            sourceSize.width: 270
            sourceSize.height: 480
            fillMode: Image.PreserveAspectCrop
        }
        SkinnedBoard {
            width: shop.tab === 0 ? parent.width * 0.7 : parent.width
            height: width
            anchors.centerIn: parent
            board: !shop.view ? "" : shop.tab === 1 ? (shop.view.sample.gameplay || "") : shop.view.current.board
            pieceSet: !shop.view ? 0 : shop.tab === 2 ? shop.view.sample.id : shop.view.current.pieceSet
            large: shop.view && shop.tab !== 1 ? shop.view.current.large : false
        }
    }

    component SampleRow: Row {
        id: sampleRow
        property var row: ({})
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        spacing: 12
        Image {
            source: sampleRow.row.icon ? "image://pawnwick/" + sampleRow.row.icon : ""
            sourceSize.width: 128
            sourceSize.height: 128
            width: 96
            height: 96
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                text: Loc.t[sampleRow.row.nameKey] || sampleRow.row.name || ""
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 20
                font.bold: true
            }
            Text {
                text: (sampleRow.row.price || "") + " " + (Loc.t.TXT_GOLD || "Gold")
                color: Theme.gold
                font.family: Theme.font
                font.pixelSize: 18
            }
        }
    }

    PwPopup {
        objectName: "popBuyConfirm"
        parent: shop
        title: Loc.t.TXT_BUY || "Buy"
        message: Loc.t.TXT_CONFIRM_BUY || "Do you want to buy this item?"
        okText: Loc.t.TXT_BUY || "Buy"
        cancelText: Loc.t.TXT_CANCEL || "Cancel"
        shown: shop.view ? shop.view.confirmShown : false
        onAccepted: shop.view.confirmBuy()
        onCancelled: shop.view.cancelBuy()
        SampleRow { row: shop.view ? shop.view.sample : ({}) }
    }
    PwPopup {
        objectName: "popBuyFail"
        parent: shop
        title: Loc.t.TXT_NOTIFICATION || "Notification"
        message: shop.view ? (Loc.t[shop.view.failTextKey] || shop.view.failText) : ""
        okText: Loc.t.TXT_OK || "OK"
        shown: shop.view ? shop.view.failShown : false
        onAccepted: shop.view.closeFail()
        SampleRow { row: shop.view ? shop.view.sample : ({}) }
    }
    PwPopup {
        objectName: "popBuySuccess"
        parent: shop
        title: Loc.t.TXT_SUCCESS || "Success"
        message: Loc.t.TXT_BUY_SUCCESS || "Purchase successful!"
        okText: Loc.t.TXT_OK || "OK"
        shown: shop.view ? shop.view.successShown : false
        onAccepted: shop.view.closeSuccess()
        SampleRow { row: shop.view ? shop.view.sample : ({}) }
    }
}
