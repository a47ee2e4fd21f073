/*
 * Offers the localized strings, font family and language code to QML, and translates English text
 * by searching the default strings for its key. A language change rebuilds the table and font
 * before changed() is emitted, so whoever reacts to the signal reads the new values.
 */
#include "LocaleBinding.h"

#include <QFontDatabase>

#include "menus/Locale.h"
#include "menus/ProfileManager.h"
#include "platform/Log.h"

using namespace Quenrix::QSDK;

LocaleBinding::LocaleBinding(QObject* parent)
    : QObject(parent), listener_(LocalizeBase::LanguageChanged().AddListener([this] {
          Rebuild();
          emit changed();
      })) {
    LocalizeBase::EnsureLanguageSet();
    // Fills the table even when the language was already set and no change is announced.
    Rebuild();
}

// The listener captures this, so it must not outlive the object.
LocaleBinding::~LocaleBinding() { LocalizeBase::LanguageChanged().RemoveListener(listener_); }

LocaleBinding* LocaleBinding::create(QQmlEngine*, QJSEngine*) { return new LocaleBinding; }

void LocaleBinding::Rebuild() {
    table_.clear();
    // Later tables overwrite earlier ones: a key missing from the current language falls back to
    // the device language, then to the defaults.
    for (const StringTable* source :
         {&Locale::DefaultStrings(), &Locale::DeviceStrings(), &Locale::CurrentStrings()})
        for (const auto& [key, text] : *source)
            table_.insert(QString::fromStdString(key), QString::fromStdString(text));
    const QString family = QString::fromStdString(Locale::CurrentFontFamily());
    // An empty family means the default font and is not worth a warning; only a named but missing
    // one is logged.
    if (family.isEmpty() || QFontDatabase::hasFamily(family)) {
        font_ = family.isEmpty() ? QString::fromLatin1(kDefaultFont) : family;
    } else {
        Platform::Log::Warning("Locale font family '" + family.toStdString() +
                               "' is not installed; using " + kDefaultFont);
        font_ = QString::fromLatin1(kDefaultFont);
    }
}

QVariant LocaleBinding::t() const { return table_; }

QString LocaleBinding::code() const {
    return QString::fromStdString(
        LanguageHelper::Get2LetterISOCodeFromSystemLanguage(Locale::CurrentLanguage()));
}

// A linear scan in which the first matching entry wins; text that matches nothing comes back
// unchanged.
QString LocaleBinding::tr(const QString& english, const QString&) const {
    LocalizeBase::EnsureLanguageSet();
    if (english.isEmpty()) return english;
    const std::string text = english.toStdString();
    for (const auto& [key, value] : Locale::DefaultStrings()) {
        if (value == text) return QString::fromStdString(LocalizeBase::GetLocalizedString(key));
        // "Do not exceed {0} times in a game": the number stays where it was.
        const auto mark = value.find("{0}");
        if (mark == std::string::npos) continue;
        const std::string before = value.substr(0, mark), after = value.substr(mark + 3);
        // For "Do not exceed 5 times in a game", before has 14 characters and after 16, so the
        // 31-character text leaves "5" as the argument. The strict size test rejects an empty
        // argument and keeps prefix and suffix from overlapping.
        if (text.size() > before.size() + after.size() && text.compare(0, before.size(), before) == 0 &&
            text.compare(text.size() - after.size(), after.size(), after) == 0) {
            const std::string argument = text.substr(before.size(), text.size() - before.size() - after.size());
            return QString::fromStdString(
                FormatText(LocalizeBase::GetLocalizedString(key), {argument}));
        }
    }
    return english;
}

QString LocaleBinding::playerName(const QString& name, const QString&) const {
    LocalizeBase::EnsureLanguageSet();
    return QString::fromStdString(Menus::ProfileManager::ShownName(name.toStdString()));
}
