pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// The quest panel: every quest with its progress and one Claim button for every waiting reward.
ScreenFrame {
    id: quests

    property var view: null      // the quest view model
    property bool shown: false

    title: (Loc.t.TXT_QUEST || "Quests").toUpperCase()
    namePrefix: "Quest"
    opacity: shown ? 1 : 0
    focus: shown

    ListView {
        id: list
        objectName: "QuestList"
        width: parent.width
        height: parent.height - 90
        clip: true
        spacing: 8
        model: quests.view ? quests.view.rows : []
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: Loc.t.TXT_QUEST || "Quests"
        delegate: PwPanel {
            id: row
            required property var modelData
            required property int index
            objectName: "QuestRow" + modelData.id
            width: list.width
            height: 112
            border.color: row.ListView.isCurrentItem && list.activeFocus ? Theme.text : Theme.panelEdge
            Accessible.role: Accessible.ListItem
            readonly property string contentText: Loc.t[modelData.contentKey] || modelData.content
            readonly property string giftText: (Loc.t.TXT_RECEIVE || "Receive") + " " + modelData.giftAmount + " " + (Loc.t.TXT_GOLD || "Gold")
            Accessible.name: contentText + ", " + modelData.progress + ", " + giftText
                             + (modelData.doneMark ? ", " + (Loc.t.TXT_CLAIMED || "Claimed")
                                : modelData.waiting ? ", " + (Loc.t.TXT_REWARD_WAITING || "Reward waiting") : "")

            Column {
                x: 16
                y: 12
                width: parent.width - 96
                spacing: 6
                Text {
                    width: parent.width
                    text: row.contentText
                    color: row.modelData.contentColor
                    elide: Text.ElideRight
                    font.family: Theme.font
                    font.pixelSize: 20
                    font.bold: true
                }
                Text {
                    text: row.giftText
                    color: row.modelData.giftColor
                    font.family: Theme.font
                    font.pixelSize: 16
                }
                Item {
                    width: parent.width
                    height: 22
                    Rectangle {
                        id: track
                        width: parent.width - 70
                        height: 16
                        radius: 8
                        anchors.verticalCenter: parent.verticalCenter
                        color: "#15183a"
                        border.color: Theme.panelEdge
                        Rectangle {
                            visible: (row.modelData.progressBar || row.modelData.completedBar) && row.modelData.fill > 0
                            width: Math.max(height, (parent.width - 4) * row.modelData.fill)
                            height: parent.height - 4
                            x: 2
                            y: 2
                            radius: height / 2
                            color: row.modelData.completedBar ? Theme.green : Theme.gold
                        }
                    }
                    Text {
                        anchors.left: track.right
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.progress
                        color: row.modelData.progressColor
                        font.family: Theme.font
                        font.pixelSize: 16
                        font.bold: true
                    }
                }
            }
            // Done mark of a claimed reward; a gift box while one is waiting.
            Rectangle {
                visible: row.modelData.doneMark || row.modelData.waiting
                width: 56
                height: 56
                radius: 28
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                color: row.modelData.doneMark ? Theme.greenDeep : Theme.goldDeep
                border.color: row.modelData.doneMark ? Theme.green : Theme.gold
                border.width: 3
                Text {
                    anchors.centerIn: parent
                    text: row.modelData.doneMark ? "\u2713" : "!"
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 30
                    font.bold: true
                }
            }
        }
    }

    PwButton {
        objectName: "QuestClaimBtn"
        text: Loc.t.TXT_CLAIM_ALL || "Claim All"
        enabled: quests.view ? quests.view.claimEnabled : false
        width: 260
        height: 70
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        face: enabled ? Theme.green : "#7a7f99"
        faceDeep: enabled ? Theme.greenDeep : "#4d5169"
        onClicked: quests.view.claim()
    }

    PwPopup {
        objectName: "popQuestReward"
        parent: quests
        title: Loc.t.TXT_REWARD || "Reward"
        message: (Loc.t.TXT_YOU_GET || "You get") + " " + (quests.view ? quests.view.rewardTotal : 0)
                 + " <font color=\"#ffc93c\">" + (Loc.t.TXT_GOLD || "Gold") + "</font>"
        okText: Loc.t.TXT_OK || "OK"
        shown: quests.view ? quests.view.rewardShown : false
        onAccepted: quests.view.closeReward()
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "image://pawnwick/Icon/Gold"
            sourceSize.width: 128
            sourceSize.height: 128
            width: 80
            height: 80
        }
    }
    PwPopup {
        objectName: "popQuestNotice"
        parent: quests
        title: quests.view ? (Loc.t[quests.view.noticeTitleKey] || quests.view.noticeTitle) : ""
        message: quests.view ? (Loc.t[quests.view.noticeTextKey] || quests.view.noticeText).replace(/\n/g, "<br>") : ""
        okText: Loc.t.TXT_OK || "OK"
        shown: quests.view ? quests.view.noticeShown : false
        onAccepted: quests.view.closeNotice()
    }
}
