/*
 * Runs the skin shop: it joins the catalogue, which gives price, rarity and ID, with the skin
 * document, which gives path and ownership, into rows for each tab. The constructor builds all
 * tabs before it selects one. A purchase goes from OpenPreview through the confirm popup to
 * CheckBuy, which works on the skin chosen by tabCurrentSelected and idItemSelect together. Popups
 * are plain flags that the view reads after Changed, and Update drives the carousels and the
 * sparkle on skins still for sale.
 */
#include "shop/ShopManager.h"

#include "data/DataStore.h"
#include "data/DocumentLoader.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "data/TreeDocument.h"
#include "platform/Log.h"
#include "shop/Gold.h"

using Platform::Log;

namespace Shop {

namespace {

constexpr const char* kRarityNames[] = {"Type B", "Type A", "Type S", "Type SS", "Type SSS",
                                        "Type SR"};
// This table and the three below are indexed by tab, as is the SkinKind cast in BuildTab, so their
// order must stay the same.
constexpr const char* kCatalogueArrays[] = {"Background", "Board", "Chess"};
constexpr const char* kSkinArrays[] = {TreeDocument::kBackgrounds, TreeDocument::kBoards,
                                       TreeDocument::kPieceSets};
constexpr const char* kBuyEvents[] = {"buy_background", "buy_board", "buy_chess"};
constexpr const char* kBuyNameParams[] = {"buy_background_background_name",
                                          "buy_board_board_name", "buy_chess_chess_name"};

}  // namespace

std::string RarityName(int indexType) {
    // The 6 is the length of kRarityNames and has to change with it, here and in RarityIcon.
    return indexType >= 0 && indexType < 6 ? kRarityNames[indexType] : "";
}

std::string RarityKey(int indexType) {
    const std::string name = RarityName(indexType);
    // Drops the five characters of "Type ", so "Type SS" becomes "TXT_TYPE_SS".
    return name.empty() ? "" : "TXT_TYPE_" + name.substr(5);
}

std::string RarityIcon(int indexType) {
    // An unknown rarity gets icon 0, although its name stays empty.
    return "Icon/Rarity/" + std::to_string(indexType >= 0 && indexType < 6 ? indexType : 0);
}

ShopManager::ShopManager(ShopServices services, std::string catalogueText,
                         const SpriteManager* sprites, int firstTab)
    : services_(std::move(services)), sprites_(sprites ? *sprites : SpriteManager::Instance()) {
    Instance = this;
    if (catalogueText.empty()) catalogueText = DataStore::ResourceText(kCatalogueResource);
    const DataJson::Json catalogue = DataJson::ParseTree(catalogueText);
    if (!catalogue.is_object()) Log::Error("The shop catalogue is missing or unreadable");
    const DataJson::Json skins =
        DocumentLoader::ReadTreeDocument(Params::DATABASE_SKIN, "Skin.json");
    if (!skins.is_object()) Log::Error("The skin document is missing: nothing can be bought");
    for (int tab = 0; tab < kTabs; ++tab) BuildTab(tab, catalogue, skins);
    OnClickTab(Clamp(firstTab));
}

ShopManager::~ShopManager() {
    if (Instance == this) Instance = nullptr;
}

// Reads the tab's catalogue entries into items_, then makes a row for each one that can be sold.
// Three numbers must be kept apart: the position in the catalogue, the row index, which shifts
// when entries are left out, and the ID, which indexes both the skin array and the thumbnails.
void ShopManager::BuildTab(int tab, const DataJson::Json& catalogue, const DataJson::Json& skins) {
    const DataJson::Json& elements = TreeDocument::GetArray(catalogue, kCatalogueArrays[tab]);
    const DataJson::Json& skinElements = TreeDocument::GetArray(skins, kSkinArrays[tab]);
    const auto& thumbnails = sprites_.ShopList(static_cast<SkinKind>(tab));
    for (const DataJson::Json& element : elements) {
        Item item;
        item.ID = static_cast<std::int32_t>(TreeDocument::GetInt(element, "ID"));
        item.indexType = static_cast<std::int32_t>(TreeDocument::GetInt(element, "indexType"));
        item.point = static_cast<std::int32_t>(TreeDocument::GetInt(element, "point"));
        item.imageName = TreeDocument::GetString(element, "imageName");
        items_[tab].push_back(item);
    }
    // Position 0 is the free default and is never for sale.
    for (std::size_t position = 1; position < items_[tab].size(); ++position) {
        const Item& item = items_[tab][position];
        // The ID is used as an array index further down, so it has to be in range and point at an
        // object.
        if (item.ID < 0 || static_cast<std::size_t>(item.ID) >= skinElements.size() ||
            !skinElements[item.ID].is_object()) {
            Log::Warning(Log::Cat("Shop: ", kCatalogueArrays[tab], " ID ", item.ID,
                                  " is not in the skin document; row left out"));
            continue;
        }
        if (!SpriteManager::Has(thumbnails, item.ID)) {
            Log::Warning(Log::Cat("Shop: ", kCatalogueArrays[tab], " ID ", item.ID,
                                  " has no picture; row left out"));
            continue;
        }
        const DataJson::Json& skin = skinElements[item.ID];
        ItemGold row;
        row.ID = item.ID;
        row.txtName = RarityName(item.indexType);
        row.indexType = item.indexType;
        row.price = item.point;
        row.txtPrice = std::to_string(item.point);
        row.icon = thumbnails[item.ID];
        row.iconType = RarityIcon(item.indexType);
        row.path = TreeDocument::GetString(skin, "path");
        const std::string status = TreeDocument::GetString(skin, "status");
        row.owned = status == "on";
        // sold_ and rows_ grow together, because other methods use one row index for both.
        sold_[tab].push_back(status);
        rows_[tab].push_back(std::move(row));
    }
    ScrollRectController& carousel = carousels_[tab];
    // Set before GetChildItem, which computes the first scales from it.
    carousel.minScale = 0.8f;
    carousel.GetChildItem(static_cast<int>(rows_[tab].size()));
    // Reached when a drag steps the carousel; the preview then follows to the new front item. The
    // callbacks hold this, so the manager must stay at its address while they are in use.
    carousel.onItemChanged = [this, tab](int idItem) {
        if (idItem >= 0 && idItem < static_cast<int>(rows_[tab].size()))
            OpenPreview(tab, rows_[tab][idItem].ID);
    };
    // Attached after GetChildItem, so building a tab does not notify the view.
    carousel.onMoved = [this] { Changed(); };
}

void ShopManager::OnShown() {
    services_.sendScreen("Shop");
}

// Translates an ID into an index for rows_ and sold_, or -1 when the tab has no such row.
int ShopManager::RowIndex(int tab, int id) const {
    const auto& list = rows_[Clamp(tab)];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].ID == id) return static_cast<int>(i);
    return -1;
}

