/*
 * Fills a label from the language table on construction, leaving its text alone when the lookup
 * yields the default-language marker.
 */
#include "data/LanguageText.h"

#include "data/Commons.h"
#include "platform/UiModels.h"

LanguageText::LanguageText(Platform::UiText& label, std::string languageKey)
    : languageKey_(std::move(languageKey)) {
    std::string text = Commons::GetStringLanguage(languageKey_);
    if (!Commons::IsShowDefaultLanguage(text)) label.setText(text);
}
