#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const Rect&) const = default;
};

enum class Reachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

// Device facts and services. Facts come from Qt/the OS and can be overridden (the app sets the
// screen; tests set whatever they need). Services the app provides (open URL, quit) are
// callbacks it installs; without one they are logged and do nothing.
class Device {
public:
    // The system language as an English language name ("English", "Vietnamese", ...), from
    // QLocale; "Unknown" when it has none.
    static std::string Language();
    static void SetLanguageOverride(std::string language);  // empty = back to QLocale

    // Physical memory in megabytes.
    static int SystemMemorySizeMb();

    // The project's version ("1.0.0") and identifier.
    static std::string ApplicationVersion();
    static std::string ApplicationIdentifier();

    // Screen size in pixels and the safe area inside it (the whole screen by default).
    static int ScreenWidth();
    static int ScreenHeight();
    static Rect SafeArea();
    static void SetScreen(int width, int height);
    static void SetSafeArea(Rect area);

    static Reachability InternetReachability();
    static void SetInternetReachability(Reachability value);

    // No vibration motor on the desktop.
    static void Vibrate();

    static void OpenUrl(const std::string& url);
    static void SetOpenUrlHandler(std::function<void(const std::string&)> handler);
    static void Quit();
    static void SetQuitHandler(std::function<void()> handler);

    // Folder for everything the game stores (the preference store, the avatar picture).
    // Defaults to the user's application-data folder for "Pawnwick"
    // (QStandardPaths::AppDataLocation); the app overrides it with --data-dir.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string folder);  // empty = back to the default

    // Whole-file helpers for the data folder and elsewhere; false / nullopt-like empty on error,
    // with a log line.
    // WriteFile is the safe replacement of a file the player owns: the bytes go to a new file
    // beside it, are flushed to the disk, and that file is renamed over the old one, so after a
    // crash or power loss the path holds the old or the new content whole, never neither. The
    // parent folder is created when missing.
    static bool WriteFile(const std::string& path, std::string_view bytes);
    static bool ReadFile(const std::string& path, std::string& bytes);
    static bool FileExists(const std::string& path);

    // Forgets every override and handler.
    static void ResetOverrides();
};

}  // namespace Platform