void ShopManager::OnClickTab(int index) {
    services_.playSfx("sfx_click");
    tabCurrentSelected = Clamp(index);
    // The preview shows a skin of one tab; another tab starts from its grid.
    previewShown = confirmShown = failShown = successShown = false;
    StartSparkle();
    Changed();
}

// Fills all the preview fields for one skin and glides the carousel to it. The grid, the arrows
// and a carousel step can all end here, so an unknown ID changes nothing but a log line.
void ShopManager::OpenPreview(int tab, int id) {
    services_.playSfx("sfx_click");
    tab = Clamp(tab);
    const int row = RowIndex(tab, id);
    if (row < 0) {
        Log::Warning(Log::Cat("Shop: no row with ID ", id, " to preview"));
        return;
    }
    tabCurrentSelected = tab;
    previewShown = true;
    const bool sold = sold_[tab][row] == "on";
    buyEnabled = !sold;
    buyLabel = sold ? "Sold" : "Buy";
    buyLabelKey = sold ? "TXT_SOLD" : "TXT_BUY";
    sample = rows_[tab][row];
    pageText = std::to_string(id);
    carousels_[tab].ScrollToItem(row);
    idItemSelect = id;
    pointCurrentItem = rows_[tab][row].price;
    // The arrows go by row, not by ID, since IDs can have gaps: with rows for IDs 1 and 3, next
    // leads from 1 to 3.
    nextShown = row + 1 < static_cast<int>(rows_[tab].size());
    backShown = row > 0;
    Changed();
}

void ShopManager::OnClickNextItem() {
    const int row = RowIndex(tabCurrentSelected, idItemSelect);
    if (row >= 0 && row + 1 < static_cast<int>(rows_[tabCurrentSelected].size()))
        OpenPreview(tabCurrentSelected, rows_[tabCurrentSelected][row + 1].ID);
}

void ShopManager::OnClickBackItem() {
    const int row = RowIndex(tabCurrentSelected, idItemSelect);
    if (row > 0) OpenPreview(tabCurrentSelected, rows_[tabCurrentSelected][row - 1].ID);
}

void ShopManager::OnClickClosePopup() {
    services_.playSfx("sfx_click");
    previewShown = false;
    Changed();
}

void ShopManager::OnActiveBuyPopup() {
    services_.playSfx("sfx_click");
    if (!previewShown || !buyEnabled) return;
    confirmShown = true;
    Changed();
}

void ShopManager::OnClickSelectBuy() {
    services_.playSfx("sfx_click");
    if (!confirmShown) return;
    // Cleared before the purchase, so a repeated tap stops at the check above.
    confirmShown = false;
    CheckBuy(idItemSelect);
    Changed();
}

void ShopManager::OnClickCancelPopupBuy() {
    services_.playSfx("sfx_click");
    confirmShown = false;
    Changed();
}

void ShopManager::OnCancelBuyPopupFail() {
    services_.playSfx("sfx_click");
    failShown = false;
    Changed();
}

void ShopManager::OnClickOKBuySuccess() {
    services_.playSfx("sfx_click");
    successShown = false;
    Changed();
}

