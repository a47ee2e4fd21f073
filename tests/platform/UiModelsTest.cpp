/*
 * Exercises the interface element models by calling their press, move, drag and edit methods
 * directly and recording what listeners receive. Both the elements' own listener lists and Qt
 * signals are covered. Listeners write into local counters or vectors that are compared as a
 * whole, so an extra call fails a check just as a lost one does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/UiModels.h"

using namespace Platform;

TEST(UiModels, ButtonsForwardPressesOnlyWhenShownAndInteractable) {
    UiPanel popup("popConfirm");
    // The names given here form the lookup path "Board/Ok" used below, relative to the popup.
    auto* board = new UiPanel("Board", &popup);
    auto* ok = new UiButton("Ok", board);
    int presses = 0;
    int emitted = 0;
    ok->onClick.AddListener([&] { ++presses; });
    QObject::connect(ok, &UiButton::clicked, [&] { ++emitted; });

    ok->click();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(emitted, 1);
    // Neither this blocked click nor the one under the hidden popup may raise the count, which is
    // checked once after both.
    ok->setInteractable(false);
    ok->click();
    ok->setInteractable(true);
    popup.setActive(false);  // a hidden parent hides the button
    EXPECT_FALSE(ok->activeInHierarchy());
    ok->click();
    EXPECT_EQ(presses, 1);

    popup.setActive(true);
    ok->onClick.RemoveAllListeners();
    ok->click();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(popup.child<UiButton>("Board/Ok"), ok);
    EXPECT_EQ(popup.child<UiText>("Board/Ok"), nullptr);  // wrong type
    EXPECT_EQ(popup.child("Board/Missing"), nullptr);
}

TEST(UiModels, PropertiesNotifyOnlyOnChange) {
    UiText text("txtTime1");
    int notified = 0;
    QObject::connect(&text, &UiText::textChanged, [&] { ++notified; });
    // The two overloads carry the same text, so the second call changes nothing and must not
    // notify.
    text.setText(std::string("05:00"));
    text.setText("05:00");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(text.textStd(), "05:00");

    UiImage img("imgAvatar");
    img.setFillAmount(1.7);
    EXPECT_DOUBLE_EQ(img.fillAmount(), 1.0);
    img.setFillAmount(-3);
    EXPECT_DOUBLE_EQ(img.fillAmount(), 0.0);
    img.setColor(1.0f, 0.0f, 0.5f, 0.5f);
    // Alpha comes first, and a half channel rounds up: 0.5 * 255 = 127.5 becomes 128, or 80 in
    // hex.
    EXPECT_EQ(img.color(), "#80FF0080");
}

TEST(UiModels, TogglesSlidersAndInputsReportValueChanges) {
    UiToggle toggle("vibration");
    std::vector<bool> flips;
    toggle.onValueChanged.AddListener([&](bool on) { flips.push_back(on); });
    toggle.toggle();
    toggle.setIsOn(true);  // unchanged: no call
    // Silently switching off makes the next toggle a real change to on, which explains two true
    // entries in a row.
    toggle.setIsOnWithoutNotify(false);
    toggle.toggle();
    EXPECT_EQ(flips, (std::vector<bool>{true, true}));

    UiSlider slider("sliderMusic");
    slider.setMaxValue(4);
    slider.setWholeNumbers(true);
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // 2.6 rounds to 3, 9 is held at the maximum 4 and -1 at the minimum 0.
    slider.move(2.6);
    slider.move(9);
    slider.move(-1);
    slider.setValueWithoutNotify(2);
    slider.setInteractable(false);
    // Ignored because the slider is not interactable, so the value stays at the 2 set silently
    // before.
    slider.move(4);
    EXPECT_EQ(values, (std::vector<float>{3, 4, 0}));
    EXPECT_DOUBLE_EQ(slider.value(), 2);

    UiInput input("inputName");
    input.setCharacterLimit(5);
    std::vector<std::string> edits, ends;
    input.onValueChanged.AddListener([&](std::string s) { edits.push_back(s); });
    input.onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });
    // The text is cut to the limit before listeners see it, and endEdit reports the same cut text.
    input.edit("Magnus Carlsen");
    input.endEdit();
    EXPECT_EQ(edits, (std::vector<std::string>{"Magnu"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Magnu"}));
}

TEST(UiModels, DragsReachListenersInOrder) {
    UiScroll scroll("scrollSkin");
    std::vector<std::string> log;
    scroll.onBeginDrag.AddListener(
        [&](float x, float) { log.push_back("begin " + std::to_string(int(x))); });
    scroll.onDrag.AddListener(
        [&](float x, float) { log.push_back("drag " + std::to_string(int(x))); });
    scroll.onEndDrag.AddListener(
        [&](float x, float) { log.push_back("end " + std::to_string(int(x))); });
    scroll.beginDrag(10, 0);
    scroll.drag(40, 0);
    scroll.endDrag(90, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"begin 10", "drag 40", "end 90"}));
    // Each axis is held within 0 to 1 on its own.
    scroll.setNormalizedPosition(QPointF(1.5, -2));
    EXPECT_EQ(scroll.normalizedPosition(), QPointF(1, 0));
}
