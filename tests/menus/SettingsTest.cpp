// The settings popup and the locale component.
#include <QDir>
#include <QFile>

#include "MenusFixture.h"
#include "data/Params.h"
#include "menus/Locale.h"
#include "menus/PopupController.h"
#include "menus/SettingManager.h"

namespace {

using namespace Menus;
using namespace Quenrix::QSDK;

class Settings : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        popups = &loop().Spawn<PopupController>();
        settings = &loop().Spawn<SettingManager>(*popups);
        // A text that exists before any language is chosen. Tests read it after a change to see
        // that elements already on show follow the new language.
        label = std::make_unique<Localize>();
        label->SetKey("TXT_PLAY_NOW");
    }
    void TearDown() override {
        // The label goes before the base class resets the locale, because live labels react to
        // language changes.
        label.reset();
        MenusFixture::TearDown();
    }
    PopupController* popups = nullptr;
    SettingManager* settings = nullptr;
    std::unique_ptr<Localize> label;
};

TEST_F(Settings, VietnameseIsKeptWhenTheSettingsOpenAgain) {
    popups->ShowSetting();
    EXPECT_TRUE(popups->popSetting->active());
    // The argument is a position in the settings' language list, not a SystemLanguage value: 5 is
    // Vietnamese and 0 is English.
    settings->OnClickLanguage(5);
    EXPECT_EQ(StaticData::gameSetting->data.language, "VN");
    EXPECT_EQ(label->textStd(), "Chơi ngay");
    popups->QuitSetting();
    // Opening the popup fills its controls, and this must not count as picking a language and put
    // English back.
    popups->ShowSetting();
    EXPECT_EQ(StaticData::gameSetting->data.language, "VN");
    EXPECT_EQ(Locale::CurrentLanguage(), SystemLanguage::Vietnamese);
    EXPECT_EQ(label->textStd(), "Chơi ngay");
    // Stored for the next run too.
    EXPECT_EQ(prefs().GetInt(Locale::STR_LOCALIZATION_KEY, -1), 39);
    settings->OnClickLanguage(0);
    EXPECT_EQ(label->textStd(), "Play Now");
    EXPECT_EQ(StaticData::gameSetting->data.language, "EN");
}

TEST_F(Settings, VolumesAndVibrationAreStored) {
    popups->ShowSetting();
    settings->sliders.sliderMusic->move(0);
    EXPECT_FLOAT_EQ(StaticData::gameSetting->data.bgVolume, 0.0f);
    // The music source is checked as well as the record, because a move of the slider has to be
    // heard at once and not just stored.
    IAudioSource* music = AudioController::instance->FindBgm("chessoffline_bgm_menu1_10");
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    settings->sliders.sliderMusic->move(4);
    // The record keeps the slider's own scale of 0 to 4, while the source gets 0 to 1: position 4
    // becomes volume 1.0.
    EXPECT_FLOAT_EQ(StaticData::gameSetting->data.bgVolume, 4.0f);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    settings->sliders.sliderSound->move(2);
    EXPECT_FLOAT_EQ(StaticData::gameSetting->data.seVolume, 2.0f);

    settings->sliders.sliderVibration->move(1);
    EXPECT_TRUE(StaticData::gameSetting->data.vibration);
    // Vibration is kept in two places, the settings record and this separate preference, and both
    // have to follow the slider.
    EXPECT_EQ(prefs().GetInt(Params::SETTING_VIBRATION, -1), 1);
    EXPECT_EQ(settings->sliders.vibrationHandle->spriteStd(), SettingSliders::sprOn);
    settings->sliders.sliderVibration->move(0);
    EXPECT_EQ(prefs().GetInt(Params::SETTING_VIBRATION, -1), 0);

    // What was stored is what the popup shows when it opens again.
    settings->sliders.sliderMusic->setValueWithoutNotify(1);
    popups->QuitSetting();
    popups->ShowSetting();
    EXPECT_DOUBLE_EQ(settings->sliders.sliderMusic->value(), 4.0);
    EXPECT_DOUBLE_EQ(settings->sliders.sliderSound->value(), 2.0);
}

