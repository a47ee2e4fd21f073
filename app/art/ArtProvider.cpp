/*
 * Routes picture paths to the code that draws them and keeps finished pictures for QML.
 * Registration ties path prefixes to the painters, which Platform::Pictures can call only
 * afterwards. An image request looks in a mutex-guarded cache first and loads through
 * Platform::Pictures on a miss.
 */
#include "art/ArtProvider.h"

#include <QMutexLocker>

#include "art/AdArt.h"
#include "art/ArtPainter.h"
#include "platform/Log.h"
#include "platform/image/Pictures.h"

namespace Art {

void RegisterPictureProviders() {
    for (const char* prefix : {"Skin/", "Avatar/", "Icon/", "Effect/"}) {
        Platform::Pictures::RegisterProvider(prefix, [](const std::string& path, QSize size) {
            return Render(QString::fromStdString(path), size);
        });
    }
    Platform::Pictures::RegisterProvider("Ads/", [](const std::string& path, QSize size) {
        return RenderAd(QString::fromStdString(path), size);
    });
}

// About 40 MB of drawn pictures stay cached (cost in kilobytes).
ImageProvider::ImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image), cache_(40 * 1024) {}

QImage ImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QString key = id + QLatin1Char('@') + QString::number(requestedSize.width()) +
                        QLatin1Char('x') + QString::number(requestedSize.height());
    {
        // The copy is returned under the lock, because an insert from another thread may evict and
        // delete the cached image.
        QMutexLocker lock(&mutex_);
        if (const QImage* hit = cache_.object(key)) {
            if (size) *size = hit->size();
            return *hit;
        }
    }
    // Drawing runs unlocked, so two threads may draw the same key; the later insert replaces the
    // earlier.
    const QImage img = Platform::Pictures::Load(id.toStdString(), requestedSize);
    if (size) *size = img.size();
    if (img.isNull()) return img;  // Pictures has reported the missing path
    QMutexLocker lock(&mutex_);
    // The cache owns the new image. A 512x512 picture at 4 bytes per pixel costs 1024; tiny ones
    // still cost 1.
    cache_.insert(key, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes() / 1024));
    return img;
}

}  // namespace Art
