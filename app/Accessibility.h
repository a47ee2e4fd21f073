// The window's place in the desktop's accessibility tree (what a screen reader reads).
#pragma once

// Call once the window's QGuiApplication exists. Qt Quick hands its items to the accessibility
// tree from a start-up routine that runs with the first application object of the process only;
// the options are read under an earlier QCoreApplication, whose end emptied that list, and a
// screen reader would then find no item of the window.
void RestoreQuickAccessibility();
