// Serves the game's artwork: to the platform's picture lookup (Platform::Pictures) and to QML as
// image://pawnwick/<resource path>.
#pragma once

#include <QCache>
#include <QMutex>
#include <QQuickImageProvider>

namespace Art {

// Registers the painter for every path prefix it draws ("Skin/", "Avatar/", "Icon/", "Effect/").
void RegisterPictureProviders();

class ImageProvider : public QQuickImageProvider {
public:
    ImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QMutex mutex_;
    QCache<QString, QImage> cache_;  // drawn pictures by path and size
};

}  // namespace Art
