pragma Singleton
import QtQuick

// The arrow keys' walk between controls: the window's focus chain, kept inside an open popup
// (the nearest enclosing item whose keepsFocus is true), as Tab is by the application.
QtObject {
    // Runs fn once the current change has settled (the next turn of the event loop).
    function soon(fn) {
        pending.push(fn);
        laterTimer.restart();
    }
    property var pending: []
    property Timer laterTimer: Timer {
        interval: 0
        onTriggered: {
            const jobs = pending;
            pending = [];
            for (const job of jobs)
                job();
        }
    }
    function within(item, scope) {
        for (let p = item; p; p = p.parent) {
            if (p === scope)
                return true;
        }
        return false;
    }
    function scopeOf(item) {
        let s = item ? item.parent : null;
        while (s && s.keepsFocus !== true)
            s = s.parent;
        return s;
    }
    // The control after (or before) item, inside item's popup when it is in one.
    function next(item, forward) {
        const scope = scopeOf(item);
        let n = item.nextItemInFocusChain(forward);
        for (let i = 0; scope && n && n !== item && i < 1000 && !within(n, scope); ++i)
            n = n.nextItemInFocusChain(forward);
        return n;
    }
    // When a popup closes with the keyboard inside it, the keyboard goes back to where it was
    // before the popup opened, so it is never left on a hidden control; when that is gone too
    // (a popup opened from another that has closed), to where that one came from, and so on,
    // or else to the first control of the popup still open around it.
    // Called once the closing has settled (Focus.soon), when what was behind is usable again.
    function giveBack(scope, focused, before) {
        if (focused && !within(focused, scope))
            return;
        for (let i = 0; before && i < 10; ++i) {
            if (before.visible && before.enabled) {
                before.forceActiveFocus();
                return;
            }
            // Still shown but no longer usable (Buy once the skin is bought): the control beside it.
            if (before.visible) {
                for (const forward of [false, true]) {
                    const n = before.nextItemInFocusChain(forward);
                    if (n && n !== before && n.parent === before.parent && n.visible && n.enabled) {
                        n.forceActiveFocus();
                        return;
                    }
                }
            }
            let from = before.parent;
            while (from && from.focusBefore === undefined)
                from = from.parent;
            before = from ? from.focusBefore : null;
        }
        const outer = scopeOf(scope);
        if (outer) {
            let n = outer.nextItemInFocusChain(true);
            for (let i = 0; n && i < 1000 && !within(n, outer); ++i)
                n = n.nextItemInFocusChain(true);
            if (n && within(n, outer))
                n.forceActiveFocus(Qt.TabFocusReason);
        }
    }
    function move(item, forward) {
        const n = next(item, forward);
        if (n)
            n.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }
}
