/*
 * Runs a looping row of slots in which the mode that reaches the centre becomes the chosen one.
 * Outer taps, drags and Centre all lead to MoveModes, which slides the row, carries one slot to
 * the other end and lets the new centre slot store its mode and call onSelectMode. Five slots
 * share four modes, so the two end slots show the same one. The order of lineup decides each
 * slot's place, and slot numbers and positions are worked out from it.
 */
#include "menus/ModeCarousel.h"

#include <algorithm>

#include "data/StaticData.h"
#include "menus/MenuServices.h"

namespace Menus {

using namespace Platform;

namespace {

struct Look {
    GameMode mode;
    const char* labelKey;
    const char* icon;
    int carouselIndex;
};

// Icon numbers do not follow the carousel index: BLIZT has index 1 but uses "Icon/Mode/3".
constexpr Look kLooks[] = {
    {CLASSIC, "TXT_CAROUSEL_BASIC", "Icon/Mode/0", 0},
    {BLIZT, "TXT_CAROUSEL_BLIZT", "Icon/Mode/3", 1},
    {QUICK, "TXT_CAROUSEL_QUICK", "Icon/Mode/1", 2},
    {UNLIMITED, "TXT_CAROUSEL_UNLIMITED", "Icon/Mode/2", 3},
};

const Look* LookOf(GameMode mode) {
    for (const Look& look : kLooks)
        if (look.mode == mode) return &look;
    return nullptr;
}

}  // namespace

BtnSelectMode::BtnSelectMode(DragSwitchMode& owner, GameMode mode, const QString& name,
                             QObject* parent)
    : UiButton(name, parent), owner_(owner) {
    SetMode(mode);
    onClick.AddListener([this] { SelectModeClick(); });
}

int BtnSelectMode::slot() const { return owner_.PositionOf(this); }

// A mode missing from the table gets an empty label and a hidden icon, but its background path is
// still built from the mode's number.
void BtnSelectMode::SetMode(GameMode mode) {
    gameMode = mode;
    const Look* look = LookOf(mode);
    background = QStringLiteral("Icon/ModeButton/%1").arg(int(mode));
    iconSprite = look ? QString::fromLatin1(look->icon) : QString();
    labelText = look ? QString::fromLatin1(look->labelKey) : QString();
    iconSize = QSizeF(72, 72);
    iconPosition = QPointF(0, -12);
    iconVisible = look != nullptr;
    emit lookChanged();
}

void BtnSelectMode::SelectModeClick() {
    const int position = slot();
    // Taps during a step are dropped, even on the centre, because lineup is reordered only when
    // the slide ends.
    if (owner_.IsMoving()) return;
    if (position == 2)
        OnSelectMode();
    else if (position < 2)
        owner_.MoveModes(1);
    else
        owner_.MoveModes(-1);
}

// Runs on a centre tap and after every step, so a scroll over several slots selects each mode it
// passes. The mode is stored before the callback, which can already read it from StaticData.
void BtnSelectMode::OnSelectMode() {
    PlaySfx("sfx_click");
    StaticData::gameMode = gameMode;
    if (owner_.onSelectMode) owner_.onSelectMode(gameMode, DragSwitchMode::CarouselIndex(gameMode));
}

void BtnSelectMode::CloneMode(const BtnSelectMode& other) {
    gameMode = other.gameMode;
    background = other.background;
    iconSprite = other.iconSprite;
    iconSize = other.iconSize;
    iconPosition = other.iconPosition;
    iconVisible = other.iconVisible;
    labelText = other.labelText;
    emit lookChanged();
}

void BtnSelectMode::SelectModeClickSave() { owner_.Centre(this); }

DragSwitchMode::DragSwitchMode() {
    row = new UiElement(QStringLiteral("row"), &root_);
    // Row order: the fourth mode's copy, Unlimited, Basic (centre), Blitz, Quick.
    const GameMode order[] = {QUICK, UNLIMITED, CLASSIC, BLIZT, QUICK};
    for (int i = 0; i < 5; ++i)
        lineup.push_back(
            new BtnSelectMode(*this, order[i], QStringLiteral("ModeSlot%1").arg(i), &root_));
    // Picked so that each entry's place matches its mode's CarouselIndex: CLASSIC 0, BLIZT 1,
    // QUICK 2, UNLIMITED 3. The extra QUICK at the front of the row is left out.
    modeItems = {lineup[2], lineup[3], lineup[4], lineup[1]};
    for (int i = 0; i < 5; ++i) lineup[i]->setScale(i == 2 ? 1.0 : 0.7);
    Place();
}

int DragSwitchMode::PositionOf(const BtnSelectMode* slot) const {
    const auto it = std::find(lineup.begin(), lineup.end(), slot);
    return it == lineup.end() ? -1 : static_cast<int>(it - lineup.begin());
}

// Five slots lie at -460, -230, 0, 230 and 460. Each is told that its slot number may have
// changed, since that number is read from lineup.
void DragSwitchMode::Place() {
    for (int i = 0; i < static_cast<int>(lineup.size()); ++i) {
        lineup[i]->setPosition(QPointF((i - 2) * kStep, 0));
        lineup[i]->NotifySlot();
    }
}

const char* DragSwitchMode::LabelKey(GameMode mode) {
    const Look* look = LookOf(mode);
    return look ? look->labelKey : "";
}

int DragSwitchMode::CarouselIndex(GameMode mode) {
    const Look* look = LookOf(mode);
    return look ? look->carouselIndex : -1;
}

void DragSwitchMode::MoveModes(float direction) {
    if (moving_) return;
    moving_ = true;
    const bool right = direction > 0;
    const int arriving = right ? 1 : 3;
    for (int i = 0; i < static_cast<int>(lineup.size()); ++i)
        TweenScale(tweens(), *lineup[i], i == arriving ? 1.0f : 0.7f, 0.5);
    TweenOptions options;
    // Resetting the row while the slots shift by one place cancels out, so nothing jumps. After a
    // right step from QUICK, UNLIMITED, CLASSIC, BLIZT, QUICK, the last slot copies BLIZT and
    // moves to the front, giving BLIZT, QUICK, UNLIMITED, CLASSIC, BLIZT.
    options.onComplete = [this, right] {
        row->setPosition(QPointF(0, 0));
        if (right) {
            BtnSelectMode* last = lineup.back();
            last->CloneMode(*lineup[lineup.size() - 2]);
            lineup.pop_back();
            lineup.insert(lineup.begin(), last);
        } else {
            BtnSelectMode* first = lineup.front();
            first->CloneMode(*lineup[1]);
            lineup.erase(lineup.begin());
            lineup.push_back(first);
        }
        Place();
        moving_ = false;
        // Called after moving_ is cleared, so the selection callback may start another step.
        lineup[2]->OnSelectMode();
    };
    TweenPosition(tweens(), *row, Vec2{right ? kStep : -kStep, 0}, 0.2, options);
}

// A drag of exactly 50 units either way does nothing; beyond that only its sign matters, so a long
// drag still moves one step.
void DragSwitchMode::OnDrop(float distance) {
    if (distance > kDragThreshold || distance < -kDragThreshold) MoveModes(distance);
}

// Stops an earlier centring first, so two routines never pull the row towards different slots.
void DragSwitchMode::Centre(BtnSelectMode* slot) {
    StopRoutine("centre");
    StartRoutine([this, slot] { return CentreRoutine(slot); }, "centre");
}

Routine DragSwitchMode::CentreRoutine(BtnSelectMode* slot) {
    for (;;) {
        const int position = PositionOf(slot);
        if (position == 2 || position < 0) co_return;
        MoveModes(position > 2 ? -1 : 1);
        // The wait outlasts the 0.2 slide, so the position is read again after the step. A move
        // ignored because another was running is simply tried again on the next pass.
        co_await WaitForSeconds(0.3);
    }
}

}  // namespace Menus
