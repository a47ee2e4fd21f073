// The shop: three tabs (backgrounds, boards, piece sets) of skins for sale, a preview with its
// carousel and arrows, and the confirmation, failure and success popups of a purchase. State
// lives here; the view binds to it and forwards presses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/JsonFields.h"
#include "shop/ScrollRectController.h"
#include "shop/ShopServices.h"
#include "shop/SpriteManager.h"

namespace Shop {

// Rarity name of indexType 0..5 ("Type B" … "Type SR"); "" outside.
std::string RarityName(int indexType);
// Locale key of the rarity name ("TXT_TYPE_B" …).
std::string RarityKey(int indexType);
// The rarity icon picture of indexType.
std::string RarityIcon(int indexType);

class ShopManager {
public:
    static inline ShopManager* Instance = nullptr;

    // One catalogue element ("ItemShop.json").
    struct Item {
        std::int32_t ID = 0;
        std::int32_t indexType = 0;
        std::int32_t point = 0;
        std::string imageName;
    };
    // One grid row (ItemGold).
    struct ItemGold {
        std::int32_t ID = 0;
        std::string txtName;    // rarity name
        std::int32_t indexType = 0;
        std::string txtPrice;   // price as a plain integer
        std::int32_t price = 0;
        std::string icon;       // thumbnail picture
        std::string iconType;   // rarity icon picture
        std::string path;       // the skin's "path" in the skin document
        bool owned = false;     // dimmed and untappable
    };

    static constexpr int kTabs = 3;
    static constexpr const char* kCatalogueResource = "ItemShop.json";
    // Sparkle frames shown one after another on the price of a row for sale.
    static constexpr int kSparkleFrames = 6;

    // Builds the shop from catalogueText (the "ItemShop.json" text; empty reads the resource)
    // and the stored skin document, then opens tab tabCurrentSelected.
    explicit ShopManager(ShopServices services, std::string catalogueText = {},
                         const SpriteManager* sprites = nullptr, int firstTab = 0);
    ~ShopManager();
    ShopManager(const ShopManager&) = delete;
    ShopManager& operator=(const ShopManager&) = delete;

    // The screen became visible: reports "Shop".
    void OnShown();

    void OnClickTab(int index);
    // Preview of "ID" id in tab 0, 1 or 2 (grid rows, carousel swipes).
    void OnClickBuyItem(int id) { OpenPreview(0, id); }
    void OnClickBuyItem1(int id) { OpenPreview(1, id); }
    void OnClickBuyItem2(int id) { OpenPreview(2, id); }
    void OpenPreview(int tab, int id);
    // Preview arrows of the open tab.
    void OnClickNextItem();
    void OnClickBackItem();
    void OnClickClosePopup();
    void OnActiveBuyPopup();
    void OnClickSelectBuy();
    void OnClickCancelPopupBuy();
    void OnCancelBuyPopupFail();
    void OnClickOKBuySuccess();
    // Buys "ID" index of the open tab.
    void CheckBuy(int index);
    // The device Back key: closes the popups, else the preview. Returns false when neither was
    // open (the caller then hides the shop).
    bool BackDevice();

    // One frame of the sparkle cycle.
    void Update(float dt);

    // State the view binds to.
    const std::vector<Item>& items(int tab) const { return items_[Clamp(tab)]; }
    const std::vector<ItemGold>& rows(int tab) const { return rows_[Clamp(tab)]; }
    const std::vector<std::string>& soldList(int tab) const { return sold_[Clamp(tab)]; }
    ScrollRectController& carousel(int tab) { return carousels_[Clamp(tab)]; }
    int tabCurrentSelected = 0;
    int idItemSelect = 0;
    int pointCurrentItem = 0;
    int yourPoint = 0;
    float timeDelay = 3.0f;
    float totalEffectBtnBuy = 1.0f;

    bool previewShown = false;
    bool confirmShown = false;
    bool failShown = false;
    bool successShown = false;
    std::string failText;  // why the failure popup shows
    std::string failTextKey;  // its locale key
    bool buyEnabled = true;
    std::string buyLabel = "Buy";
    std::string buyLabelKey = "TXT_BUY";
    bool nextShown = false;
    bool backShown = false;
    // Preview texts and the sample row of the three popups (the row of idItemSelect).
    ItemGold sample;
    std::string pageText;

    // The row whose price sparkles (its "ID", -1 for none) and the frame shown (-1 hidden).
    int sparkleId = -1;
    int sparkleFrame = -1;

    // Anything above changed: the view re-reads.
    std::function<void()> onChanged;
    // Injected between marking the skin owned and debiting the gold, before the commit (crash
    // tests); the purchase is one commit, so a process that dies here keeps neither.
    static inline std::function<void()> onPurchaseWritten;
    // Sparkle picks (tests may seed it).
    std::mt19937 random{std::random_device{}()};

private:
    static int Clamp(int tab) { return tab < 0 ? 0 : tab >= kTabs ? kTabs - 1 : tab; }
    void BuildTab(int tab, const DataJson::Json& catalogue, const DataJson::Json& skins);
    int RowIndex(int tab, int id) const;
    void StartSparkle();
    void Changed() {
        if (onChanged) onChanged();
    }

    ShopServices services_;
    const SpriteManager& sprites_;
    std::array<std::vector<Item>, kTabs> items_;
    std::array<std::vector<ItemGold>, kTabs> rows_;
    std::array<std::vector<std::string>, kTabs> sold_;
    std::array<ScrollRectController, kTabs> carousels_;
    float sparkleClock_ = 0.0f;
};

}  // namespace Shop
