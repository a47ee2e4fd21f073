#include "FixResolutionCanvas.h"

#include "data/StaticData.h"
#include "platform/Device.h"

bool FixResolutionCanvas::MatchesHeight(double safeAreaHeight, double screenWidth) {
    if (screenWidth <= 0) return true;
    return safeAreaHeight / screenWidth < 1.77;
}

void FixResolutionCanvas::setScreen(double width, double height) {
    if (width <= 0 || height <= 0) return;
    // On the desktop the window is the screen and all of it is safe area.
    Platform::Device::SetScreen(static_cast<int>(width), static_cast<int>(height));
    if (StaticData::heightSafeArea == 0.0f) {
        StaticData::heightSafeArea = static_cast<float>(height);
        StaticData::widthSafeArea = static_cast<float>(width);
        StaticData::isMatchHeight = MatchesHeight(height, width);
    }
    // The window can be resized at any time, so the choice follows its current shape.
    const bool byHeight = MatchesHeight(height, width);
    const double scale = byHeight ? height / kDesignHeight : width / kDesignWidth;
    if (scale != scale_ || byHeight != matchHeight_) {
        scale_ = scale;
        matchHeight_ = byHeight;
        emit changed();
    }
}
