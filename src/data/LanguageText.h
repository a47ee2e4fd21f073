#pragma once
// A label whose text comes from the language table: the key is looked up once, when the label is
// created, and the designed text stays when the table has no usable entry.

#include <string>

namespace Platform {
class UiText;
}

class LanguageText {
public:
    LanguageText(Platform::UiText& label, std::string languageKey);

    const std::string& languageKey() const { return languageKey_; }

private:
    std::string languageKey_;
};
