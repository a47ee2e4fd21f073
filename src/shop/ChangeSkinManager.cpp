/*
 * Lists the owned skins of three tabs, previews one and stores the chosen one in the player
 * record. OnShown rebuilds the rows and opens the first tab. OnClickTab fills that tab's carousel
 * on its first opening, then goes through OnClickItem and OnClickSelected, the same methods that
 * preview and store a skin at other times. Rows and skin IDs are different numbers, joined by
 * RowOf and the ID lists. The previewed ID belongs to the screen object, while the selected one is
 * static and outlives it.
 */
#include "shop/ChangeSkinManager.h"

#include <algorithm>

#include "data/DataStore.h"
#include "data/DocumentLoader.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "platform/Log.h"
#include "shop/ShopManager.h"

using Platform::Log;

namespace Shop {

namespace {
// Indexed by tab, and OnShown casts the same number to SkinKind, so the order here has to agree
// with that enum and with the tab tests below.
constexpr const char* kSkinArrays[] = {TreeDocument::kBackgrounds, TreeDocument::kBoards,
                                       TreeDocument::kPieceSets};
constexpr float kRowSpacing = 300.0f;
}  // namespace

bool ChangeSkinManager::IsLargeBoard(const std::string& boardName) {
    return std::find(std::begin(largeBoardChess), std::end(largeBoardChess), boardName) !=
           std::end(largeBoardChess);
}

BoardPreview AlignBoardPreview(const SpriteManager& sprites, int idBoardSelected,
                               int idChessSelected) {
    const SpriteManager::BoardSkins skins = sprites.ForRecord(0, idBoardSelected, idChessSelected);
    BoardPreview preview;
    preview.board = skins.board;
    preview.pieceSet = skins.pieceSet;
    // The composer's list has img_BoardSR2 as well, so that board is large here but not in
    // IsLargeBoard.
    preview.large = std::find(std::begin(kComposerLargeBoards), std::end(kComposerLargeBoards),
                              skins.boardName) != std::end(kComposerLargeBoards);
    return preview;
}

ChangeSkinManager::ChangeSkinManager(ShopServices services, const SpriteManager* sprites)
    : services_(std::move(services)), sprites_(sprites ? *sprites : SpriteManager::Instance()) {
    Instance = this;
    for (int tab = 0; tab < kTabs; ++tab) {
        carousels_[tab].minScale = 0.8f;
        // The number that arrives is used as a row and turned into a skin ID through ids_. The
        // captured this ties the callbacks to the object's address, so the class must stay
        // uncopyable.
        carousels_[tab].onItemChanged = [this, tab](int idItem) {
            if (idItem >= 0 && idItem < static_cast<int>(ids_[tab].size()))
                OnClickItem(tab, ids_[tab][idItem]);
        };
        carousels_[tab].onMoved = [this] { Changed(); };
    }
}

ChangeSkinManager::~ChangeSkinManager() {
    // A newer screen may already have taken Instance over, and then it is left alone.
    if (Instance == this) Instance = nullptr;
}

void ChangeSkinManager::OnShown() {
    for (int tab = 0; tab < kTabs; ++tab) {
        ids_[tab].clear();
        pictures_[tab].clear();
        items_[tab].clear();
    }
    if (StaticData::userData) {
        const UserData::Data& data = StaticData::userData->data;
        idBGSelected = data.idBackgroundSelected;
        idBoardSelected = data.idBoardSelected;
        idChessSeleted = data.idChessSelected;
    }
    firstOpen = {1, 1, 1};
    const DataJson::Json document =
        DocumentLoader::ReadTreeDocument(Params::DATABASE_SKIN, "Skin.json");
    for (int tab = 0; tab < kTabs; ++tab) {
        items_[tab] = TreeDocument::ReadSkins(document, kSkinArrays[tab]);
        const auto& pictures = sprites_.CarouselList(static_cast<SkinKind>(tab));
        for (std::size_t position = 0; position < items_[tab].size(); ++position) {
            const TreeDocument::SkinItem& item = items_[tab][position];
            if (!item.Owned()) continue;
            // Item looks skins up by position, so an ID that differs from its position would fetch
            // the wrong skin: ID 4 at position 3 is left out.
            if (item.ID != static_cast<int>(position) || !SpriteManager::Has(pictures, item.ID)) {
                Log::Warning(Log::Cat("Skins: ", kSkinArrays[tab], "[", position, "] (ID ",
                                      item.ID, ") has no picture; row left out"));
                continue;
            }
            // Both lists grow together, so one row number fits both. Owned IDs 0, 2 and 5 become
            // rows 0, 1 and 2, and RowOf(tab, 5) gives 2.
            ids_[tab].push_back(item.ID);
            pictures_[tab].push_back(pictures[item.ID]);
        }
    }
    services_.sendScreen("ChangeSkin");
    OnClickTab(0);
}

int ChangeSkinManager::RowOf(int tab, int id) const {
    const auto& ids = ids_[Clamp(tab)];
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

// The pointer goes into items_ and is good until OnShown rebuilds the list.
const TreeDocument::SkinItem* ChangeSkinManager::Item(int tab, int id) const {
    const auto& items = items_[Clamp(tab)];
    if (id < 0 || static_cast<std::size_t>(id) >= items.size()) return nullptr;
    return &items[id];
}

void ChangeSkinManager::OnClickTab(int index) {
    services_.playSfx("sfx_click");
    const int tab = Clamp(index);
    // Keeps the two calls below from adding their own sounds to the tab click.
    doChangeTab = true;
    selectEnabled = true;
    selectLabel = "Select";
    selectLabelKey = "TXT_SELECT";
    idTabSelected = tab;
    if (firstOpen[tab] == 1) {
        firstOpen[tab] = 0;
        carousels_[tab].GetChildItem(static_cast<int>(ids_[tab].size()), kRowSpacing);
    }
    if (!ids_[tab].empty()) {
        // The skin in use, or the first owned one when the record names none that is owned.
        int inUse = Selected(tab);
        // With owned IDs 2 and 5 and a record naming 3, RowOf gives -1 and 2 is taken.
        if (inUse == 0 || RowOf(tab, inUse) < 0) inUse = ids_[tab].front();
        carousels_[tab].SetItemImmediately(std::max(0, RowOf(tab, inUse)));
        // Sets the previewed ID that OnClickSelected then reads, so the order matters. With a
        // player record loaded, opening a tab therefore also stores the choice and reports it.
        OnClickItem(tab, inUse);
        OnClickSelected();
    }
    doChangeTab = false;
    Changed();
}

void ChangeSkinManager::OnClickItem(int tab, int id) {
    tab = Clamp(tab);
    if (!doChangeTab) services_.playSfx("sfx_click");
    const int row = RowOf(tab, id);
    const TreeDocument::SkinItem* item = Item(tab, id);
    if (row < 0 || !item) {
        Log::Warning(Log::Cat("Skins: no owned ", kSkinArrays[tab], " skin with ID ", id));
        return;
    }
    if (tab == 0) {
        imgMainBG = SpriteManager::At(sprites_.lstBGPreview, id);
        idBG = id;
    } else if (tab == 1) {
        imgMainBoard = SpriteManager::At(sprites_.lstBoardGameplay, id);
        idBoard = id;
    } else {
        // The piece set on the board in use; its position is its ID.
        const SpriteManager::BoardSkins current = sprites_.ForRecord(0, idBoardSelected, id);
        imgChessSet = id;
        imgChessBoard = current.board;
        chessLarge = IsLargeBoard(current.boardName);
        idChess = id;
    }
    rarityIcon = RarityIcon(item->indexType);
    carousels_[tab].ScrollToItem(row);
    currentIDSkinSelect = row;
    nextShown = row < static_cast<int>(ids_[tab].size()) - 1;
    backShown = row > 0;
    const bool inUse = id == Selected(tab);
    selectEnabled = !inUse;
    selectLabel = inUse ? "Selected" : "Select";
    selectLabelKey = inUse ? "TXT_SELECTED" : "TXT_SELECT";
    Changed();
}

void ChangeSkinManager::OnClickNextItem() {
    const auto& ids = ids_[idTabSelected];
    if (currentIDSkinSelect + 1 < static_cast<int>(ids.size()))
        OnClickItem(idTabSelected, ids[currentIDSkinSelect + 1]);
}

void ChangeSkinManager::OnClickBackItem() {
    const auto& ids = ids_[idTabSelected];
    // An empty tab keeps the row number of the tab before, so row 3 with no rows has to fail here
    // instead of indexing past the end.
    if (currentIDSkinSelect > 0 && currentIDSkinSelect <= static_cast<int>(ids.size()))
        OnClickItem(idTabSelected, ids[currentIDSkinSelect - 1]);
}

void ChangeSkinManager::OnClickSelected() {
    services_.sendClick("SelectSkinBtn");
    const int tab = idTabSelected;
    const int id = Previewed(tab);
    const TreeDocument::SkinItem* item = Item(tab, id);
    if (!item || RowOf(tab, id) < 0 || !StaticData::userData) return;
    UserData::Data& data = StaticData::userData->data;
    std::string parameter;
    if (tab == 2) {
        if (!doChangeTab) services_.playSfx("sfx_change_chessman");
        idChessSeleted = id;
        data.chess = data.idChessSelected = id;
        parameter = "SkinChessSelected";
    } else if (tab == 1) {
        if (!doChangeTab) services_.playSfx("sfx_change_table");
        idBoardSelected = id;
        data.idBoardSelected = id;
        data.board = item->ID;
        parameter = "SkinBoardSelected";
    } else {
        if (!doChangeTab) services_.playSfx("sfx_change_BG");
        idBGSelected = id;
        data.idBackgroundSelected = id;
        data.background = item->ID;
        parameter = "SkinBackgroundSelected";
    }
    services_.sendEvent("SkinSelected", {{parameter, TreeDocument::LastPathSegment(item->path)}});
    selectEnabled = false;
    selectLabel = "Selected";
    selectLabelKey = "TXT_SELECTED";
    // Comes after the fields are set and before recordChanged, so whoever that tells finds the new
    // choice in the record.
    DataStore::WriteUserData();
    DataStore::Save();
    services_.recordChanged();
    Changed();
}

void ChangeSkinManager::DragSwitchTabSkin(float dx) {
    // A drag of exactly 50 does nothing. Adding 2 modulo 3 steps back one tab without going
    // negative: tab 0 gives 2, where -1 % 3 would give -1 and be clamped to 0.
    if (dx > 50)
        OnClickTab((idTabSelected + 1) % 3);
    else if (dx < -50)
        OnClickTab((idTabSelected + 2) % 3);
}

void ChangeSkinManager::Update(float dt) {
    // Carousels of the other tabs advance too, so a glide begun before a tab change goes on.
    for (auto& carousel : carousels_) carousel.Update(dt);
}

}  // namespace Shop
