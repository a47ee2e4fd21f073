/*
 * Turns a relative asset path into a file by trying each search folder in order, then loads its
 * text. LoadText relies on Resolve, which rejects unsuitable paths and asks SearchFolders for a
 * fresh list on each call, so a new override folder applies to the next lookup. The override
 * string is the only mutable state, guarded by its own mutex.
 */
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>

#include <filesystem>
#include <mutex>

#include "platform/Device.h"
#include "platform/Log.h"

#ifndef PAWNWICK_SOURCE_RESOURCES
#define PAWNWICK_SOURCE_RESOURCES ""
#endif

namespace Platform {
namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::string& OverrideFolder() {
    static std::string folder;
    return folder;
}

// Qt's answer needs an application object; without one, the Linux process link is read. An empty
// result makes SearchFolders leave out the installed folder.
std::string ExecutableDir() {
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath().toStdString();
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// Rejects paths that climb out of the resource folders.
bool SafeRelative(const std::string& path) {
    std::filesystem::path p(path);
    if (path.empty() || p.is_absolute()) return false;
    // Compares whole components: "a..b" passes, while "a/../b" is refused although it would stay
    // inside.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

void Resources::SetOverrideFolder(std::string folder) {
    std::lock_guard lock(Mutex());
    OverrideFolder() = std::move(folder);
}

std::vector<std::string> Resources::SearchFolders() {
    std::vector<std::string> folders;
    {
        std::lock_guard lock(Mutex());
        if (!OverrideFolder().empty()) folders.push_back(OverrideFolder());
    }
    const std::string exeDir = ExecutableDir();
    if (!exeDir.empty()) {
        // Normalised as text only: an executable in /opt/app/bin gives
        // /opt/app/share/pawnwick/resources.
        folders.push_back(
            (std::filesystem::path(exeDir) / ".." / "share" / "pawnwick" / "resources")
                .lexically_normal()
                .string());
    }
    if (std::string(PAWNWICK_SOURCE_RESOURCES).size()) folders.push_back(PAWNWICK_SOURCE_RESOURCES);
    return folders;
}

std::string Resources::Resolve(const std::string& path) {
    if (!SafeRelative(path)) return {};
    static const char* const kExtensions[] = {"", ".json", ".txt", ".xml"};
    const bool hasExtension = std::filesystem::path(path).has_extension();
    // Folder order outranks extension order, so "Skin.txt" in the first folder beats "Skin.json"
    // in the second.
    for (const std::string& folder : SearchFolders()) {
        for (const char* ext : kExtensions) {
            // A path with an extension is tried only as written. Anything after a dot in the last
            // component counts, so "v1.2" never becomes "v1.2.json".
            if (hasExtension && *ext) break;
            auto candidate = std::filesystem::path(folder) / (path + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
        }
    }
    return {};
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    const std::string file = Resolve(path);
    std::string text;
    // A file that resolves but cannot be read is reported just like a missing one.
    if (file.empty() || !Device::ReadFile(file, text)) {
        Log::Warning(Log::Cat("resource '", path, "' not found"));
        return std::nullopt;
    }
    return text;
}

}  // namespace Platform
