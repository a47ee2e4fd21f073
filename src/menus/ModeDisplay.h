#pragma once
// Small pieces of the mode and level screen and the scenes around it:
//   ButtonModeDisplay       shows the current time mode's button background and icon wherever
//                           it is placed (the main menu's Play button, the game's title bar);
//   ModeChessController     moves a focus frame onto the button that was pressed (the ring of
//                           levels).

#include <QObject>
#include <QPointer>

#include "data/GameTypes.h"
#include "platform/SceneObject.h"
#include "platform/UiModels.h"

namespace Menus {

// The two pictures of a mode display, for the screens to bind.
class ModeDisplayImages : public Platform::UiElement {
    Q_OBJECT
    Q_PROPERTY(QObject* background READ backgroundObject CONSTANT)
    Q_PROPERTY(QObject* icon READ iconObject CONSTANT)
public:
    explicit ModeDisplayImages(const QString& name, QObject* parent = nullptr);
    Platform::UiImage* background;
    Platform::UiImage* icon;
    QObject* backgroundObject() const { return background; }
    QObject* iconObject() const { return icon; }
};

class ButtonModeDisplay : public Platform::SceneObject {
public:
    // The pictures a display is authored with: the Unlimited pair, which it keeps for the modes
    // that have no pair of their own.
    static constexpr const char* kAuthoredBackground = "Icon/ModeButton/2";
    static constexpr const char* kAuthoredIcon = "Icon/Mode/2";

    // The pictures live under parent (the screen's view) when one is given.
    explicit ButtonModeDisplay(QObject* parent = nullptr);

    // Shows the mode chosen for the game (StaticData.gameMode) as the scene starts.
    void Start() override;
    void Show(GameMode mode);
    // The pair of a mode: false for the modes without one (Unlimited, open-face).
    static bool PairOf(GameMode mode, QString* background, QString* icon);

    ModeDisplayImages* images() const { return images_; }
    QObject& elements() { return root_; }

private:
    QObject root_;
    QPointer<ModeDisplayImages> images_;
};

class ModeChessController : public Platform::SceneObject {
public:
    ModeChessController();
    // The frame sits where the pressed button sits, in the same parent's coordinates.
    Platform::UiElement* focusFrame;
    void BtnChoseClick(const Platform::UiElement& button);
    QObject& elements() { return root_; }

private:
    QObject root_;
};

}  // namespace Menus
