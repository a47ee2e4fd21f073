// The skin screen: per tab (backgrounds, boards, piece sets) the owned skins in a carousel, a
// large preview composed from the current choices, and Select, which stores the choice in the
// player record.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/TreeDocument.h"
#include "shop/ScrollRectController.h"
#include "shop/ShopServices.h"
#include "shop/SpriteManager.h"

namespace Shop {

class ChangeSkinManager {
public:
    static inline ChangeSkinManager* Instance = nullptr;
    static constexpr int kTabs = 3;

    // Boards whose frame needs the large piece layout on this screen.
    static constexpr const char* largeBoardChess[] = {"img_BoardS2", "img_BoardSS2",
                                                      "img_BoardSR1"};
    static bool IsLargeBoard(const std::string& boardName);

    explicit ChangeSkinManager(ShopServices services, const SpriteManager* sprites = nullptr);
    ~ChangeSkinManager();
    ChangeSkinManager(const ChangeSkinManager&) = delete;
    ChangeSkinManager& operator=(const ChangeSkinManager&) = delete;

    // The screen became visible: rebuilds the rows from the stored skin document, reports
    // "ChangeSkin" and opens tab 0.
    void OnShown();
    void OnClickTab(int index);
    void OnClickItemBG(int id) { OnClickItem(0, id); }
    void OnClickItemBoard(int id) { OnClickItem(1, id); }
    void OnClickItemChess(int id) { OnClickItem(2, id); }
    void OnClickItem(int tab, int id);
    void OnClickNextItem();
    void OnClickBackItem();
    void OnClickSelected();
    // The screen's drag area released after travelling dx units horizontally.
    void DragSwitchTabSkin(float dx);
    // One frame: the carousels glide.
    void Update(float dt);

    // The skins per tab, and the owned ones shown as rows (their IDs and pictures).
    const std::vector<TreeDocument::SkinItem>& items(int tab) const { return items_[Clamp(tab)]; }
    const std::vector<int>& listIDItem(int tab) const { return ids_[Clamp(tab)]; }
    const std::vector<std::string>& rowPictures(int tab) const { return pictures_[Clamp(tab)]; }
    ScrollRectController& carousel(int tab) { return carousels_[Clamp(tab)]; }

    int idBG = 0, idBoard = 0, idChess = 0;
    static inline int idBGSelected = 0, idBoardSelected = 0, idChessSeleted = 0;
    int idTabSelected = 0;
    int currentIDSkinSelect = 0;
    bool doChangeTab = false;
    std::array<int, kTabs> firstOpen{1, 1, 1};

    // Preview state.
    std::string imgMainBG;        // background preview
    std::string imgMainBoard;     // board preview
    std::string imgChessBoard;    // the board under a piece-set preview
    int imgChessSet = 0;          // the piece set previewed
    bool chessLarge = false;      // large piece layout for that board
    std::string rarityIcon;
    bool selectEnabled = false;
    std::string selectLabel = "Selected";
    std::string selectLabelKey = "TXT_SELECTED";
    bool nextShown = false;
    bool backShown = false;

    std::function<void()> onChanged;

private:
    static int Clamp(int tab) { return tab < 0 ? 0 : tab >= kTabs ? kTabs - 1 : tab; }
    int Previewed(int tab) const { return tab == 0 ? idBG : tab == 1 ? idBoard : idChess; }
    int Selected(int tab) const {
        return tab == 0 ? idBGSelected : tab == 1 ? idBoardSelected : idChessSeleted;
    }
    int RowOf(int tab, int id) const;
    const TreeDocument::SkinItem* Item(int tab, int id) const;
    void Changed() {
        if (onChanged) onChanged();
    }

    ShopServices services_;
    const SpriteManager& sprites_;
    std::array<std::vector<TreeDocument::SkinItem>, kTabs> items_;
    std::array<std::vector<int>, kTabs> ids_;
    std::array<std::vector<std::string>, kTabs> pictures_;
    std::array<ScrollRectController, kTabs> carousels_;
};

}  // namespace Shop

namespace Shop {

// The player's current board and pieces, as a preview pane shows them under or over a skin
// being previewed (the piece-set carousel seen on the current board, the board carousel with the
// current pieces, a background with both).
struct BoardPreview {
    std::string board;  // board picture
    int pieceSet = 0;   // piece folder number
    bool large = false; // the large piece layout
};
// Boards that take the large piece layout in the composed previews.
inline constexpr const char* kComposerLargeBoards[] = {"img_BoardS2", "img_BoardSS2",
                                                       "img_BoardSR1", "img_BoardSR2"};
BoardPreview AlignBoardPreview(const SpriteManager& sprites, int idBoardSelected,
                               int idChessSelected);

}  // namespace Shop
