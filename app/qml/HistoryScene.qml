import QtQuick
import Pawnwick

// The History scene: the history screen full screen; its Back leads to the main menu.
HistoryPanel {
    objectName: "HistoryScene"
    view: Shell.scene
}
