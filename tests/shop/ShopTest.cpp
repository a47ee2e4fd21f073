/*
 * Tests the shop from catalogue to debited gold. A ShopManager builds its rows from the shipped
 * catalogue or from one passed as text, and the tests press its buttons through the same methods a
 * screen would call, then check its public state, the player's gold, the stored skin document and
 * the recorded service calls. Tabs 0, 1 and 2 hold backgrounds, boards and piece sets. Gold has to
 * be set before a purchase, and checks made after Restart prove what was saved.
 */
#include <algorithm>

#include "ShopFixture.h"
#include "shop/Gold.h"
#include "shop/ShopManager.h"
#include "shop/ShopViewModels.h"

using Shop::ShopManager;

namespace {

// The price of "ID" id in a tab of the shipped catalogue.
int Price(ShopManager& shop, int tab, int id) {
    // Searches by ID because a row's position differs from it: the free skin with ID 0 has no row.
    for (const auto& row : shop.rows(tab))
        if (row.ID == id) return row.price;
    // Marks the test as failed but lets it run on, so the 0 is never mistaken for a real price.
    ADD_FAILURE() << "no row " << id;
    return 0;
}

// Walks the full way to a purchase. Each step relies on the one before: the preview selects the
// skin, the first Buy press opens the confirmation, and the second press pays or shows the failure
// popup.
void Buy(ShopManager& shop, int tab, int id) {
    shop.OnClickTab(tab);
    shop.OpenPreview(tab, id);
    shop.OnActiveBuyPopup();
    shop.OnClickSelectBuy();
}

const ShopManager::ItemGold& Row(ShopManager& shop, int tab, int id) {
    // The ID must be in the tab, since the search result is dereferenced unchecked. The reference
    // points into the shop's own rows.
    auto& rows = shop.rows(tab);
    return *std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.ID == id; });
}

}  // namespace

class ShopTest : public ShopFixture {};

TEST_F(ShopTest, BuildsOneRowPerSkinForSaleWithRarityNamesPricesAndPictures) {
    ShopManager shop(rec.Services());
    ASSERT_EQ(shop.rows(0).size(), 6u);  // seven backgrounds, the free one not for sale
    ASSERT_EQ(shop.rows(1).size(), 7u);
    const auto& first = shop.rows(1).front();
    EXPECT_EQ(first.ID, 1);
    EXPECT_EQ(first.txtName, "Type B");
    EXPECT_EQ(first.txtPrice, "600");
    EXPECT_EQ(first.icon, "Skin/Board/img_BoardB2");
    EXPECT_EQ(first.iconType, "Icon/Rarity/0");
    EXPECT_EQ(shop.rows(1).back().txtName, "Type SR");
    EXPECT_FALSE(first.owned);
    // The list runs parallel to the rows, so its front belongs to ID 1, not to the free skin.
    EXPECT_EQ(shop.soldList(1).front(), "off");
}

TEST_F(ShopTest, PurchaseWithExactlyThePriceLeavesZeroAndOneShortChangesNothing) {
    struct Case {
        int goldOffset;
        bool bought;
    } cases[] = {{0, true}, {-1, false}};
    // The first case buys the skin, so each round puts the shipped skin document back; otherwise
    // the second would find it sold.
    for (const Case& k : cases) {
        Restart();
        DataStore::SetString(Params::DATABASE_SKIN, DataStore::ResourceText("Skin.json"));
        DataStore::Save();
        ShopManager shop(rec.Services());
        const int price = Price(shop, 2, 3);
        SetGold(price + k.goldOffset);
        // Taken after SetGold and right before the purchase, so a difference later can come from
        // the purchase only.
        const std::string skinsBefore = DataStore::GetString(Params::DATABASE_SKIN);
        Buy(shop, 2, 3);
        SCOPED_TRACE(k.goldOffset);
        EXPECT_EQ(shop.successShown, k.bought);
        EXPECT_EQ(shop.failShown, !k.bought);
        EXPECT_EQ(shop.sample.ID, 3) << "the popups show the skin's row";
        // The checks below read what was stored, not what the shop left in memory.
        Restart();
        EXPECT_EQ(data().gold, k.bought ? 0 : price - 1);
        EXPECT_EQ(Status(TreeDocument::kPieceSets, 3), k.bought ? "on" : "off");
        if (!k.bought) {
            // A refused purchase must leave the document the same character for character.
            EXPECT_EQ(DataStore::GetString(Params::DATABASE_SKIN), skinsBefore);
        }
    }
}

