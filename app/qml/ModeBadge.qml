import QtQuick

// The chosen time mode as a small button: the mode's plate with its icon on it. `display` is
// the mode display's pictures (background, icon), which follow the mode as a scene starts.
Item {
    id: badge

    property var display: null
    readonly property string backgroundSprite: badge.display ? badge.display.background.sprite : ""
    readonly property string iconSprite: badge.display ? badge.display.icon.sprite : ""

    implicitWidth: 56
    implicitHeight: 56
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: badge.backgroundSprite !== "" ? "image://pawnwick/" + badge.backgroundSprite : ""
        sourceSize.width: Math.ceil(badge.width * 2)
        sourceSize.height: Math.ceil(badge.height * 2)
    }
    Image {
        anchors.centerIn: parent
        width: parent.width * 0.74
        height: parent.height * 0.74
        source: badge.iconSprite !== "" ? "image://pawnwick/" + badge.iconSprite : ""
        sourceSize.width: Math.ceil(width * 2)
        sourceSize.height: Math.ceil(height * 2)
    }
}