// Buys the skin with this ID in the current tab. It checks ownership and balance, writes the skin
// and the debit, saves once, and only then updates the rows and reports the purchase.
void ShopManager::CheckBuy(int index) {
    const int tab = tabCurrentSelected;
    const int row = RowIndex(tab, index);
    // Only a skin that is not owned is for sale; a second confirm cannot charge twice.
    if (row < 0 || sold_[tab][row] == "on" || !StaticData::userData) return;
    const int price = rows_[tab][row].price;
    yourPoint = CurrentGold();
    // A balance equal to the price is enough: 300 gold buys a skin for 300 and leaves 0.
    if (yourPoint < price) {
        failText = "Not enough gold!";
        failTextKey = "TXT_BUY_FAIL";
        failShown = true;
        Changed();
        return;
    }

    // Ownership is set on a fresh read of the document, not on the one the rows were built from.
    // The stored text is kept beside it for the rollback.
    DataJson::Json skins = DocumentLoader::ReadTreeDocument(Params::DATABASE_SKIN, "Skin.json");
    const std::string before = DataStore::GetString(Params::DATABASE_SKIN);
    if (!TreeDocument::SetSkinOwned(skins, kSkinArrays[tab], static_cast<std::size_t>(index))) {
        Log::Error(Log::Cat("Shop: ", kSkinArrays[tab], " ID ", index, " is not in the skin document"));
        return;
    }
    // The skin and the debit are written together and committed once: a purchase either lands
    // whole or not at all.
    DataStore::DeleteKey(Params::DATABASE_SKIN);
    DataStore::SetString(Params::DATABASE_SKIN, DataJson::Dump(skins));
    if (onPurchaseWritten) onPurchaseWritten();
    // The debit does not go through UpdateTxtPoint, which does a save of its own; here the skin
    // and the gold need to share one.
    UserData::Data& data = StaticData::userData->data;
    data.gold = yourPoint - price;
    DataStore::WriteUserData();
    if (!DataStore::Save()) {
        // Both halves are put back, the gold in memory and in the store, and the skin document.
        // The rows need no undo because they change only after a successful save.
        data.gold = yourPoint;
        DataStore::WriteUserData();
        DataStore::SetString(Params::DATABASE_SKIN, before);
        failText = "The purchase could not be saved. Nothing was charged.";
        failTextKey = "TXT_BUY_SAVE_FAILED";
        failShown = true;
        Changed();
        return;
    }

    services_.playSfx("sfx_buy_success");
    successShown = true;
    // Ownership is held in several places: OpenPreview reads sold_, StartSparkle reads the row,
    // and sample is a copy of its own.
    sold_[tab][row] = "on";
    rows_[tab][row].owned = true;
    sample.owned = true;
    buyEnabled = false;
    buyLabel = "Sold";
    buyLabelKey = "TXT_SOLD";
    services_.sendEvent(kBuyEvents[tab],
                        {{kBuyNameParams[tab], TreeDocument::LastPathSegment(rows_[tab][row].path)}});
    services_.recordChanged();
    services_.spendVirtualCurrency(price, TreeDocument::LastPathSegment(rows_[tab][row].path));
    services_.sendClick("BuyBtn");
    // The sparkle may have been on the skin just bought, so a new one is picked.
    StartSparkle();
    Changed();
}

// Closes one layer per press: first the popups on top, then the preview. False means nothing was
// open here.
bool ShopManager::BackDevice() {
    if (confirmShown || failShown || successShown) {
        confirmShown = failShown = successShown = false;
    } else if (previewShown) {
        previewShown = false;
    } else {
        return false;
    }
    Changed();
    return true;
}

// Picks a random unowned skin of the current tab and restarts its animation; sparkleId is -1 when
// everything is owned.
void ShopManager::StartSparkle() {
    std::vector<int> forSale;
    for (const ItemGold& row : rows_[tabCurrentSelected])
        if (!row.owned) forSale.push_back(row.ID);
    sparkleClock_ = 0.0f;
    sparkleFrame = -1;
    // Must come before the draw, where size() - 1 would wrap around on an empty list.
    if (forSale.empty()) {
        sparkleId = -1;
        return;
    }
    sparkleId = forSale[std::uniform_int_distribution<std::size_t>(0, forSale.size() - 1)(random)];
    sparkleFrame = 0;
}

void ShopManager::Update(float dt) {
    // Carousels of the other tabs move on too, so a glide finishes even after a tab change.
    for (auto& carousel : carousels_) carousel.Update(dt);
    if (sparkleId < 0) return;
    sparkleClock_ += dt;
    const float frameLength = totalEffectBtnBuy / kSparkleFrames;
    // Frames share totalEffectBtnBuy evenly: with a total of 1.0 and 10 frames, a clock of 0.25
    // gives frame 2. After that -1 stands for the pause, until timeDelay has passed and another
    // skin is picked.
    int frame = sparkleClock_ < totalEffectBtnBuy
                    ? static_cast<int>(sparkleClock_ / frameLength)
                    : -1;
    if (sparkleClock_ >= totalEffectBtnBuy + timeDelay) {
        StartSparkle();
        Changed();
        return;
    }
    // The view is told only when the frame changes, not on each tick.
    if (frame != sparkleFrame) {
        sparkleFrame = frame;
        Changed();
    }
}

}  // namespace Shop
