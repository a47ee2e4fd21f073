// The profile: the one-time name change, the battle record and the avatar picture.
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include "MenusFixture.h"
#include "data/Commons.h"
#include "menus/PopupController.h"
#include "menus/ProfileManager.h"

namespace {

using namespace Menus;

class Profile : public MenusFixture {
protected:
    // The popup controller comes first because ProfileManager is constructed with a reference to
    // it. One frame lets both start before the profile is shown, so each test begins with the
    // profile open.
    void SetUp() override {
        MenusFixture::SetUp();
        popups = &loop().Spawn<PopupController>();
        profile = &loop().Spawn<ProfileManager>(*popups);
        loop().StepFrames(1, 1.0 / 60);
        popups->ShowProfile();
    }
    // Goes through the whole entry: open, type, submit, dismiss the notice. isSuccess is copied
    // before the dismissal, so the returned value belongs to the submit and not to whatever
    // closing the notice leaves behind.
    bool TryName(const std::string& name) {
        profile->OnClickChangeName();
        profile->namePopup.displayName->setText(name);
        profile->namePopup.OnClickChangeDisplayName();
        const bool ok = profile->namePopup.isSuccess;
        profile->namePopup.OnClickCancelPopupNoti();
        return ok;
    }
    // The picture is one flat colour, since the tests look at its dimensions and at whether the
    // stored copy changed.
    std::string WritePicture(const char* name, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const std::string path = folder() + "/" + name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    // The bytes are written unchecked, so a test can make a file that is not a valid picture. The
    // QFile closes on return, which puts the bytes on disk before the caller uses the path.
    std::string WriteBytes(const char* name, const QByteArray& bytes) {
        const std::string path = folder() + "/" + name;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Reads the file anew on each call and gives a null image when it cannot be read, so callers
    // check isNull() before they rely on the result.
    QImage StoredAvatar() const { return QImage(QString::fromStdString(Commons::AvatarFilePath())); }

    PopupController* popups = nullptr;
    ProfileManager* profile = nullptr;
};

TEST_F(Profile, NamesOutsideTheRuleAreRefusedAndNothingIsSaved) {
    const std::string before = StaticData::userData->data.displayName;
    // One name for each way to fail: 3 letters, 13 letters, a space, a letter outside ASCII, and
    // nothing at all. The 7 characters of "Player1" pass in the next test.
    for (const char* name : {"abc", "abcdefghijklm", "two words", "Jos\xc3\xa9", ""}) {
        EXPECT_FALSE(TryName(name)) << name;
        EXPECT_EQ(profile->namePopup.notiTitle->textStd(), "Change Name Failed");
        EXPECT_EQ(profile->namePopup.notiText->textStd(), "Your name is not valid!");
        // After a failure the entry comes back for another try.
        EXPECT_TRUE(profile->namePopup.ChangeNamePop->active());
    }
    EXPECT_EQ(StaticData::userData->data.displayName, before);
    // A refused name must not use up the one change, so the count stays 0 and the button stays
    // usable.
    EXPECT_EQ(StaticData::userData->data.countChangeName, 0);
    EXPECT_TRUE(profile->changeNameBtn->interactable());
}

TEST_F(Profile, ANameChangesOnceAndTheButtonStaysDisabled) {
    int refreshed = 0;
    // Counts the callback, so that a change reported twice fails as well as one not reported.
    profile->onRecordChanged = [&] { ++refreshed; };
    EXPECT_TRUE(TryName("Player1"));
    EXPECT_EQ(profile->namePopup.notiTitle->textStd(), "Change Name Success");
    EXPECT_FALSE(profile->namePopup.popupChangeName->active());
    EXPECT_EQ(StaticData::userData->data.displayName, "Player1");
    EXPECT_EQ(StaticData::userData->data.countChangeName, 1);
    EXPECT_EQ(profile->txtName->textStd(), "Player1");
    EXPECT_FALSE(profile->changeNameBtn->interactable());
    EXPECT_EQ(refreshed, 1);
    // The change was stored: a reload sees it.
    LoadData loader;
    // Loading replaces the record in memory with the stored one, so the name can match below only
    // if it was saved.
    loader.LoadDatas();
    EXPECT_EQ(StaticData::userData->data.displayName, "Player1");
    // Opening the profile again runs its show step a second time, and the used-up change must
    // still disable the button.
    popups->HideProfile();
    popups->ShowProfile();
    EXPECT_FALSE(profile->changeNameBtn->interactable());
}

TEST_F(Profile, TheGivenNameFollowsTheLanguageAndAChosenNameStaysAsItIs) {
    using Quenrix::QSDK::LocalizeBase;
    using Quenrix::QSDK::SystemLanguage;
    // A reference into the live record, so the assignments to countChangeName below are seen by
    // ShownName straight away.
    auto& record = StaticData::userData->data;
    LocalizeBase::SetCurrentLanguage(SystemLanguage::Vietnamese);
    record.countChangeName = 0;
    // Translation needs both conditions: the name is the default "Player" and countChangeName is
    // 0. "Walker" fails the first and the later check with a count of 1 fails the second, so both
    // come back unchanged.
    EXPECT_EQ(ProfileManager::ShownName("Player"), "Người chơi");
    EXPECT_EQ(ProfileManager::ShownName("Walker"), "Walker");
    // A player who chose the name keeps it in every language.
    record.countChangeName = 1;
    EXPECT_EQ(ProfileManager::ShownName("Player"), "Player");
    record.countChangeName = 0;
    LocalizeBase::SetCurrentLanguage(SystemLanguage::English);
    EXPECT_EQ(ProfileManager::ShownName("Player"), "Player");
}

TEST_F(Profile, TheBattleRecordAddsTheModes) {
    auto& s = StaticData::userData->data.statistic;
    // Losses come from two modes, 2 + 1 = 3, and the draw from a third. The totals also rely on
    // the other counters being zero in a fresh record.
    s.basic.lose = 2;
    s.blitz.lose = 1;
    s.quick.draw = 1;
    s.winRandom = 5;
    StaticData::userData->data.elo = 1200;
    // The profile was already filled when SetUp showed it, so the new numbers need another Fill to
    // reach the texts.
    profile->Fill();
    EXPECT_EQ(profile->txtLose->textStd(), "3");
    EXPECT_EQ(profile->txtDraw->textStd(), "1");
    EXPECT_EQ(profile->txtWin->textStd(), "5");
    EXPECT_EQ(profile->txtElo->textStd(), "1200");
    EXPECT_EQ(profile->txtLevel->textStd(), "Rook");
    EXPECT_EQ(profile->imgLevel->spriteStd(), "Icon/Level/8");
}

TEST_F(Profile, BackClosesTheNamePopupThenTheInformationBoard) {
    profile->OnClickInfoBoard();
    profile->OnClickChangeName();
    // BackDevice closes one layer per call, the newest first, and returns true if it closed
    // something. The final false tells the caller that the profile had nothing left to close.
    EXPECT_TRUE(profile->BackDevice());
    EXPECT_FALSE(profile->namePopup.popupChangeName->active());
    EXPECT_TRUE(profile->infoBoard->active());
    EXPECT_TRUE(profile->BackDevice());
    EXPECT_FALSE(profile->infoBoard->active());
    EXPECT_FALSE(profile->BackDevice());
}

TEST_F(Profile, ALargePhotoIsStoredWithItsLargerSideAt172) {
    profile->GetImage(WritePicture("photo.png", 4000, 3000));
    const QImage stored = StoredAvatar();
    ASSERT_FALSE(stored.isNull());
    // The scale is 172 / 4000 = 0.043, and 3000 * 0.043 = 129. For the tall picture below it is
    // 172 / 600, which turns 300 into 86.
    EXPECT_EQ(stored.size(), QSize(172, 129));
    EXPECT_EQ(profile->img->spriteStd(), Commons::AvatarFilePath());
    // No temporary file may stay behind next to the avatar after a successful store.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Commons::AvatarFilePath() + ".tmp")));

    // A small picture keeps its size; a tall one is bound by its height.
    profile->GetImage(WritePicture("small.png", 64, 40));
    EXPECT_EQ(StoredAvatar().size(), QSize(64, 40));
    profile->GetImage(WritePicture("tall.png", 300, 600));
    EXPECT_EQ(StoredAvatar().size(), QSize(86, 172));
}

TEST_F(Profile, ABadFileLeavesTheOldAvatarAndSaysSo) {
    profile->GetImage(WritePicture("good.png", 200, 100));
    const QImage before = StoredAvatar();
    ASSERT_FALSE(before.isNull());
    QByteArray png;
    {
        QFile file(QString::fromStdString(folder() + "/good.png"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    // A PNG header that claims 60000 x 60000 pixels: far beyond the decode limit.
    QByteArray huge = png.left(33);
    // PNG keeps the width at byte 16 and the height at byte 20, highest byte first, so 00 00 EA 60
    // reads as 60000. The 33 bytes kept are the 8-byte signature and the 25-byte IHDR chunk, with
    // no pixel data after them.
    huge[16] = 0; huge[17] = 0; huge[18] = char(0xEA); huge[19] = 0x60;
    huge[20] = 0; huge[21] = 0; huge[22] = char(0xEA); huge[23] = 0x60;
    const std::string cases[] = {WriteBytes("text.png", "this is not a picture"),
                                 WriteBytes("cut.png", png.left(png.size() / 2)),
                                 WriteBytes("huge.png", huge), folder() + "/missing.png"};
    for (const std::string& path : cases) {
        // Closes the notice of the previous case, otherwise active() would be true below without
        // this file having raised one.
        popups->QuitNoti();
        profile->GetImage(path);
        EXPECT_TRUE(popups->popNoti->active()) << path;
        EXPECT_EQ(popups->popNoti->child<Platform::UiText>("Board/TextContent")->textStd(),
                  "This file is not a picture that can be used. Your avatar stays as it was.")
            << path;
        EXPECT_EQ(StoredAvatar(), before) << path;
    }
}

TEST_F(Profile, ACancelledPickChangesNothing) {
    // An empty optional stands for a picker closed without a choice. Unlike a bad file it raises
    // no notice, and the default picture stays.
    profile->GetImage(std::nullopt);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Commons::AvatarFilePath())));
    EXPECT_FALSE(popups->popNoti->active());
    EXPECT_EQ(profile->img->spriteStd(), "Avatar/Player");
}

TEST_F(Profile, TheDesktopGrantsThePictureFolder) {
    // Set by hand after SetUp has already shown the profile once, so the flag can be cleared only
    // by the second ShowProfile.
    StaticData::gameSetting->data.isDenyNoShouldAsk = true;
    popups->HideProfile();
    popups->ShowProfile();
    EXPECT_FALSE(StaticData::gameSetting->data.isDenyNoShouldAsk);
    EXPECT_TRUE(profile->changeImage->interactable());
    EXPECT_TRUE(profile->iconChange->active());
}

}  // namespace
