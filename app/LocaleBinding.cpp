#include "LocaleBinding.h"

#include "menus/Locale.h"

using namespace Quenrix::QSDK;

LocaleBinding::LocaleBinding(QObject* parent)
    : QObject(parent), listener_(LocalizeBase::LanguageChanged().AddListener([this] { emit changed(); })) {}

LocaleBinding::~LocaleBinding() { LocalizeBase::LanguageChanged().RemoveListener(listener_); }

LocaleBinding* LocaleBinding::create(QQmlEngine*, QJSEngine*) { return new LocaleBinding; }

QVariant LocaleBinding::t() const {
    LocalizeBase::EnsureLanguageSet();
    QVariantMap table;
    for (const StringTable* source :
         {&Locale::DefaultStrings(), &Locale::DeviceStrings(), &Locale::CurrentStrings()})
        for (const auto& [key, text] : *source)
            table.insert(QString::fromStdString(key), QString::fromStdString(text));
    return table;
}

QString LocaleBinding::code() const {
    return QString::fromStdString(
        LanguageHelper::Get2LetterISOCodeFromSystemLanguage(Locale::CurrentLanguage()));
}
