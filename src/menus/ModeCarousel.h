#pragma once
// The mode carousel of the mode and level screen: five lineup in a row, the centre one selected;
// taps on outer lineup and drags beyond 50 units scroll one step, recycling the slot that leaves
// the row at the other end.

#include <QObject>
#include <functional>
#include <vector>

#include "data/GameTypes.h"
#include "platform/SceneObject.h"
#include "platform/UiModels.h"

namespace Menus {

class DragSwitchMode;

// One slot. Its place in the row is its position among the carousel's lineup.
class BtnSelectMode : public Platform::UiButton {
    Q_OBJECT
    Q_PROPERTY(int gameMode READ gameModeValue NOTIFY lookChanged)
    Q_PROPERTY(QString label READ label NOTIFY lookChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY lookChanged)
    Q_PROPERTY(int slot READ slot NOTIFY slotChanged)
public:
    BtnSelectMode(DragSwitchMode& owner, GameMode mode, const QString& name, QObject* parent);

    GameMode gameMode;
    QString background, iconSprite, labelText;
    QSizeF iconSize;
    QPointF iconPosition;
    bool iconVisible = true;

    int gameModeValue() const { return gameMode; }
    QString label() const { return labelText; }
    QString icon() const { return iconSprite; }
    int slot() const;

    void SetMode(GameMode mode);
    // Tap: the centre selects, the two left lineup scroll right, the two right ones left.
    void SelectModeClick();
    void OnSelectMode();
    void CloneMode(const BtnSelectMode& other);
    // Scrolls until this slot is centred (restores the remembered mode).
    void SelectModeClickSave();

    void NotifySlot() { emit slotChanged(); }
signals:
    void lookChanged();
    void slotChanged();

private:
    DragSwitchMode& owner_;
};

class DragSwitchMode : public Platform::SceneObject {
public:
    static constexpr float kStep = 230.0f;
    static constexpr float kDragThreshold = 50.0f;

    DragSwitchMode();

    // Called with the mode the centre slot selected, and its carousel index (-1: none).
    std::function<void(GameMode mode, int carouselIndex)> onSelectMode;

    // The row (its position is the scroll offset) and its lineup in row order.
    Platform::UiElement* row;
    std::vector<BtnSelectMode*> lineup;
    // By carousel index: Basic, Blitz, Quick, Unlimited as built.
    std::vector<BtnSelectMode*> modeItems;

    int PositionOf(const BtnSelectMode* slot) const;
    bool IsMoving() const { return moving_; }
    // One step: right for a positive direction, left otherwise. Ignored while a step runs.
    void MoveModes(float direction);
    // End of a drag: the horizontal distance from press to release.
    void OnDrop(float distance);
    void Centre(BtnSelectMode* slot);
    // Mode text shown by the carousel ("BLIZT" for Blitz) and its carousel index.
    static const char* LabelKey(GameMode mode);
    static int CarouselIndex(GameMode mode);

    QObject& elements() { return root_; }

private:
    Platform::Routine CentreRoutine(BtnSelectMode* slot);
    void Place();

    QObject root_;
    bool moving_ = false;
};

}  // namespace Menus
