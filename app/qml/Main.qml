import QtQuick
import Pawnwick
import QtQuick.Window

// The game window: a phone-shaped canvas scaled to the window, showing the active scene.
Window {
    id: window

    width: 540
    height: 960
    minimumWidth: 270
    minimumHeight: 400
    visible: true
    color: Theme.ink
    title: "Pawnwick"

    Item {
        id: canvas
        objectName: "canvas"
        focus: true
        // The layout rule picks the side the design matches; the other side grows.
        readonly property real factor: Shell.canvas.scaleFactor
        width: window.width / factor
        height: window.height / factor
        scale: factor
        transformOrigin: Item.TopLeft

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Backspace) {
                // A full-window advert takes the Back key: it closes the advert once that is
                // allowed and never reaches the screen underneath.
                if (Services.adOpen)
                    Services.closeAd();
                else
                    Shell.deviceBack();
                event.accepted = true;
            }
        }

        Loader {
            objectName: "sceneLoader"
            anchors.fill: parent
            anchors.bottomMargin: Services.bannerReserve
            source: Shell.sceneSource
            onLoaded: Shell.sceneShown(Shell.sceneName)
        }

        // The scene about to open, made out of sight while the current one shows, so that its
        // pictures are drawn and its types compiled when it opens. It has no view of its own.
        Loader {
            id: prepared
            objectName: "preparedScene"
            anchors.fill: parent
            visible: false
            asynchronous: true
            Connections {
                target: Shell
                // An empty source drops the copy.
                function onPreparedSourceChanged() {
                    prepared.setSource(Shell.preparedSource, { view: null });
                }
            }
        }

        ServicesOverlay {}
    }

    onWidthChanged: Shell.canvas.setScreen(width, height)
    onHeightChanged: Shell.canvas.setScreen(width, height)
    Component.onCompleted: Shell.canvas.setScreen(width, height)
}
