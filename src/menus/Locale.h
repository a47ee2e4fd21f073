#pragma once
// The resource-based locale: string tables read from "languages/values-<xx>/strings" (XML), with
// the device table and the English defaults behind them, and the text and picture elements that
// follow the chosen language. Language changes take effect at once on every live element.
//
// A language folder may hold further string files named strings_<part>.xml next to strings.xml;
// they are read after it, so each screen can keep its texts in a file of its own.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "platform/Event.h"
#include "platform/UiModels.h"

namespace Quenrix::QSDK {

// The game engine's language numbers (stored under "locale").
enum class SystemLanguage : std::int32_t {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5,
    Chinese = 6, Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12,
    Finnish = 13, French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18,
    Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24,
    Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30,
    SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
    Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40,
    ChineseTraditional = 41, Unknown = 42,
};

class LanguageHelper {
public:
    // Two-letter resource code of a language; "en" for every language without one.
    static std::string Get2LetterISOCodeFromSystemLanguage(SystemLanguage language);
    // The language of an English language name ("Vietnamese"); Unknown when not listed.
    static SystemLanguage FromName(std::string_view name);
};

using StringTable = std::map<std::string, std::string>;

class Locale {
public:
    static constexpr const char* STR_LOCALIZATION_KEY = "locale";
    static constexpr const char* STR_LOCALIZATION_PREFIX = "Localization/UI/";

    static SystemLanguage CurrentLanguage() { return current_; }
    // Loads the language's tables (with the fallbacks and log lines of a missing resource).
    static void SetCurrentLanguage(SystemLanguage language);
    static bool currentLanguageHasBeenSet;

    static const StringTable& CurrentStrings() { return currentStrings_; }
    static const StringTable& DeviceStrings() { return deviceStrings_; }
    static const StringTable& DefaultStrings() { return defaultStrings_; }
    // Resource path of the chosen and default fonts; empty when none is packaged.
    static const std::string& currentLocalizationFont() { return currentFont_; }
    static const std::string& defaultLocalizationFont() { return defaultFont_; }
    // The font family the chosen language's font resource names (its first line), else the
    // English one's; empty when neither names one. The resource names an installed family.
    static std::string CurrentFontFamily();

    // The stored language ("locale"), else the device's language.
    static SystemLanguage PlayerLanguage();
    static void SetPlayerLanguage(SystemLanguage language);

    // Reads a strings document: key = trimmed "name" attribute, text = trimmed inner text.
    // nullopt when the text is not well-formed XML.
    static std::optional<StringTable> ParseStrings(std::string_view xml);

    // Forgets every table and the chosen language (tests, and a fresh process).
    static void Reset();

private:
    static bool LoadTable(const std::string& code, const char* asset, StringTable& into);
    static SystemLanguage current_;
    static StringTable currentStrings_, deviceStrings_, defaultStrings_;
    static std::string currentFont_, defaultFont_;
    static bool defaultsLoaded_;
};

class LocalizeBase {
public:
    // Chooses the language: loads it, stores it as the player language and refreshes every
    // locale element.
    static void SetCurrentLanguage(SystemLanguage language);
    // Current, then device, then default table; a key in none of them gives the empty text.
    static std::string GetLocalizedString(std::string_view key);
    // The language is set once per process, by the first element that starts.
    static void EnsureLanguageSet();
    // Runs after every language change (elements, and the window's bindings).
    static Platform::Event<>& LanguageChanged();
};

// A text element showing the locale text of its key. "{0}", "{1}" … in the text are replaced by
// the arguments, so "COMP LEVEL {0}" can carry a number.
class Localize : public Platform::UiText {
    Q_OBJECT
public:
    explicit Localize(const QString& name = {}, QObject* parent = nullptr);
    ~Localize() override;

    const std::string& localizationKey() const { return key_; }
    void SetKey(std::string key, std::vector<std::string> arguments = {});
    // Plain text without a key (a player's name, a number).
    void SetLiteral(const std::string& text);
    void Refresh();

private:
    std::string key_;
    std::vector<std::string> arguments_;
    std::uint64_t listener_ = 0;
};

// A picture element: "Localization/UI/<language name>/<key>", e.g. ".../Vietnamese/Title".
class LocalizeImage : public Platform::UiImage {
    Q_OBJECT
public:
    explicit LocalizeImage(const QString& name = {}, QObject* parent = nullptr);
    ~LocalizeImage() override;
    void SetKey(std::string key);
    void Refresh();

private:
    std::string key_;
    std::uint64_t listener_ = 0;
};

// "{0}" … replaced by the arguments in order.
std::string FormatText(std::string text, const std::vector<std::string>& arguments);

}  // namespace Quenrix::QSDK
