/*
 * Puts the game mode's pair of pictures on screen and moves a focus frame to a pressed button.
 * Start passes the global game mode to Show, which asks PairOf for two sprite paths and changes
 * the images only when it gets them.
 */
#include "menus/ModeDisplay.h"

#include "data/StaticData.h"

namespace Menus {

using namespace Platform;

ModeDisplayImages::ModeDisplayImages(const QString& name, QObject* parent) : UiElement(name, parent) {
    background = new UiImage(QStringLiteral("background"), this);
    icon = new UiImage(QStringLiteral("icon"), this);
    background->setSprite(ButtonModeDisplay::kAuthoredBackground);
    icon->setSprite(ButtonModeDisplay::kAuthoredIcon);
}

// root_ is declared before images_, so it already exists when it serves as the fallback parent.
// With a caller's parent, the QPointer turns null once that parent deletes the pictures.
ButtonModeDisplay::ButtonModeDisplay(QObject* parent)
    : images_(new ModeDisplayImages(QStringLiteral("modeDisplay"), parent ? parent : &root_)) {}

void ButtonModeDisplay::Start() { Show(StaticData::gameMode); }

bool ButtonModeDisplay::PairOf(GameMode mode, QString* background, QString* icon) {
    switch (mode) {
        case CLASSIC:
        case QUICK:
        case BLIZT:
        case BULLET:
        case LIGHTNING:
        case AMAGEDDON:
            *background = QStringLiteral("Icon/ModeButton/%1").arg(int(mode));
            *icon = QStringLiteral("Icon/Mode/%1").arg(int(mode));
            return true;
        case UNLIMITED:
        case OPENFACEGAME:
            break;
    }
    // Both outputs stay untouched here, so Show keeps the sprites already set.
    return false;
}

void ButtonModeDisplay::Show(GameMode mode) {
    QString background, icon;
    // The screen may have gone before its scene's objects.
    if (!images_ || !PairOf(mode, &background, &icon)) return;
    images_->background->setSprite(background);
    images_->icon->setSprite(icon);
}

ModeChessController::ModeChessController() {
    focusFrame = new UiElement(QStringLiteral("levelFrame"), &root_);
}

void ModeChessController::BtnChoseClick(const UiElement& button) {
    focusFrame->setPosition(button.position());
}

}  // namespace Menus
