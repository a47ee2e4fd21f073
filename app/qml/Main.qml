import QtQuick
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

    // Drives the game's frame loop once per rendered frame.
    FrameAnimation {
        running: true
        onTriggered: shell.tick(frameTime)
    }

    Item {
        id: canvas
        objectName: "canvas"
        focus: true
        // The layout rule picks the side the design matches; the other side grows.
        readonly property real factor: shell.canvas.scaleFactor
        width: window.width / factor
        height: window.height / factor
        scale: factor
        transformOrigin: Item.TopLeft

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Backspace) {
                shell.deviceBack();
                event.accepted = true;
            }
        }

        Loader {
            objectName: "sceneLoader"
            anchors.fill: parent
            source: shell.sceneSource
            onLoaded: shell.sceneShown(shell.sceneName)
        }
    }

    onWidthChanged: shell.canvas.setScreen(width, height)
    onHeightChanged: shell.canvas.setScreen(width, height)
    Component.onCompleted: shell.canvas.setScreen(width, height)
}
