#pragma once

// Pictures by resource path and PNG files (Qt Gui, kept out of the Qt Core platform target).
// Pictures are served by providers registered for a path prefix ("Skin/Chess/"); the longest
// matching prefix wins. A missing picture is logged and yields a null QImage.

#include <QImage>
#include <QSize>
#include <functional>
#include <string>

namespace Platform {

class Pictures {
public:
    using Provider = std::function<QImage(const std::string& path, QSize requestedSize)>;

    static void RegisterProvider(const std::string& prefix, Provider provider);
    static void UnregisterProvider(const std::string& prefix);
    static void ClearProviders();

    static QImage Load(const std::string& path, QSize requestedSize = {});
    static bool HasProvider(const std::string& path);
};

// PNG encoding and decoding. Failures are logged and reported (false / null image).
bool WritePng(const std::string& file, const QImage& image);
QImage ReadPng(const std::string& file);
QByteArray EncodePng(const QImage& image);
QImage DecodePng(const QByteArray& bytes);

}  // namespace Platform
