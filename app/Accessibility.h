// The window for screen readers and the keyboard: its place in the desktop's accessibility tree
// (what a screen reader reads) and Tab kept inside an open popup.
#pragma once

class QGuiApplication;

// Call once the window's QGuiApplication exists.
//
// Qt Quick hands its items to the accessibility tree from a start-up routine that runs with the
// first application object of the process only; the options are read under an earlier
// QCoreApplication, whose end emptied that list, and a screen reader would then find no item of
// the window. This runs it again.
//
// Tab and Shift+Tab walk the focus chain as usual, but while a popup is open (an item whose
// keepsFocus property is true) they stay inside the innermost one, and a focus left outside it
// is brought in.
void StartAccessibility(QGuiApplication& application);
