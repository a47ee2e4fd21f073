#pragma once

// The screen element that makes room for the banner at the bottom of a screen: while the device
// is online it grows by `size` (over 20 frames, 0.3 of the rest each frame) and then shows the
// banner; offline it hides the banner and shrinks back. A static element only switches the
// banner. The screen's QML binds its reserved height to height().

#include "platform/SceneObject.h"

class BannerController : public Platform::SceneObject {
public:
    enum class Type { bottom = 0 };

    Type type = Type::bottom;
    float size = -125.0f;  // height change while the banner shows
    bool isStatic = false;

    // The element's size (width, height) in layout units.
    float width = 0.0f;
    float height = 0.0f;
    float restHeight() const { return restHeight_; }

    void Start() override;
    // Leaving the screen takes its banner away.
    void OnDestroy() override;
    // The element is disabled (routines stop, rest size back) or enabled again.
    void Disable();
    void Enable();

private:
    Platform::Routine Control();
    Platform::Routine ShowRoutine();
    Platform::Routine HideRoutine();

    float restHeight_ = 0.0f;
    bool started_ = false;
};
