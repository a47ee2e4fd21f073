/*
 * Finds pictures through registered provider functions and moves images to and from PNG data.
 * Registration and lookup share one process-wide map guarded by a mutex, while providers
 * themselves run without the lock. WritePng encodes in memory first, so an image that fails to
 * encode never touches the disk.
 */
#include "platform/image/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <map>
#include <mutex>

#include "platform/Log.h"

namespace Platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, Pictures::Provider> providers;
};

// Built on first use, so providers can be registered even during static initialisation.
Registry& Reg() {
    static Registry r;
    return r;
}

// Scans all prefixes and keeps the longest match: "Skin/Chess/" beats "Skin/" for
// "Skin/Chess/3/BQueen". An empty prefix matches every path and serves as a fallback. The provider
// is returned as a copy, because a pointer into the map could dangle once the lock is released.
Pictures::Provider FindProvider(const std::string& path) {
    std::lock_guard lock(Reg().mutex);
    const Pictures::Provider* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [prefix, provider] : Reg().providers) {
        if (path.compare(0, prefix.size(), prefix) == 0 && (!best || prefix.size() > bestLength)) {
            best = &provider;
            bestLength = prefix.size();
        }
    }
    return best ? *best : Pictures::Provider{};
}

}  // namespace

void Pictures::RegisterProvider(const std::string& prefix, Provider provider) {
    std::lock_guard lock(Reg().mutex);
    Reg().providers[prefix] = std::move(provider);
}

// A Load that has already copied the provider can still call it after this returns, so whatever it
// captures must live long enough.
void Pictures::UnregisterProvider(const std::string& prefix) {
    std::lock_guard lock(Reg().mutex);
    Reg().providers.erase(prefix);
}

void Pictures::ClearProviders() {
    std::lock_guard lock(Reg().mutex);
    Reg().providers.clear();
}

bool Pictures::HasProvider(const std::string& path) {
    return static_cast<bool>(FindProvider(path));
}

// With no lock held here, a provider may itself call Load or change the registrations. An
// exception derived from std::exception is logged and ends as a null image.
QImage Pictures::Load(const std::string& path, QSize requestedSize) {
    Provider provider = FindProvider(path);
    QImage image;
    if (provider) {
        try {
            image = provider(path, requestedSize);
        } catch (const std::exception& e) {
            Log::Error(Log::Cat("picture '", path, "' failed: ", e.what()));
        }
    }
    if (image.isNull()) Log::Warning(Log::Cat("picture '", path, "' not found"));
    return image;
}

QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        Log::Error("PNG encoding failed");
        // Drops partial output, since callers take empty bytes as failure.
        bytes.clear();
    }
    return bytes;
}

QImage DecodePng(const QByteArray& bytes) {
    QImage image;
    if (!image.loadFromData(bytes, "PNG")) {
        Log::Warning("PNG decoding failed");
        return {};
    }
    return image;
}

bool WritePng(const std::string& file, const QImage& image) {
    const QByteArray bytes = EncodePng(image);
    if (bytes.isEmpty()) return false;
    const QString path = QString::fromStdString(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written whole to a temporary file and renamed, so a crash keeps the old picture.
    QSaveFile out(path);
    // The order matters: commit is reached only after a full write, and without it QSaveFile
    // discards the temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Log::Error(Log::Cat("cannot write PNG '", file, "'"));
        return false;
    }
    return true;
}

QImage ReadPng(const std::string& file) {
    QImage image;
    if (!image.load(QString::fromStdString(file), "PNG")) {
        Log::Warning(Log::Cat("cannot read PNG '", file, "'"));
        return {};
    }
    return image;
}

}  // namespace Platform
