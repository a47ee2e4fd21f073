#pragma once

// Store pages and the cross-promotion of another game. Links are "market://details?id=<id>"
// handed to the desktop; where nothing handles them, nothing further happens.

#include <functional>
#include <string>

namespace Services {

// A store package id: letters, digits, '.', '_' and '-', at most 255 characters.
bool IsStoreId(const std::string& id);
std::string StoreLink(const std::string& id);
// Opens the store page of id; an empty or malformed id is logged and opens nothing.
void OpenStorePage(const std::string& id);

}  // namespace Services

namespace Quenrix {

class QuenFunc {
public:
    static inline std::string otherAppId;
    // Base address of the cross-promotion service (a setting; empty: no request is made).
    static inline std::string baseUrl;

    static void Init(const std::string& defaultMoreAppId) { otherAppId = defaultMoreAppId; }
    // Opens the promoted game's store page, or logs "otherAppId is empty".
    static void ShowMoreApp();
    // GET <baseUrl>adt.php?type=<platformType>&package=<bundleId>; a success answer whose body is
    // a store id replaces otherAppId on the frame loop. Anything else is logged and changes
    // nothing. done (optional, on the frame loop) says whether otherAppId was replaced.
    static void RequestMoreAppId(const std::string& platformType, const std::string& bundleId,
                                 std::function<void(bool replaced)> done = {});
};

}  // namespace Quenrix
