/*
 * Fills the service settings in layers: the struct's defaults, then services.json, then
 * environment variables, each overriding the one before. Load runs the members through Take, which
 * leaves a field as it was when a source lacks it or holds the wrong kind. Load returns a separate
 * object; Current holds the program-wide one, which has the defaults until something is assigned
 * to it.
 */
#include "services/ServiceSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace Services {
namespace {

using Json = nlohmann::json;
using Platform::Log;

std::string EnvName(const std::string& member) {
    std::string out = "PAWNWICK_";
    for (char c : member) {
        // Each capital opens a new word, so remoteConfigDevMode becomes
        // PAWNWICK_REMOTE_CONFIG_DEV_MODE.
        if (std::isupper(static_cast<unsigned char>(c))) out += '_';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// One member from the document and then the environment.
template <class T>
void Take(const Json& doc, const std::string& name, T& field) {
    auto apply = [&](const Json& value, const std::string& from) {
        try {
            // A value of the wrong kind makes get throw before the assignment, so the field keeps
            // its earlier value.
            field = value.get<T>();
        } catch (const std::exception&) {
            Log::Warning("[QuenLib] setting " + name + " from " + from + " ignored: wrong kind");
        }
    };
    if (doc.is_object() && doc.contains(name)) apply(doc[name], "services.json");
    if (const char* env = std::getenv(EnvName(name).c_str())) {
        if constexpr (std::is_same_v<T, std::string>) {
            field = env;
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            // "a,b" gives two items, with blanks kept as typed; a variable set to nothing gives an
            // empty list, which replaces the defaults.
            std::vector<std::string> list;
            std::stringstream in(env);
            for (std::string item; std::getline(in, item, ',');) list.push_back(item);
            field = list;
        } else {
            // Flags and numbers are read as JSON, so a flag needs true or false; 1 parses, but
            // apply rejects it for a bool.
            const Json parsed = Json::parse(env, nullptr, false);
            if (parsed.is_discarded())
                Log::Warning("[QuenLib] setting " + name + " from the environment ignored");
            else
                apply(parsed, "the environment");
        }
    }
}

}  // namespace

ServiceSettings ServiceSettings::Load(const std::string& dataFolder) {
    ServiceSettings s;
    Json doc;
    const auto path = std::filesystem::path(dataFolder) / "services.json";
    std::error_code ec;
    // With the error_code overload a failed check counts as absent instead of throwing; doc then
    // stays null and Take goes on to the environment.
    if (!dataFolder.empty() && std::filesystem::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        doc = Json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Warning("[QuenLib] services.json is not a JSON object; defaults used");
            doc = Json::object();
        }
    }
    Take(doc, "analyticsUrl", s.analyticsUrl);
    Take(doc, "remoteConfig", s.remoteConfig);
    Take(doc, "remoteConfigDevMode", s.remoteConfigDevMode);
    Take(doc, "storeId", s.storeId);
    Take(doc, "rateStoreId", s.rateStoreId);
    Take(doc, "moreAppId", s.moreAppId);
    Take(doc, "crossPromoUrl", s.crossPromoUrl);
    Take(doc, "platformType", s.platformType);
    Take(doc, "adLoadSeconds", s.adLoadSeconds);
    Take(doc, "adLoadFails", s.adLoadFails);
    Take(doc, "adNoResponseInfo", s.adNoResponseInfo);
    Take(doc, "bannerId", s.bannerId);
    Take(doc, "interIds", s.interIds);
    Take(doc, "rewardedId", s.rewardedId);
    // Checked after both sources, so -2 from either one becomes 0.
    if (s.adLoadSeconds < 0) s.adLoadSeconds = 0;
    return s;
}

ServiceSettings& ServiceSettings::Current() {
    static ServiceSettings settings;
    return settings;
}

}  // namespace Services
