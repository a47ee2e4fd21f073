#include "Accessibility.h"

// Qt Quick's own start-up routine (exported by Qt Quick, not declared in its public headers):
// it installs the accessibility factory of Quick items again and is safe to run twice.
void QQuick_initializeModule();

void RestoreQuickAccessibility() { QQuick_initializeModule(); }