TEST_F(Settings, BackClosesTheSettings) {
    popups->ShowSetting();
    EXPECT_TRUE(popups->BackDevice());
    EXPECT_FALSE(popups->popSetting->active());
}

TEST(LanguageCodes, TwoLetterCodesFollowTheTable) {
    // Hebrew and Indonesian use the older codes "iw" and "in". A language without an entry gets
    // "en", and so does 99, a number that belongs to no enumerator.
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::Hebrew, "iw"},        {SystemLanguage::Indonesian, "in"},
        {SystemLanguage::Belarusian, "by"},    {SystemLanguage::SerboCroatian, "sh"},
        {SystemLanguage::Vietnamese, "vi"},    {SystemLanguage::English, "en"},
        {SystemLanguage::ChineseSimplified, "en"}, {SystemLanguage::Unknown, "en"},
        {static_cast<SystemLanguage>(99), "en"}};
    for (const auto& [language, code] : cases)
        EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromSystemLanguage(language), code)
            << static_cast<int>(language);
}

TEST(LocaleStrings, KeysAndTextsAreTrimmedAndBrokenXmlIsRefused) {
    const auto table = Locale::ParseStrings(
        "<resources><string name=\" A \">  one  </string><string name=\"B\">two</string>"
        "<string>no key</string></resources>");
    ASSERT_TRUE(table.has_value());
    // The entry without a name is skipped while the other two are kept. The unclosed tag below
    // refuses the whole text instead of giving the entries read so far.
    EXPECT_EQ(table->size(), 2u);
    EXPECT_EQ(table->at("A"), "one");
    EXPECT_FALSE(Locale::ParseStrings("<resources><string name=\"A\">x</resources>").has_value());
}

class LocaleFallbacks : public MenusFixture {
protected:
    // A resource folder of our own with English and one other language.
    void Write(const std::string& path, const std::string& text) {
        const QString file = QString::fromStdString(folder() + "/res/" + path);
        // Makes the language folder on first use, so a test can write the files in whatever order
        // it likes.
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.data(), static_cast<qint64>(text.size()));
    }
    // Called after the files are written and before a language is chosen, so that the strings are
    // read from this folder and found complete.
    void UseFolder() { Platform::Resources::SetOverrideFolder(folder() + "/res"); }
};

TEST_F(LocaleFallbacks, AMissingLanguageShowsEnglishAndAMissingKeyNothing) {
    // The packaged resources have no German strings, so the lookup falls back to English. A key
    // that English lacks as well gives an empty text, not the key itself.
    Locale::SetCurrentLanguage(SystemLanguage::German);
    EXPECT_EQ(LocalizeBase::GetLocalizedString("TXT_PLAY_NOW"), "Play Now");
    EXPECT_EQ(LocalizeBase::GetLocalizedString("NO_SUCH_KEY"), "");
    // The device strings come from English too.
    EXPECT_EQ(LocalizeBase::GetLocalizedString("APP_NAME"), "Pawnwick");
}

TEST_F(LocaleFallbacks, ExtraStringFilesAddKeysAndEnglishFillsGaps) {
    Write("languages/values-en/strings.xml",
          "<resources><string name=\"A\">A en</string><string name=\"B\">B en</string></resources>");
    Write("languages/values-en/strings_extra.xml",
          "<resources><string name=\"C\">C en</string></resources>");
    Write("languages/values-fr/strings.xml", "<resources><string name=\"A\">A fr</string></resources>");
    Write("languages/values-fr/strings_extra.xml",
          "<resources><string name=\"C\">C fr</string></resources>");
    UseFolder();
    Locale::SetCurrentLanguage(SystemLanguage::French);
    // Each key takes a different route: A is in the French main file, B exists only in English,
    // and C is in both extra files, where the French one wins.
    EXPECT_EQ(LocalizeBase::GetLocalizedString("A"), "A fr");
    EXPECT_EQ(LocalizeBase::GetLocalizedString("B"), "B en");
    EXPECT_EQ(LocalizeBase::GetLocalizedString("C"), "C fr");
}

