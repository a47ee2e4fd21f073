pragma ComponentBehavior: Bound
import QtQuick
import Pawnwick

// Above every scene: the house banner, a full-window advert, the consent form and the rating
// prompt with its feedback form. Everything binds to the Services singleton.
Item {
    id: overlay
    objectName: "servicesOverlay"
    anchors.fill: parent

    // The banner at the bottom of the window.
    Image {
        objectName: "houseBanner"
        visible: Services.bannerShown && !Services.adOpen
        width: Math.min(parent.width, Theme.designWidth)
        height: width * 100 / 640
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        source: "image://pawnwick/Ads/Banner/" + Services.bannerCreative
        sourceSize.width: 640
        sourceSize.height: 100
        // Drawn off the main thread: the first screen does not wait for an advert.
        asynchronous: true
    }

    // A full-window interstitial or rewarded video.
    Rectangle {
        objectName: "houseAd"
        anchors.fill: parent
        visible: Services.adOpen
        color: "#000000"
        MouseArea { anchors.fill: parent; Accessible.ignored: true }  // the advert takes every press

        Image {
            anchors.fill: parent
            source: "image://pawnwick/Ads/Card/" + Services.adCreative
            sourceSize.width: 540
            sourceSize.height: 960
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }

        Text {
            anchors.top: parent.top
            anchors.topMargin: 22
            anchors.left: parent.left
            anchors.leftMargin: 60
            visible: !Services.adClosable && !Services.adRewardedVideo
            text: Loc.t.TXT_AD_CLOSE_IN.arg(Services.adSecondsLeft)
            color: Theme.text
            font.family: Theme.font
            font.pixelSize: 20
        }

        PwButton {
            objectName: "AdCloseBtn"
            accessibleName: Loc.t.TXT_CLOSE
            round: true
            width: 56
            height: 56
            icon: "Icon/Close"
            face: Theme.red
            faceDeep: Theme.redDeep
            anchors.top: parent.top
            anchors.topMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            enabled: Services.adClosable
            onClicked: Services.closeAd()
        }

        // The rewarded video's progress: the reward comes only at the end.
        Column {
            visible: Services.adRewardedVideo
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            width: parent.width * 0.8
            spacing: 10
            Text {
                objectName: Services.adRewardGranted ? "adRewardGranted" : "adRewardPending"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Services.adRewardGranted
                      ? Loc.t.TXT_AD_REWARD_GRANTED
                      : Loc.t.TXT_AD_REWARD_IN.arg(Services.adSecondsLeft)
                color: Theme.text
                font.family: Theme.font
                font.pixelSize: 22
                font.bold: true
            }
            Rectangle {
                objectName: "adProgressTrack"
                width: parent.width
                height: 18
                radius: 9
                color: "#80000000"
                border.color: Theme.panelEdge
                border.width: 2
                Rectangle {
                    objectName: "adProgressFill"
                    x: 2
                    y: 2
                    height: parent.height - 4
                    width: Math.max(0, (parent.width - 4) * Services.adProgress)
                    radius: 7
                    color: Theme.gold
                }
            }
        }
    }

    // The consent form: a card under the player's bar that leaves the screen usable; adverts
    // wait for the answer.
    PwPanel {
        id: consent
        objectName: "popConsent"
        visible: Services.consentShown
        // The question waits for an answer: the keyboard comes to it once no popup holds the
        // keyboard (the first time only, so Tab can leave it), and moves on once it is answered.
        property bool offered: false
        onVisibleChanged: {
            if (visible) {
                offered = false;
                Focus.soon(consent.offer);
            } else if (Focus.within(Window.activeFocusItem, consent)) {
                const next = Window.activeFocusItem.nextItemInFocusChain(true);
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason);
            }
        }
        function offer() {
            const focused = Window.activeFocusItem;
            if (!visible || offered || Focus.within(focused, consent) || (focused && Focus.scopeOf(focused)))
                return;
            offered = true;
            consentOk.forceActiveFocus();
        }
        Connections {
            target: consent.Window.window
            function onActiveFocusItemChanged() { Focus.soon(consent.offer) }
        }
        width: Math.min(parent.width, Theme.designWidth) * 0.92
        height: consentColumn.height + 32
        anchors.horizontalCenter: parent.horizontalCenter
        y: 104
        Column {
            id: consentColumn
            width: parent.width - 36
            x: 18
            y: 16
            spacing: 12
            Text {
                width: parent.width
                text: Loc.t.TXT_CONSENT_TITLE
                color: Theme.gold
                font.family: Theme.font
                font.pixelSize: 22
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                width: parent.width
                text: Loc.t.TXT_CONSENT_MESSAGE
                color: Theme.text
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.font
                font.pixelSize: 18
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 20
                PwButton {
                    objectName: "popConsentCancel"
                    text: Loc.t.TXT_CONSENT_DECLINE
                    face: Theme.blue
                    faceDeep: Theme.blueDeep
                    width: 170
                    height: 56
                    onClicked: Services.answerConsent(false)
                }
                PwButton {
                    id: consentOk
                    objectName: "popConsentOk"
                    text: Loc.t.TXT_CONSENT_ACCEPT
                    width: 170
                    height: 56
                    onClicked: Services.answerConsent(true)
                }
            }
        }
    }

    PwPopup {
        objectName: "popRateUs"
        title: Loc.t.TXT_RATE_TITLE
        message: Loc.t.TXT_RATE_QUESTION
        okText: Loc.t.TXT_LATER
        shown: Services.rateOpen
        onAccepted: Services.rateLater()
        StarRow {
            anchors.horizontalCenter: parent.horizontalCenter
            namePrefix: "RateStar"
            lit: Services.rateStars
            onChosen: (n) => Services.rateStar(n)
        }
    }

    PwPopup {
        id: feedback
        objectName: "popRateConfirm"
        title: Loc.t.TXT_FEEDBACK_TITLE
        message: Loc.t.TXT_FEEDBACK_QUESTION
        okText: Loc.t.TXT_FEEDBACK_SEND
        cancelText: Loc.t.TXT_CLOSE
        shown: Services.feedbackOpen
        onShownChanged: if (shown) reasonInput.text = ""
        onAccepted: Services.sendFeedback(reasonInput.text)
        onCancelled: Services.closeFeedback()
        Column {
            width: parent.width
            spacing: 10
            StarRow {
                anchors.horizontalCenter: parent.horizontalCenter
                namePrefix: "FeedbackStar"
                lit: Services.feedbackStars
                onChosen: (n) => Services.feedbackStar(n)
            }
            Repeater {
                model: [
                    { n: 1, key: "TXT_FEEDBACK_GAMEPLAY" },
                    { n: 2, key: "TXT_FEEDBACK_GRAPHICS" },
                    { n: 3, key: "TXT_FEEDBACK_CONTROLS" }
                ]
                delegate: Rectangle {
                    id: toggleRow
                    required property var modelData
                    readonly property bool on: modelData.n === 1 ? Services.badGamePlay
                                             : modelData.n === 2 ? Services.badGraphic
                                             : Services.badControl
                    objectName: "FeedbackToggle" + modelData.n
                    activeFocusOnTab: true
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: Loc.t[toggleRow.modelData.key]
                    Accessible.checkable: true
                    Accessible.checked: on
                    Accessible.onToggleAction: Services.feedbackToggle(modelData.n, !on)
                    Accessible.onPressAction: Services.feedbackToggle(modelData.n, !on)
                    Keys.onSpacePressed: Services.feedbackToggle(modelData.n, !on)
                    Keys.onReturnPressed: Services.feedbackToggle(modelData.n, !on)
                    Keys.onEnterPressed: Services.feedbackToggle(modelData.n, !on)
                    width: parent.width
                    height: 44
                    radius: 10
                    color: on ? Theme.purpleDeep : "#30ffffff"
                    border.color: activeFocus ? Theme.text : on ? Theme.gold : Theme.panelEdge
                    border.width: activeFocus ? 3 : 2
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 16
                        text: (parent.on ? "\u2611  " : "\u2610  ") + Loc.t[toggleRow.modelData.key]
                        color: Theme.text
                        font.family: Theme.font
                        font.pixelSize: 19
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: Services.feedbackToggle(parent.modelData.n, !parent.on)
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 48
                radius: 10
                color: "#30ffffff"
                border.color: Theme.panelEdge
                border.width: 2
                TextInput {
                    id: reasonInput
                    objectName: "FeedbackText"
                    activeFocusOnTab: true
                    Accessible.name: Loc.t.TXT_FEEDBACK_OTHER
                    Keys.onEscapePressed: Shell.deviceBack()
                    anchors.fill: parent
                    anchors.margins: 12
                    color: Theme.text
                    font.family: Theme.font
                    font.pixelSize: 18
                    maximumLength: 200
                    clip: true
                    Text {
                        visible: reasonInput.text === "" && !reasonInput.activeFocus
                        text: Loc.t.TXT_FEEDBACK_OTHER
                        color: Theme.textDim
                        font: reasonInput.font
                    }
                }
            }
        }
    }
}