TEST_F(ShopTest, BoughtPieceSetReadsSoldIsDimmedAndCannotBeChargedTwice) {
    SetGold(10000);
    ShopManager shop(rec.Services());
    const int price = Price(shop, 2, 2);
    Buy(shop, 2, 2);
    EXPECT_TRUE(shop.successShown);
    EXPECT_EQ(rec.Count("sfx_buy_success"), 1);
    EXPECT_EQ(shop.buyLabel, "Sold");
    EXPECT_FALSE(shop.buyEnabled);
    EXPECT_TRUE(Row(shop, 2, 2).owned);
    // Index 1 is ID 2, as the free set is left out.
    EXPECT_EQ(shop.soldList(2)[1], "on");
    EXPECT_EQ(rec.spent, price);
    EXPECT_EQ(rec.clicks, std::vector<std::string>{"BuyBtn"});

    // The Buy button is off; neither a press nor a direct second purchase charges again.
    shop.OnClickOKBuySuccess();
    shop.OnActiveBuyPopup();
    EXPECT_FALSE(shop.confirmShown);
    // Calls the purchase itself, without the disabled button in between, so the ownership check
    // must hold there too.
    shop.CheckBuy(2);
    EXPECT_EQ(data().gold, 10000 - price);

    // Opened again later, the shop shows it as owned.
    ShopManager again(rec.Services());
    EXPECT_TRUE(Row(again, 2, 2).owned);
    again.OpenPreview(2, 2);
    EXPECT_EQ(again.buyLabel, "Sold");
}

TEST_F(ShopTest, ArrowsHideAtBothEndsOfATab) {
    ShopManager shop(rec.Services());
    shop.OnClickTab(1);
    shop.OpenPreview(1, 1);
    EXPECT_FALSE(shop.backShown);
    EXPECT_TRUE(shop.nextShown);
    shop.OnClickNextItem();
    EXPECT_EQ(shop.idItemSelect, 2);
    EXPECT_EQ(shop.pageText, "2");
    // The carousel counts from 0 while the skins for sale start at ID 1, so ID 2 is item 1.
    EXPECT_EQ(shop.carousel(1).idItem(), 1);
    EXPECT_TRUE(shop.backShown);
    shop.OpenPreview(1, 7);
    EXPECT_FALSE(shop.nextShown);
    EXPECT_TRUE(shop.backShown);
    // At the last skin a press on the hidden arrow has no effect.
    shop.OnClickNextItem();
    EXPECT_EQ(shop.idItemSelect, 7);
}

TEST_F(ShopTest, BoughtBackgroundReportsTheLastPathSegmentAsItsName) {
    SetGold(5000);
    ShopManager shop(rec.Services());
    Buy(shop, 0, 1);
    // Stops the test here if there is no event, since the next lines index into the list.
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].first, "buy_background");
    EXPECT_EQ(rec.events[0].second.at("buy_background_background_name"), "img_BG_Forest");
}

TEST_F(ShopTest, CarouselSwipeMovesThePreviewAndAShortOneDoesNot) {
    ShopManager shop(rec.Services());
    shop.OpenPreview(0, 1);
    auto& carousel = shop.carousel(0);
    // About 1.7 seconds of frames, so that the carousel is at rest before the drag starts.
    for (int i = 0; i < 100; ++i) shop.Update(1.0f / 60);
    carousel.OnBeginDrag();
    // The limit lies between these two drags: 29 to the left springs back, 30 moves on to the next
    // skin.
    carousel.OnDrag(-29);
    carousel.OnEndDrag();
    EXPECT_EQ(shop.idItemSelect, 1);
    carousel.OnBeginDrag();
    carousel.OnDrag(-30);
    carousel.OnEndDrag();
    EXPECT_EQ(shop.idItemSelect, 2);
    EXPECT_EQ(shop.pointCurrentItem, Price(shop, 0, 2));
}

TEST_F(ShopTest, CatalogueOfFreeSkinsOnlyShowsEmptyGridsAndNeverSparkles) {
    const std::string catalogue =
        R"({"Background":[{"ID":0,"indexType":0,"point":0}],"Board":[{"ID":0}],)"
        R"("Chess":[{"ID":0}]})";
    // None of these skins has a price above 0, whether "point" is 0 or left out.
    ShopManager shop(rec.Services(), catalogue);
    for (int tab = 0; tab < 3; ++tab) EXPECT_TRUE(shop.rows(tab).empty());
    // 30 seconds of updates, long enough for several sparkles if there were a row to pick.
    for (int i = 0; i < 600; ++i) shop.Update(0.05f);
    EXPECT_EQ(shop.sparkleId, -1);
}