TEST_F(LocaleFallbacks, ALanguagesFontComesFromItsFolderElseFromEnglish) {
    Write("languages/values-en/strings.xml", "<resources><string name=\"A\">A</string></resources>");
    // Covers the reading rule: the first line counts, with spaces and the Windows line end
    // removed. An empty first line, as for Russian, counts as no font at all.
    Write("languages/values-en/font.txt", "  Noto Sans \r\nignored\n");
    Write("languages/values-fr/font.txt", "Test Serif\n");
    Write("languages/values-ru/font.txt", "\n");
    UseFolder();
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::French, "Test Serif"},
        {SystemLanguage::German, "Noto Sans"},   // no folder of its own
        {SystemLanguage::Russian, "Noto Sans"},  // names no family
    };
    for (const auto& [language, family] : cases) {
        Locale::SetCurrentLanguage(language);
        EXPECT_EQ(Locale::CurrentFontFamily(), family) << static_cast<int>(language);
    }
}

TEST_F(LocaleFallbacks, ThePackagedVietnameseFontIsNamed) {
    Locale::SetCurrentLanguage(SystemLanguage::Vietnamese);
    // The locale gives the resource path without a file extension, while the family name is the
    // text stored in that resource.
    EXPECT_EQ(Locale::currentLocalizationFont(), "languages/values-vi/font");
    EXPECT_EQ(Locale::CurrentFontFamily(), "Noto Sans");
}

TEST_F(LocaleFallbacks, TheFirstElementSetsTheStoredLanguage) {
    // Stored before any element exists, since the first element is what makes the locale read it.
    prefs().SetInt(Locale::STR_LOCALIZATION_KEY, static_cast<int>(SystemLanguage::Vietnamese));
    Localize text;
    // The argument fills the place of the number in the translated text, giving "MÁY CẤP 5".
    text.SetKey("TXT_COMP_LEVEL_N", {"5"});
    EXPECT_TRUE(Locale::currentLanguageHasBeenSet);
    EXPECT_EQ(text.textStd(), "MÁY CẤP 5");
}

// Every key shown in English has a Vietnamese text, and the other way round.
TEST_F(LocaleFallbacks, EnglishAndVietnameseHaveTheSameKeys) {
    Locale::SetCurrentLanguage(SystemLanguage::Vietnamese);
    // Copied by value, because the next change of language changes what CurrentStrings returns.
    const StringTable vietnamese = Locale::CurrentStrings();
    Locale::SetCurrentLanguage(SystemLanguage::English);
    const StringTable english = Locale::CurrentStrings();
    for (const auto& [key, text] : english) EXPECT_TRUE(vietnamese.count(key)) << key;
    for (const auto& [key, text] : vietnamese) EXPECT_TRUE(english.count(key)) << key;
}

}  // namespace

namespace {

// The game's options share the stored values with the menu's settings.
TEST_F(Settings, TheGamesOptionsShowAndStoreTheSameValues) {
    // Written to the record directly, before the popup exists, so the sliders can show these
    // values only by reading the shared record in Show.
    StaticData::gameSetting->data.seVolume = 1;
    StaticData::gameSetting->data.vibration = true;
    Menus::OptionPopup options;
    options.Show();
    EXPECT_TRUE(options.shown());
    EXPECT_DOUBLE_EQ(options.sliders.sliderSound->value(), 1.0);
    EXPECT_DOUBLE_EQ(options.sliders.sliderVibration->value(), 1.0);
    options.sliders.sliderMusic->move(2);
    options.sliders.sliderVibration->move(0);
    EXPECT_FLOAT_EQ(StaticData::gameSetting->data.bgVolume, 2.0f);
    EXPECT_EQ(prefs().GetInt(Params::SETTING_VIBRATION, -1), 0);
    // Reloading replaces the record in memory, so the last two checks see what the popup stored
    // and not what it left in memory.
    LoadData loader;
    loader.LoadDatas();
    EXPECT_FLOAT_EQ(StaticData::gameSetting->data.bgVolume, 2.0f);
    EXPECT_FALSE(StaticData::gameSetting->data.vibration);
}

}  // namespace
