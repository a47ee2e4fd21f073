/*
 * Loads the texts of one language from XML files into static tables and hands them out by key to
 * the text and image objects. A language change runs through LocalizeBase::SetCurrentLanguage,
 * which fills the tables, saves the choice and then raises one shared event; every living Localize
 * and LocalizeImage listens to it and sets its text or sprite again. The first refresh that has a
 * key loads the player's language if nothing has set one yet. English stands in at two levels: for
 * a whole file that cannot be loaded, and for single keys the current tables lack.
 */
#include "menus/Locale.h"

#include <algorithm>

#include <QXmlStreamReader>
#include <QDir>
#include <QFileInfo>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"

namespace Quenrix::QSDK {

using Platform::Log;

namespace {

struct Code {
    SystemLanguage language;
    // Matched exactly, case included, by FromName, and also used as the folder name in sprite
    // paths.
    const char* name;
    // The ending of the language's folder, so "de" reads from languages/values-de; a code can only
    // change together with its folder. Null means the language has no folder of its own and reads
    // the English texts.
    const char* code;
};

constexpr Code kCodes[] = {
    {SystemLanguage::Afrikaans, "Afrikaans", "af"},   {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Basque, "Basque", "eu"},         {SystemLanguage::Belarusian, "Belarusian", "by"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg"},   {SystemLanguage::Catalan, "Catalan", "ca"},
    {SystemLanguage::Chinese, "Chinese", "zh"},       {SystemLanguage::Czech, "Czech", "cs"},
    {SystemLanguage::Danish, "Danish", "da"},         {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"},       {SystemLanguage::Estonian, "Estonian", "et"},
    {SystemLanguage::Faroese, "Faroese", "fo"},       {SystemLanguage::Finnish, "Finnish", "fi"},
    {SystemLanguage::French, "French", "fr"},         {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"},           {SystemLanguage::Hebrew, "Hebrew", "iw"},
    {SystemLanguage::Hungarian, "Hungarian", "hu"},   {SystemLanguage::Icelandic, "Icelandic", "is"},
    {SystemLanguage::Indonesian, "Indonesian", "in"}, {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"},     {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Latvian, "Latvian", "lv"},       {SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    {SystemLanguage::Norwegian, "Norwegian", "no"},   {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"}, {SystemLanguage::Romanian, "Romanian", "ro"},
    {SystemLanguage::Russian, "Russian", "ru"},       {SystemLanguage::SerboCroatian, "SerboCroatian", "sh"},
    {SystemLanguage::Slovak, "Slovak", "sk"},         {SystemLanguage::Slovenian, "Slovenian", "sl"},
    {SystemLanguage::Spanish, "Spanish", "es"},       {SystemLanguage::Swedish, "Swedish", "sv"},
    {SystemLanguage::Thai, "Thai", "th"},             {SystemLanguage::Turkish, "Turkish", "tr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"},   {SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", nullptr},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", nullptr},
    {SystemLanguage::Unknown, "Unknown", nullptr},
};

// Null when the value is not in the table, which can happen because PlayerLanguage casts a saved
// number without comparing it to the list.
const Code* Find(SystemLanguage language) {
    for (const Code& c : kCodes)
        if (c.language == language) return &c;
    return nullptr;
}

std::string Folder(const std::string& code) { return "languages/values-" + code; }

}  // namespace

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage(SystemLanguage language) {
    const Code* c = Find(language);
    return c && c->code ? c->code : "en";
}

SystemLanguage LanguageHelper::FromName(std::string_view name) {
    for (const Code& c : kCodes)
        if (name == c.name) return c.language;
    return SystemLanguage::Unknown;
}

// While false, current_ is only the starting value and no table has been loaded through
// LocalizeBase.
bool Locale::currentLanguageHasBeenSet = false;
SystemLanguage Locale::current_ = SystemLanguage::English;
StringTable Locale::currentStrings_, Locale::deviceStrings_, Locale::defaultStrings_;
std::string Locale::currentFont_, Locale::defaultFont_;
bool Locale::defaultsLoaded_ = false;

// Takes the children of the root element as entries: the "name" attribute is the key, the trimmed
// element text the value. Entries without a name are skipped, and a repeated name keeps its last
// text. Malformed XML gives nullopt, even if some entries were read before the error.
std::optional<StringTable> Locale::ParseStrings(std::string_view xml) {
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    StringTable table;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                const std::string key =
                    reader.attributes().value(QStringLiteral("name")).toString().trimmed().toStdString();
                const std::string text =
                    reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
                // readElementText has already consumed the closing tag, so the EndElement branch
                // never sees it. Without this step the next sibling would count as depth 3 and be
                // skipped.
                --depth;
                if (!key.empty()) table[key] = text;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (reader.hasError()) return std::nullopt;
    return table;
}

// Reads <folder>/<asset>.xml, then the <asset>_*.xml beside it; false when the main file is
// missing or unreadable.
bool Locale::LoadTable(const std::string& code, const char* asset, StringTable& into) {
    const std::string path = Folder(code) + "/" + asset;
    if (!Platform::Resources::Exists(path)) return false;
    const std::optional<std::string> text = Platform::Resources::LoadText(path);
    std::optional<StringTable> table = text ? ParseStrings(*text) : std::nullopt;
    if (!table) {
        Log::Warning(Log::Cat("Locale file ", path, " is not readable XML"));
        return false;
    }
    // Replaced only once the main file has parsed; on failure the caller's table stays as it was,
    // which is why callers clear it first.
    into = std::move(*table);
    // Looks for the parts in the directory where the main file was actually found. For "strings"
    // the pattern takes strings_menu.xml but not device_strings_menu.xml, as it must match the
    // whole name.
    const QFileInfo main(QString::fromStdString(Platform::Resources::Resolve(path)));
    const QStringList parts = main.dir().entryList(
        {QString::fromLatin1(asset) + QStringLiteral("_*.xml")}, QDir::Files, QDir::Name);
    for (const QString& part : parts) {
        // Resource paths carry no extension: strings_menu.xml is loaded as <folder>/strings_menu.
        const std::string partPath = Folder(code) + "/" + QFileInfo(part).completeBaseName().toStdString();
        const std::optional<std::string> partText = Platform::Resources::LoadText(partPath);
        std::optional<StringTable> more = partText ? ParseStrings(*partText) : std::nullopt;
        if (!more) {
            Log::Warning(Log::Cat("Locale file ", partPath, " is not readable XML"));
            continue;
        }
        // merge keeps keys that are already there, so the main file wins over its parts, and among
        // the parts the first by name wins.
        into.merge(*more);
    }
    return true;
}

// Fills the tables only; it neither saves the choice nor tells the listeners. current_ keeps the
// requested language even when the English texts are loaded in its place.
void Locale::SetCurrentLanguage(SystemLanguage language) {
    currentFont_.clear();
    current_ = language;
    const std::string code = LanguageHelper::Get2LetterISOCodeFromSystemLanguage(language);

    currentStrings_.clear();
    if (!LoadTable(code, "strings", currentStrings_)) {
        Log::Warning(Log::Cat("Missing locale '", code, "', loading English."));
        if (!LoadTable("en", "strings", currentStrings_))
            Log::Warning(Log::Cat("Locale Language '", code, "' not found!"));
    }
    // The language's own font file comes first, then the English one; with neither, the path stays
    // empty.
    for (const std::string& folder : {Folder(code), Folder("en")}) {
        if (Platform::Resources::Exists(folder + "/font")) {
            currentFont_ = folder + "/font";
            break;
        }
    }
    if (!defaultsLoaded_) {
        // Set before loading, so a failed load is not tried again until Reset.
        defaultsLoaded_ = true;
        if (!LoadTable("en", "strings", defaultStrings_))
            Log::Warning("Locale Language 'English Default' not found!");
        if (Platform::Resources::Exists(Folder("en") + "/font")) defaultFont_ = Folder("en") + "/font";
    }
    deviceStrings_.clear();
    if (!LoadTable(code, "device_strings", deviceStrings_)) {
        Log::Warning(Log::Cat("Missing locale '", code, "', loading English."));
        if (!LoadTable("en", "device_strings", deviceStrings_))
            Log::Warning(Log::Cat("Locale Device Language '", code, "' not found!"));
    }
}

// The font file is text whose first line names the family: " Serif \r" gives "Serif". A name that
// is empty, longer than 100 bytes or holds control characters is refused and the default font file
// is tried; an empty result means neither gave a name.
std::string Locale::CurrentFontFamily() {
    for (const std::string* path : {&currentFont_, &defaultFont_}) {
        if (path->empty()) continue;
        const auto text = Platform::Resources::LoadText(*path);
        if (!text) continue;
        std::string family = text->substr(0, text->find('\n'));
        const auto first = family.find_first_not_of(" \t\r");
        const auto last = family.find_last_not_of(" \t\r");
        family = first == std::string::npos ? std::string() : family.substr(first, last - first + 1);
        const bool printable = std::all_of(family.begin(), family.end(), [](char c) {
            // The cast keeps UTF-8 bytes of 0x80 and above from counting as negative where char is
            // signed.
            return static_cast<unsigned char>(c) >= 0x20;
        });
        if (!family.empty() && family.size() <= 100 && printable) return family;
        Log::Warning(Log::Cat("Locale font ", *path, " names no font family"));
    }
    return {};
}

// The saved choice wins over the device's language. It is stored as the enum's number, so
// renumbering SystemLanguage would change the meaning of saved choices.
SystemLanguage Locale::PlayerLanguage() {
    auto& prefs = Platform::PlayerPrefs::Instance();
    if (prefs.HasKey(STR_LOCALIZATION_KEY))
        return static_cast<SystemLanguage>(prefs.GetInt(STR_LOCALIZATION_KEY));
    return LanguageHelper::FromName(Platform::Device::Language());
}

void Locale::SetPlayerLanguage(SystemLanguage language) {
    auto& prefs = Platform::PlayerPrefs::Instance();
    prefs.SetInt(STR_LOCALIZATION_KEY, static_cast<int>(language));
    prefs.Save();
}

// Leaves the saved preference and the listeners alone; the next EnsureLanguageSet loads everything
// again.
void Locale::Reset() {
    currentLanguageHasBeenSet = false;
    current_ = SystemLanguage::English;
    currentStrings_.clear();
    deviceStrings_.clear();
    defaultStrings_.clear();
    currentFont_.clear();
    defaultFont_.clear();
    defaultsLoaded_ = false;
}

Platform::Event<>& LocalizeBase::LanguageChanged() {
    static Platform::Event<> event;
    return event;
}

void LocalizeBase::SetCurrentLanguage(SystemLanguage language) {
    Locale::currentLanguageHasBeenSet = true;
    Locale::SetCurrentLanguage(language);
    Locale::SetPlayerLanguage(language);
    // Must come last: listeners read the new tables, and images read the saved language, while the
    // event runs.
    LanguageChanged().Invoke();
}

void LocalizeBase::EnsureLanguageSet() {
    if (Locale::currentLanguageHasBeenSet) return;
    // Set before the call because the event refreshes objects that call back into this method; the
    // flag ends that recursion. The call also saves the language, so a device language found here
    // becomes the player's saved choice.
    Locale::currentLanguageHasBeenSet = true;
    SetCurrentLanguage(Locale::PlayerLanguage());
}

// Searches the current texts, then the device texts, then the English defaults. An entry with
// empty text still counts as found; an unknown key gives an empty string.
std::string LocalizeBase::GetLocalizedString(std::string_view key) {
    const std::string k(key);
    for (const StringTable* table :
         {&Locale::CurrentStrings(), &Locale::DeviceStrings(), &Locale::DefaultStrings()}) {
        const auto it = table->find(k);
        if (it != table->end()) return it->second;
    }
    return {};
}

// Fills numbered marks: "{0} of {1}" with "3" and "10" gives "3 of 10". The search resumes behind
// each inserted text, so an argument containing its own mark cannot loop forever. Marks without an
// argument stay as they are.
std::string FormatText(std::string text, const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + arguments[i].size()))
            text.replace(at, mark.size(), arguments[i]);
    }
    return text;
}

Localize::Localize(const QString& name, QObject* parent)
    : Platform::UiText(name, parent),
      listener_(LocalizeBase::LanguageChanged().AddListener([this] { Refresh(); })) {}

Localize::~Localize() {
    // The listener holds a bare this, so it must be gone before the object is.
    LocalizeBase::LanguageChanged().RemoveListener(listener_);
}

void Localize::SetKey(std::string key, std::vector<std::string> arguments) {
    key_ = std::move(key);
    arguments_ = std::move(arguments);
    Refresh();
}

void Localize::SetLiteral(const std::string& text) {
    // Without a key Refresh returns early, so a language change leaves the literal text standing.
    key_.clear();
    arguments_.clear();
    setText(text);
}

void Localize::Refresh() {
    if (key_.empty()) return;
    LocalizeBase::EnsureLanguageSet();
    setText(FormatText(LocalizeBase::GetLocalizedString(key_), arguments_));
}

LocalizeImage::LocalizeImage(const QString& name, QObject* parent)
    : Platform::UiImage(name, parent),
      listener_(LocalizeBase::LanguageChanged().AddListener([this] { Refresh(); })) {}

LocalizeImage::~LocalizeImage() {
    LocalizeBase::LanguageChanged().RemoveListener(listener_);
}

void LocalizeImage::SetKey(std::string key) {
    key_ = std::move(key);
    Refresh();
}

void LocalizeImage::Refresh() {
    if (key_.empty()) return;
    LocalizeBase::EnsureLanguageSet();
    // Sprite folders use the full name, not the two-letter code, so ChineseSimplified has its own
    // picture folder although its texts come from English.
    const Code* c = Find(Locale::PlayerLanguage());
    setSprite(std::string(Locale::STR_LOCALIZATION_PREFIX) + (c ? c->name : "English") + "/" + key_);
}

}  // namespace Quenrix::QSDK
