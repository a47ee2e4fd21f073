#include "Accessibility.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

// Qt Quick's own start-up routine (exported by Qt Quick, not declared in its public headers):
// it installs the accessibility factory of Quick items again and is safe to run twice.
void QQuick_initializeModule();

namespace {

bool KeepsFocus(const QQuickItem* item) {
    return item->isVisible() && item->property("keepsFocus").toBool();
}

// The innermost open popup under item (the last one drawn when several are open side by side).
QQuickItem* OpenScope(QQuickItem* item) {
    if (item == nullptr || !item->isVisible()) return nullptr;
    const QList<QQuickItem*> children = item->childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (QQuickItem* inner = OpenScope(*it)) return inner;
    }
    return KeepsFocus(item) ? item : nullptr;
}

class FocusKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) return false;
        const bool forward = key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0;

        QQuickItem* focus = qobject_cast<QQuickItem*>(receiver);
        QQuickWindow* window = focus != nullptr ? focus->window() : qobject_cast<QQuickWindow*>(receiver);
        if (window == nullptr) return false;
        if (focus == nullptr) focus = window->activeFocusItem();
        // Qt Quick's own popups (a file dialog drawn in the window) keep their own Tab order.
        for (QQuickItem* up = focus; up != nullptr; up = up->parentItem()) {
            if (up->inherits("QQuickOverlay")) return false;
        }
        QQuickItem* scope = OpenScope(window->contentItem());
        if (scope == nullptr) return false;  // no popup: the usual chain

        QQuickItem* from = focus != nullptr && scope->isAncestorOf(focus) ? focus : scope;
        QQuickItem* next = from;
        for (int i = 0; i < 1000; ++i) {
            next = next->nextItemInFocusChain(forward);
            if (next == nullptr || next == from || scope->isAncestorOf(next)) break;
        }
        if (next != nullptr && scope->isAncestorOf(next))
            next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
};

}  // namespace

void StartAccessibility(QGuiApplication& application) {
    QQuick_initializeModule();
    application.installEventFilter(new FocusKeeper(&application));
}