TEST_F(ShopTest, CatalogueIdWithoutSkinOrPictureIsLeftOutAndTheRestWorks) {
    // ID 9 is past the skin document, ID -1 before it; ID 2 is sound.
    const std::string catalogue =
        R"({"Background":[{"ID":0},{"ID":9,"point":10},{"ID":-1,"point":10},)"
        R"({"ID":2,"indexType":7,"point":10}],"Board":[],"Chess":"none"})";
    SetGold(100);
    ShopManager shop(rec.Services(), catalogue);
    // Three of the four backgrounds drop out, and "Chess" being a string instead of an array does
    // not stop the shop from working.
    ASSERT_EQ(shop.rows(0).size(), 1u);
    EXPECT_EQ(shop.rows(0)[0].ID, 2);
    EXPECT_EQ(shop.rows(0)[0].txtName, "") << "an unknown rarity has no name";
    // An ID without a row opens no preview.
    shop.OpenPreview(0, 9);
    EXPECT_FALSE(shop.previewShown);
    Buy(shop, 0, 2);
    EXPECT_TRUE(shop.successShown);
    // 100 - 10 = 90. The skin sits in row 0 but is marked at position 2 of the document: purchases
    // go by ID, not by row.
    EXPECT_EQ(data().gold, 90);
    EXPECT_EQ(Status(TreeDocument::kBackgrounds, 2), "on");
}

TEST_F(ShopTest, SparkleCyclesOverRowsForSaleOnly) {
    SetGold(1000000);
    ShopManager shop(rec.Services());
    // Own every board but ID 4.
    for (const auto& row : std::vector<ShopManager::ItemGold>(shop.rows(1)))
        if (row.ID != 4) Buy(shop, 1, row.ID);
    // Selected again so that the first cycle starts at frame 0, as no Update runs before that
    // check.
    shop.OnClickTab(1);
    for (int cycle = 0; cycle < 5; ++cycle) {
        EXPECT_EQ(shop.sparkleId, 4);
        EXPECT_EQ(shop.sparkleFrame, 0);
        for (int i = 0; i < 9; ++i) shop.Update(0.1f);  // 0.9 s: the last of six frames
        EXPECT_EQ(shop.sparkleFrame, ShopManager::kSparkleFrames - 1);
        // 1.1 s into the cycle, past the last frame; -1 means that no frame is shown.
        shop.Update(0.2f);  // the pause
        EXPECT_EQ(shop.sparkleFrame, -1);
        // 0.9 + 0.2 + 3.0 = 4.1 s, a little over the 4 s period, so rounding in the summed floats
        // cannot leave the cycle short.
        for (int i = 0; i < 30; ++i) shop.Update(0.1f);  // 4 s in all: the next sparkle
    }
    Buy(shop, 1, 4);
    EXPECT_EQ(shop.sparkleId, -1) << "nothing left to sparkle on";
}

TEST_F(ShopTest, BackKeyClosesPopupsThenThePreviewThenTheShop) {
    // Without gold the purchase ends in the failure popup, which lies over the open preview and
    // gives the back key two layers to close.
    SetGold(0);
    ShopManager shop(rec.Services());
    Buy(shop, 0, 1);
    ASSERT_TRUE(shop.failShown);
    EXPECT_TRUE(shop.BackDevice());
    EXPECT_FALSE(shop.failShown);
    EXPECT_TRUE(shop.previewShown);
    EXPECT_TRUE(shop.BackDevice());
    EXPECT_FALSE(shop.previewShown);
    // False tells the caller that nothing was left to close inside the shop, so the key may close
    // the shop itself.
    EXPECT_FALSE(shop.BackDevice());
}

TEST(Gold, ShownWithThousandsSeparators) {
    struct Case {
        long long gold;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {5000, "5,000"},
                 {1234567, "1,234,567"}, {-12345, "-12,345"}, {2147483647, "2,147,483,647"}};
    // The cases cover both sides of the first separator, a negative amount whose sign does not
    // count as a digit, and the largest 32-bit int.
    for (const Case& k : cases) EXPECT_EQ(Shop::FormatGold(k.gold), k.text);
}

TEST_F(ShopTest, GridRowsAreHandedToTheViewAgainOnlyWhenTheyChange) {
    SetGold(10000);
    ShopManager shop(rec.Services());
    Shop::ShopView view(shop);
    int rowsChanged = 0, changed = 0;
    // Connected after the view is built, so signals sent during its construction are not counted.
    QObject::connect(&view, &Shop::ShopView::rowsChanged, [&] { ++rowsChanged; });
    QObject::connect(&view, &Shop::ShopView::changed, [&] { ++changed; });
    // Sparkles and carousel glides redraw, but the rows a tap lands on stay the same objects.
    shop.OpenPreview(0, 3);
    // Five seconds of frames, enough for the glide to the preview and at least one sparkle.
    for (int i = 0; i < 300; ++i) shop.Update(1.0f / 60);
    EXPECT_GT(changed, 10);
    EXPECT_EQ(rowsChanged, 0);
    shop.OnActiveBuyPopup();
    shop.OnClickSelectBuy();
    EXPECT_EQ(rowsChanged, 1) << "the bought row is dimmed";
    // Row index 2 is ID 3, the skin just bought.
    EXPECT_TRUE(view.rows()[2].toMap().value("owned").toBool());
    shop.OnClickTab(1);
    // Another tab means other rows, so they are handed over once more.
    EXPECT_EQ(rowsChanged, 2);
}
