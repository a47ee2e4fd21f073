/*
 * Routes input from the QML by name to registered actions or to the menu's own elements.
 * AddElements flattens an element tree into path keys, and press, move and edit find elements
 * through those same paths. The ui map has no change signal, so elements belong in it before the
 * QML binds to them. The maps hold plain pointers and own none of the objects.
 */
#include "menus/MainMenuView.h"

#include "data/StaticData.h"
#include "menus/SellectModeAndLevelController.h"
#include "platform/Log.h"
#include "platform/UiModels.h"

namespace Menus {

bool MainMenuView::developer() const { return SellectModeAndLevelController::developerControls; }

int MainMenuView::background() const {
    return StaticData::userData ? StaticData::userData->data.background : 0;
}
int MainMenuView::board() const { return StaticData::userData ? StaticData::userData->data.board : 0; }
int MainMenuView::pieceSet() const { return StaticData::userData ? StaticData::userData->data.chess : 0; }

// A child without a name is skipped together with everything below it, as its descendants would
// have no full path. A path added twice keeps the later element.
void MainMenuView::Add(QObject& node, const QString& prefix) {
    for (QObject* child : node.children()) {
        if (child->objectName().isEmpty()) continue;
        const QString path = prefix.isEmpty() ? child->objectName() : prefix + '/' + child->objectName();
        ui_.insert(path, QVariant::fromValue(child));
        Add(*child, path);
    }
}

void MainMenuView::AddElements(QObject& root, const QString& prefix) { Add(root, prefix); }

void MainMenuView::AddScreen(const QString& name, QObject* view) {
    screens_.insert(name, QVariant::fromValue(view));
    emit screensChanged();
}

// Registering a name again replaces its earlier action.
void MainMenuView::AddAction(const QString& name, std::function<void()> action) {
    actions_.insert(name, std::move(action));
}

// A registered action wins over a button of the same name, whose click is then not triggered. A
// name that matches neither is only logged.
void MainMenuView::press(const QString& name) {
    const auto it = actions_.constFind(name);
    if (it != actions_.constEnd()) {
        it.value()();
        return;
    }
    if (auto* button = qobject_cast<Platform::UiButton*>(Element(name))) {
        button->click();
        return;
    }
    Platform::Log::Warning("menu: nothing to press named " + name.toStdString());
}

void MainMenuView::AddValueAction(const QString& name, std::function<void(double)> action) {
    valueActions_.insert(name, std::move(action));
}

void MainMenuView::AddTextAction(const QString& name, std::function<void(const QString&)> action) {
    textActions_.insert(name, std::move(action));
}

void MainMenuView::choose(const QString& name, const QString& value) {
    const auto it = textActions_.constFind(name);
    if (it != textActions_.constEnd()) it.value()(value);
}

void MainMenuView::move(const QString& name, double value) {
    const auto it = valueActions_.constFind(name);
    if (it != valueActions_.constEnd()) {
        it.value()(value);
        return;
    }
    // The cast gives null for an unknown name or an element that is no slider, and the move is
    // then ignored.
    if (auto* slider = qobject_cast<Platform::UiSlider*>(Element(name))) slider->move(value);
}

void MainMenuView::edit(const QString& name, const QString& text) {
    if (auto* input = qobject_cast<Platform::UiInput*>(Element(name))) {
        input->edit(text);
        // Editing is ended at once, so each call counts as one finished entry.
        input->endEdit();
    }
}

}  // namespace Menus
