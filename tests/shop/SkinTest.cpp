/*
 * Exercises the skin-changing screen through ChangeSkinManager's public fields and click handlers.
 * The tests put owned skins into the DATABASE_SKIN document where they need them, open the screen
 * with OnShown, then tap tabs and items and read the result from the manager, from the user record
 * behind data(), or from what rec captured. Ownership and the skin in use are stored apart, so a
 * test must set up both to get a consistent start. Tab 0 holds backgrounds, tab 1 boards and tab 2
 * piece sets.
 */
#include "ShopFixture.h"
#include "data/Commons.h"
#include "shop/ChangeSkinManager.h"
#include "shop/ShopManager.h"

using Shop::ChangeSkinManager;

namespace {

// Marks skins owned in the stored document, as purchases would.
void Own(const char* array, std::initializer_list<int> ids) {
    // Starts from the stored document, not an empty one, so a second call for another array adds
    // to the first.
    auto doc = DataJson::ParseTree(DataStore::GetString(Params::DATABASE_SKIN));
    for (int id : ids) TreeDocument::SetSkinOwned(doc, array, id);
    DataStore::SetString(Params::DATABASE_SKIN, DataJson::Dump(doc));
    DataStore::Save();
}

}  // namespace

class SkinTest : public ShopFixture {};

TEST_F(SkinTest, ShowingTheScreenChangesNothingAndReportsTheBackgroundOnce) {
    Own(TreeDocument::kBoards, {2});
    // The record names each skin in two fields, and both are set so that they agree before the
    // screen reads them.
    data().background = data().idBackgroundSelected = 0;
    data().board = data().idBoardSelected = 2;
    data().chess = data().idChessSelected = 0;
    DataStore::WriteUserData();
    DataStore::Save();
    // Taken after the write above, so any later rewrite of the record that alters its text shows
    // up in the comparison.
    const std::string before = DataStore::GetString(Params::DATABASE_USERDATA);

    ChangeSkinManager skins(rec.Services());
    skins.OnShown();
    EXPECT_EQ(DataStore::GetString(Params::DATABASE_USERDATA), before);
    for (const char* change : {"sfx_change_BG", "sfx_change_table", "sfx_change_chessman"})
        EXPECT_EQ(rec.Count(change), 0) << change;
    // Must be an ASSERT: the next lines index events[0], which would be out of range if nothing
    // was reported.
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].first, "SkinSelected");
    EXPECT_EQ(rec.events[0].second.at("SkinBackgroundSelected"), "img_BG_Classic");
    EXPECT_EQ(skins.selectLabel, "Selected");
    EXPECT_FALSE(skins.selectEnabled);
    EXPECT_EQ(rec.screens, std::vector<std::string>{"ChangeSkin"});

    // The board tab opens on the board in use.
    skins.OnClickTab(1);
    EXPECT_EQ(skins.idBoard, 2);
    // This is a position in the owned list, not a skin id: the owned boards are {0, 2}, so board 2
    // sits at position 1.
    EXPECT_EQ(skins.currentIDSkinSelect, 1);
    EXPECT_EQ(skins.selectLabel, "Selected");
}

TEST_F(SkinTest, SelectingAnotherBoardStoresBothFieldsAndTheNextMatchDrawsIt) {
    Own(TreeDocument::kBoards, {3, 5});
    ChangeSkinManager skins(rec.Services());
    skins.OnShown();
    skins.OnClickTab(1);
    // Id 0 is owned without any purchase. The step below depends on 3 following 0 here.
    ASSERT_EQ(skins.listIDItem(1), (std::vector<int>{0, 3, 5}));
    // Moves along the owned list, from 0 to 3, and skips the ids in between that are not owned.
    skins.OnClickNextItem();
    EXPECT_EQ(skins.idBoard, 3);
    EXPECT_TRUE(skins.selectEnabled);
    EXPECT_EQ(skins.selectLabel, "Select");
    EXPECT_EQ(skins.imgMainBoard, "Skin/BoardGameplay/img_BoardS2");
    // Forgets what opening and browsing recorded, so the count below belongs to the Select click
    // alone.
    rec.Clear();
    skins.OnClickSelected();
    EXPECT_EQ(rec.Count("sfx_change_table"), 1);
    EXPECT_EQ(skins.selectLabel, "Selected");

    Restart();
    EXPECT_EQ(data().board, 3);
    EXPECT_EQ(data().idBoardSelected, 3);
    // What the match screen is built with.
    EXPECT_EQ(Commons::GetSpriteSkinBoard(data().board), "Skin/BoardGameplay/img_BoardS2");
    EXPECT_EQ(Shop::SpriteManager::Instance().ForRecord(data().background, data().board,
                                                        data().chess)
                  .board,
              "Skin/BoardGameplay/img_BoardS2");
}

