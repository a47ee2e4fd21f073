// The layout rule of the game's canvas: the design (540 x 960) is scaled to match either the
// screen height or the screen width, depending on the screen's shape.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class FixResolutionCanvas : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double scaleFactor READ scaleFactor NOTIFY changed)
    Q_PROPERTY(bool matchHeight READ matchHeight NOTIFY changed)

public:
    static constexpr double kDesignWidth = 540.0;
    static constexpr double kDesignHeight = 960.0;

    explicit FixResolutionCanvas(QObject* parent = nullptr) : QObject(parent) {}

    // True when a screen of this safe-area height and width scales to match its height (screens
    // less than 1.77 times as tall as wide), false when it matches its width.
    static bool MatchesHeight(double safeAreaHeight, double screenWidth);

    // Called when the canvas is created and whenever the window changes size. The first call of
    // the process records the safe-area height in StaticData and sets StaticData.isMatchHeight.
    Q_INVOKABLE void setScreen(double width, double height);

    double scaleFactor() const { return scale_; }
    bool matchHeight() const { return matchHeight_; }

signals:
    void changed();

private:
    double scale_ = 1.0;
    bool matchHeight_ = false;
};
