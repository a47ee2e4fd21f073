/*
 * Answers the game's questions about its device and writes its files. Screen, language, data path,
 * reachability and the URL and quit handlers sit in one process-wide state behind a mutex, where
 * setters replace the defaults and ResetOverrides restores them. Language and data path fall back
 * to the system's values when not overridden. The file functions touch none of that state and take
 * no lock.
 */
#include "platform/Device.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/Log.h"

#ifndef PAWNWICK_VERSION
#define PAWNWICK_VERSION "0.0.0"
#endif

namespace Platform {
namespace {

// An empty language, dataPath or safeArea means no override. The initial values here are repeated
// in ResetOverrides, so change both together.
struct DeviceState {
    std::mutex mutex;
    std::string language;
    std::string dataPath;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<Rect> safeArea;
    Reachability reachability = Reachability::ViaLocalAreaNetwork;
    std::function<void(const std::string&)> openUrl;
    std::function<void()> quit;
};

DeviceState& State() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static DeviceState state;
    return state;
}

}  // namespace

std::string Device::Language() {
    {
        // The lock covers only the override check and the copy of the string; the system locale is
        // queried after it is released.
        std::lock_guard lock(State().mutex);
        if (!State().language.empty()) return State().language;
    }
    const QLocale::Language lang = QLocale::system().language();
    if (lang == QLocale::AnyLanguage || lang == QLocale::C) return "Unknown";
    return QLocale::languageToString(lang).toStdString();
}

void Device::SetLanguageOverride(std::string language) {
    std::lock_guard lock(State().mutex);
    State().language = std::move(language);
}

// Reads the file label by label until MemTotal, whose kB figure is divided by 1024: 16384000 gives
// 16000. The result is 0 when the file cannot be opened or lacks the label.
int Device::SystemMemorySizeMb() {
    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    long long kb = 0;
    while (meminfo >> label) {
        if (label == "MemTotal:") {
            meminfo >> kb;
            return static_cast<int>(kb / 1024);
        }
        // Drops the rest of the line, so the next read starts at a label again.
        std::getline(meminfo, label);
    }
    return 0;
}

std::string Device::ApplicationVersion() {
    return PAWNWICK_VERSION;
}

std::string Device::ApplicationIdentifier() {
    return "com.pawnwick.chess";
}

int Device::ScreenWidth() {
    std::lock_guard lock(State().mutex);
    return State().screenWidth;
}

int Device::ScreenHeight() {
    std::lock_guard lock(State().mutex);
    return State().screenHeight;
}

Rect Device::SafeArea() {
    std::lock_guard lock(State().mutex);
    auto& s = State();
    if (s.safeArea) return *s.safeArea;
    // Without an override the area is the whole screen and follows SetScreen: 1080 by 1920 by
    // default.
    return {0, 0, static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight)};
}

void Device::SetScreen(int width, int height) {
    std::lock_guard lock(State().mutex);
    // Each dimension is checked separately, so SetScreen(0, 800) changes only the height.
    if (width > 0) State().screenWidth = width;
    if (height > 0) State().screenHeight = height;
}

void Device::SetSafeArea(Rect area) {
    std::lock_guard lock(State().mutex);
    State().safeArea = area;
}

Reachability Device::InternetReachability() {
    std::lock_guard lock(State().mutex);
    return State().reachability;
}

void Device::SetInternetReachability(Reachability value) {
    std::lock_guard lock(State().mutex);
    State().reachability = value;
}

void Device::Vibrate() {}

void Device::OpenUrl(const std::string& url) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(State().mutex);
        // The handler is copied under the lock and called after its release. The mutex is not
        // recursive, so a handler that called back into Device would otherwise block on it.
        handler = State().openUrl;
    }
    if (handler) {
        handler(url);
    } else {
        Log::Info(Log::Cat("open URL (no handler installed): ", url));
    }
}

void Device::SetOpenUrlHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(State().mutex);
    State().openUrl = std::move(handler);
}

void Device::Quit() {
    std::function<void()> handler;
    {
        std::lock_guard lock(State().mutex);
        // Copied out for the same reason as in OpenUrl.
        handler = State().quit;
    }
    if (handler) {
        handler();
    } else {
        Log::Info("quit requested (no handler installed)");
    }
}

void Device::SetQuitHandler(std::function<void()> handler) {
    std::lock_guard lock(State().mutex);
    State().quit = std::move(handler);
}

std::string Device::PersistentDataPath() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().dataPath.empty()) return State().dataPath;
    }
    // AppDataLocation for an application named "Pawnwick" without an organisation; built from
    // the generic folder so it does not depend on QCoreApplication's names being set.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    return QDir(base).filePath("Pawnwick").toStdString();
}

void Device::SetPersistentDataPath(std::string folder) {
    std::lock_guard lock(State().mutex);
    State().dataPath = std::move(folder);
}

// Writes the bytes to a temporary file, flushes it and renames it over the target, so a failure
// before the rename leaves the old file as it was. The temporary file shares the target's folder
// because rename() cannot cross file systems.
bool Device::WriteFile(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The error code is not examined: if the folder is missing after this, creating the temporary
    // file fails and reports it.
    fs::create_directories(folder, ec);
    // For save.dat this gives .save.dat.XXXXXX. mkostemp replaces the X's in place, so temp then
    // holds the real name that the rename and the unlinks use.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkostemp creates the file readable by its owner only, which is why the mode is widened
    // before the flush.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::Error(Log::Cat("cannot write file '", path, "': ", std::strerror(errno)));
        return false;
    }
    // The message is built before close and unlink, since either may change errno.
    auto fail = [&](const char* step) {
        Log::Error(Log::Cat("cannot write file '", path, "' (", step, "): ", std::strerror(errno)));
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    // write() may take only part of the data: if 4096 of 10000 bytes go through, the next round
    // starts at offset 4096. An interrupted call is repeated, and empty input skips the loop and
    // yields an empty file.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("write");
        done += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, 0644);
    // The data must be on disk before the rename, or a power cut could leave the new name pointing
    // at incomplete content.
    if (::fsync(fd) != 0) return fail("flush");
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        Log::Error(Log::Cat("cannot write file '", path, "' (close): ", std::strerror(errno)));
        return false;
    }
    // rename() replaces the old file in one step: there is no moment without one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error(Log::Cat("cannot replace file '", path, "': ", std::strerror(errno)));
        ::unlink(temp.c_str());
        return false;
    }
    // The new name itself must reach the disk too.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already replaced at this point, so a folder that cannot be opened does not
    // change the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// When the file cannot be opened, bytes keeps its former content; otherwise it is replaced
// entirely.
bool Device::ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning(Log::Cat("cannot read file '", path, "'"));
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

bool Device::FileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception. A folder
    // also gives false.
    return std::filesystem::is_regular_file(path, ec);
}

// Removes the installed URL and quit handlers as well, after which both calls only log.
void Device::ResetOverrides() {
    std::lock_guard lock(State().mutex);
    auto& s = State();
    s.language.clear();
    s.dataPath.clear();
    s.screenWidth = 1080;
    s.screenHeight = 1920;
    s.safeArea.reset();
    s.reachability = Reachability::ViaLocalAreaNetwork;
    s.openUrl = nullptr;
    s.quit = nullptr;
}

}  // namespace Platform