TEST_F(SkinTest, PieceSetPreviewLiesOnTheBoardInUseAndSelectSetsTheSet) {
    Own(TreeDocument::kPieceSets, {4});
    Own(TreeDocument::kBoards, {6});
    data().board = data().idBoardSelected = 6;  // img_BoardSR1: the large layout
    ChangeSkinManager skins(rec.Services());
    skins.OnShown();
    skins.OnClickTab(2);
    // Takes the skin id, not the row: only two sets are owned here, so the row would be 1.
    skins.OnClickItemChess(4);
    EXPECT_EQ(skins.imgChessSet, 4);
    EXPECT_EQ(skins.imgChessBoard, "Skin/BoardGameplay/img_BoardSR1");
    EXPECT_TRUE(skins.chessLarge);
    skins.OnClickSelected();
    EXPECT_EQ(rec.Count("sfx_change_chessman"), 1);
    EXPECT_EQ(data().chess, 4);
    EXPECT_EQ(data().idChessSelected, 4);
    // Showing the screen has already reported one event, so the selection is looked up at the end
    // of the list.
    EXPECT_EQ(rec.events.back().second.at("SkinChessSelected"), "img_Chess_Obsidian");
}

// The same board gets a different layout in the two places, so neither answer can be derived from
// the other. Board 1 is the control that stays normal in the composer too.
TEST_F(SkinTest, BoardSR2UsesTheNormalLayoutHereAndTheLargeOneInTheComposer) {
    Own(TreeDocument::kBoards, {7});
    data().board = data().idBoardSelected = 7;
    ChangeSkinManager skins(rec.Services());
    skins.OnShown();
    skins.OnClickTab(2);
    EXPECT_EQ(skins.imgChessBoard, "Skin/BoardGameplay/img_BoardSR2");
    EXPECT_FALSE(skins.chessLarge);
    EXPECT_TRUE(Shop::AlignBoardPreview(Shop::SpriteManager::Instance(), 7, 0).large);
    EXPECT_FALSE(Shop::AlignBoardPreview(Shop::SpriteManager::Instance(), 1, 0).large);
}

TEST_F(SkinTest, TabWithOneOwnedSkinShowsNoArrows) {
    ChangeSkinManager skins(rec.Services());
    skins.OnShown();
    for (int tab = 0; tab < 3; ++tab) {
        skins.OnClickTab(tab);
        EXPECT_EQ(skins.listIDItem(tab).size(), 1u);
        EXPECT_FALSE(skins.nextShown);
        EXPECT_FALSE(skins.backShown);
    }
}

TEST_F(SkinTest, SwipesOfMoreThanFiftyUnitsTurnTheTabs) {
    ChangeSkinManager skins(rec.Services());
    skins.OnShown();
    struct Case {
        int from;
        // A positive distance goes to the next tab and a negative one to the previous, wrapping at
        // both ends. The limit is exclusive: 51 turns the tab, -50 does not.
        float dx;
        int to;
    } cases[] = {{2, 60, 0}, {0, -60, 2}, {0, 40, 0}, {1, -40, 1}, {1, 51, 2}, {1, -50, 1}};
    for (const Case& k : cases) {
        // Puts the tab back to the starting one, so no case depends on where the previous swipe
        // ended.
        skins.OnClickTab(k.from);
        skins.DragSwitchTabSkin(k.dx);
        EXPECT_EQ(skins.idTabSelected, k.to) << k.from << " by " << k.dx;
    }
}

TEST_F(SkinTest, SkinBoughtInTheShopIsANewRowInDocumentOrderNextTime) {
    Own(TreeDocument::kBackgrounds, {5});
    ChangeSkinManager skins(rec.Services());
    skins.OnShown();
    EXPECT_EQ(skins.listIDItem(0), (std::vector<int>{0, 5}));
    SetGold(10000);
    Shop::ShopManager shop(rec.Services());
    // Opens the preview for skin 2 of tab 0. The preview, the popup and the buy click follow in
    // the order a player goes through them.
    shop.OpenPreview(0, 2);
    shop.OnActiveBuyPopup();
    shop.OnClickSelectBuy();
    ASSERT_TRUE(shop.successShown);
    // The shop is a separate object, so the screen is shown again before its list is expected to
    // hold the purchase. Skin 2 was bought after 5 was owned, yet it lands between 0 and 5.
    skins.OnShown();
    EXPECT_EQ(skins.listIDItem(0), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(skins.rowPictures(0)[1], "Skin/Background/img_BG_Ocean");
}

TEST_F(SkinTest, RecordNamingASkinThatIsNotOwnedFallsBackToTheFirstOwned) {
    data().board = data().idBoardSelected = 6;  // never bought
    ChangeSkinManager skins(rec.Services());
    skins.OnShown();
    skins.OnClickTab(1);
    EXPECT_EQ(skins.idBoard, 0);
    // The fallback also reaches the record, not just the preview.
    EXPECT_EQ(data().board, 0);
}
