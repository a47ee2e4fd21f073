#include "automation/AccessibleAudit.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>

namespace AccessibleAudit {
namespace {

// A property set with QML's Accessible attached properties (their object is a child of the item).
QVariant AttachedProperty(QQuickItem* item, const char* name) {
    if (item == nullptr) return {};
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached")) return child->property(name);
    }
    return {};
}

QAccessibleInterface* Interface(QQuickItem* item) {
    return item == nullptr ? nullptr : QAccessible::queryAccessibleInterface(item);
}

QString RoleName(QAccessible::Role role) {
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key != nullptr ? QString::fromLatin1(key) : QString::number(role);
}

// Roles a screen reader offers as something to operate.
bool IsControlRole(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::ComboBox:
        case QAccessible::PageTab:
        case QAccessible::List:
        case QAccessible::ListItem:
        case QAccessible::Table:
        case QAccessible::Cell:
        case QAccessible::EditableText:
        case QAccessible::Link:
        case QAccessible::MenuItem:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::ScrollBar:
            return true;
        default:
            return false;
    }
}

bool IsViewDelegate(QQuickItem* item) {
    QQuickItem* content = item->parentItem();
    QQuickItem* view = content != nullptr ? content->parentItem() : nullptr;
    return view != nullptr && (view->inherits("QQuickListView") || view->inherits("QQuickGridView")) &&
           content == view->property("contentItem").value<QQuickItem*>();
}

// The role this kind of control must have, or Client when any control role will do.
QAccessible::Role ExpectedRole(QQuickItem* control, QQuickItem* node) {
    if (control->inherits("QQuickSlider")) return QAccessible::Slider;
    if (control->inherits("QQuickSwitch") || control->inherits("QQuickCheckBox")) return QAccessible::CheckBox;
    if (control->inherits("QQuickTextInput") || control->inherits("QQuickTextEdit")) return QAccessible::EditableText;
    if (IsViewDelegate(node)) return QAccessible::ListItem;
    // Tabs are named for automation as tabUser, ShopTab0, modeTab2 ...
    static const QRegularExpression tab(QStringLiteral("^tab[A-Z]|Tab\\d+$"));
    if (tab.match(node->objectName()).hasMatch()) return QAccessible::PageTab;
    return QAccessible::Client;
}

bool IsControl(QQuickItem* item) {
    if (AttachedProperty(item, "ignored").toBool()) return false;  // a press-catcher under a panel
    if (item->inherits("QQuickMouseArea")) return item->acceptedMouseButtons() != Qt::NoButton;
    return item->activeFocusOnTab() || item->inherits("QQuickAbstractButton") ||
           item->inherits("QQuickSlider") || item->inherits("QQuickTextInput");
}

QString Where(QQuickItem* item) {
    QString name = item->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(item->metaObject()->className());
    QString where;
    for (QQuickItem* up = item->parentItem(); up != nullptr && where.isEmpty(); up = up->parentItem())
        where = up->objectName();
    return name + QStringLiteral(" in ") + where;
}

void Walk(QQuickItem* item, Report& report, QSet<QQuickItem*>& seen) {
    if (item == nullptr || !item->isVisible() || !item->isEnabled()) return;
    // A Quick control's inner parts (a text field's input, a slider's handle) are the control's.
    const bool control = IsControl(item);
    if (control) {
        ++report.controls;
        QQuickItem* node = AccessibleNode(item);
        QAccessibleInterface* iface = Interface(node);
        // A button and the mouse area inside it are one control to a screen reader.
        if (node != nullptr && seen.contains(node)) {
            --report.controls;
        } else if (iface == nullptr) {
            report.faults << QStringLiteral("no accessible name: ") + Where(item);
        } else {
            seen.insert(node);
            const QString name = iface->text(QAccessible::Name);
            const QAccessible::Role role = iface->role();
            const QAccessible::Role expected = ExpectedRole(item, node);
            if (name.trimmed().isEmpty()) report.faults << QStringLiteral("no accessible name: ") + Where(item);
            // The automation's name ("ShopBtn") is no name in the player's language.
            if (!name.isEmpty() && name == node->objectName())
                report.faults << QStringLiteral("named by its automation name: ") + Where(item);
            if (!IsControlRole(role)) {
                report.faults << QStringLiteral("no control role: ") + Where(item) + QStringLiteral(" is ") +
                                     RoleName(role);
            } else if (expected != QAccessible::Client && role != expected) {
                report.faults << QStringLiteral("wrong role: ") + Where(item) + QStringLiteral(" is ") +
                                     RoleName(role) + QStringLiteral(", not ") + RoleName(expected);
            }
        }
    }
    if (control && item->inherits("QQuickControl")) return;
    for (QQuickItem* child : item->childItems()) Walk(child, report, seen);
}

}  // namespace

QQuickItem* AccessibleNode(QQuickItem* item) {
    if (item == nullptr) return nullptr;
    if (Interface(item) != nullptr) return item;
    // A mouse area speaks through the item it sits in, the way the game's buttons are built.
    QQuickItem* parent = item->parentItem();
    return Interface(parent) != nullptr ? parent : nullptr;
}

Report Audit(QQuickItem* root) {
    // The tree is there only while accessibility is on, as it is when a screen reader runs.
    QAccessible::setActive(true);
    Report report;
    QSet<QQuickItem*> seen;
    Walk(root, report, seen);
    return report;
}

QString Describe(QQuickItem* item) {
    QAccessible::setActive(true);
    QAccessibleInterface* iface = Interface(AccessibleNode(item));
    if (iface == nullptr) return QStringLiteral("(not accessible)");
    return iface->text(QAccessible::Name) + QStringLiteral(" (") + RoleName(iface->role()) + QLatin1Char(')');
}

}  // namespace AccessibleAudit
