// What a screen reader finds on the window: every shown control (a pressable mouse area, a
// Tab-focusable item, a Quick control) must reach the accessibility tree with a name and the role
// of what it is. Used by the automation's check:accessible and check:focus.
#pragma once

#include <QString>
#include <QStringList>

class QQuickItem;

namespace AccessibleAudit {

struct Report {
    int controls = 0;     // shown controls looked at
    QStringList faults;   // one line per control without a name or with no or the wrong role
};

// Walks the shown, enabled items under root.
Report Audit(QQuickItem* root);

// The control a screen reader would announce for this item: the item itself when it is in the
// accessibility tree, else its nearest ancestor that is; nullptr when none is.
QQuickItem* AccessibleNode(QQuickItem* item);

// "name (Role)" of the item as the accessibility tree reports it, e.g. "Close (Button)".
QString Describe(QQuickItem* item);

}  // namespace AccessibleAudit
