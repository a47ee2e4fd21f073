#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

// Packaged text assets ("Skin.json", "languages/values-en/device_strings") looked up by path in
// a search list: the folder set at run time, then <exe dir>/../share/pawnwick/resources, then the
// source tree's resources/ folder. A path without an extension also matches the same path with
// .json, .txt or .xml, as packaged assets are named by path. A missing asset is logged and
// yields nullopt.
class Resources {
public:
    static std::optional<std::string> LoadText(const std::string& path);
    // The file a path resolves to, or empty.
    static std::string Resolve(const std::string& path);
    static bool Exists(const std::string& path) { return !Resolve(path).empty(); }

    // Puts a folder first in the search list (empty removes it).
    static void SetOverrideFolder(std::string folder);
    static std::vector<std::string> SearchFolders();
};

}  // namespace Platform
