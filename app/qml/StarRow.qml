pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick
import Pawnwick

// Five stars to tap; the first `lit` shine. Each star is named namePrefix + 1..5 for automation.
Row {
    id: starRow
    property int lit: 0
    property string namePrefix: "Star"
    signal chosen(int n)
    spacing: 6
    Repeater {
        model: 5
        delegate: Item {
            id: star
            required property int index
            objectName: starRow.namePrefix + (star.index + 1)
            width: 56
            height: 56
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: star.index === 0 ? Loc.t.TXT_STAR_1 : String(Loc.t.TXT_STARS_N).replace("{0}", star.index + 1)
            Accessible.onPressAction: starRow.chosen(star.index + 1)
            Keys.onReturnPressed: starRow.chosen(star.index + 1)
            Keys.onEnterPressed: starRow.chosen(star.index + 1)
            Keys.onSpacePressed: starRow.chosen(star.index + 1)
            Keys.onRightPressed: Focus.move(star, true)
            Keys.onLeftPressed: Focus.move(star, false)
            // Focus frame for keyboard use.
            Rectangle {
                visible: star.activeFocus
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.color: Theme.gold
                border.width: 3
            }
            Text {
                anchors.centerIn: parent
                text: "\u2605"
                font.pixelSize: 50
                color: star.index < starRow.lit ? Theme.gold : "#50ffffff"
                style: Text.Outline
                styleColor: star.index < starRow.lit ? Theme.goldDeep : "#30000000"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: starRow.chosen(star.index + 1)
            }
        }
    }
}
