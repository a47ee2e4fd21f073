pragma Singleton
import QtQuick
import Pawnwick

// The one look of every screen: colours, type and shapes.
QtObject {
    readonly property color ink: "#0d1024"
    readonly property color panel: "#262b52"
    readonly property color panelEdge: "#4b5396"
    readonly property color panelTop: "#343a6e"
    readonly property color text: "#f4f1ff"
    readonly property color textDim: "#a9acd6"
    readonly property color gold: "#ffc93c"
    readonly property color goldDeep: "#d08a06"
    readonly property color green: "#3fd26b"
    readonly property color greenDeep: "#1f9a47"
    readonly property color blue: "#47a6ff"
    readonly property color blueDeep: "#2162d6"
    readonly property color red: "#ff5a6a"
    readonly property color redDeep: "#c72d45"
    readonly property color purple: "#a572ff"
    readonly property color purpleDeep: "#6a39d4"
    // The chosen language's font.
    readonly property string font: Loc.font
    readonly property int radius: 18
    readonly property real designWidth: 540
    readonly property real designHeight: 960
}
