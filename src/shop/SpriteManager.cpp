/*
 * Reads the skin catalogue once into lists of picture paths whose index is the skin ID, then
 * answers lookups from them. The shop and carousel lists are chosen by kind, and ForRecord turns
 * the IDs of a player record into pictures, with ID 0 in place of unknown ones.
 */
#include "shop/SpriteManager.h"

#include "data/Commons.h"
#include "data/DataStore.h"
#include "data/JsonFields.h"
#include "data/TreeDocument.h"
#include "platform/Log.h"

using Platform::Log;

namespace Shop {

namespace {

// The result has one entry per element, whatever the elements hold. IDs 0, 5, 2 give a path, an
// empty string and a path, so ID 2 is still found at index 2.
std::vector<std::string> Paths(const DataJson::Json& catalogue, const char* arrayName,
                               const char* key, const char* fallbackKey) {
    std::vector<std::string> paths;
    const DataJson::Json& items = TreeDocument::GetArray(catalogue, arrayName);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // IDs are positions; an element that says otherwise leaves a hole rather than shifting
        // every later picture.
        if (TreeDocument::GetInt(items[i], "ID") != static_cast<std::int64_t>(i)) {
            Log::Warning(Log::Cat("Skin catalogue ", arrayName, "[", i, "] has ID ",
                                  TreeDocument::GetString(items[i], "ID")));
            paths.emplace_back();
            continue;
        }
        std::string path = TreeDocument::GetString(items[i], key);
        // An element without its own in-game or preview picture uses the fallback key, if one is
        // given.
        if (path.empty() && fallbackKey) path = TreeDocument::GetString(items[i], fallbackKey);
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

// Loaded on first use and shared from then on.
const SpriteManager& SpriteManager::Instance() {
    static const SpriteManager instance(DataStore::ResourceText("Skin.json"));
    return instance;
}

SpriteManager::SpriteManager(const std::string& catalogueText) {
    const DataJson::Json catalogue = DataJson::ParseTree(catalogueText);
    if (!catalogue.is_object()) {
        Log::Error("The skin catalogue is missing or unreadable: no skin pictures");
        // All lists stay empty, so later lookups return empty strings instead of stopping the
        // game.
        return;
    }
    using TreeDocument::kBackgrounds, TreeDocument::kBoards, TreeDocument::kPieceSets;
    lstBGShop = Paths(catalogue, kBackgrounds, "path", nullptr);
    lstBGPreview = Paths(catalogue, kBackgrounds, "pathGameplay", "path");
    lstBoardShop = Paths(catalogue, kBoards, "path", nullptr);
    lstBoardGameplay = Paths(catalogue, kBoards, "pathGameplay", "path");
    lstChessShop = Paths(catalogue, kPieceSets, "path", nullptr);
    lstChessSkin = lstChessShop;
    lstChessGameplay = Paths(catalogue, kPieceSets, "pathPreview", "path");
}

// Logs and returns an empty string for an unknown ID, so callers must accept an empty path.
std::string SpriteManager::At(const std::vector<std::string>& list, int id) {
    if (Has(list, id)) return list[id];
    Log::Warning(Log::Cat("No skin picture for ID ", id));
    return {};
}

const std::vector<std::string>& SpriteManager::ShopList(SkinKind kind) const {
    switch (kind) {
        case SkinKind::Background:
            return lstBGShop;
        case SkinKind::Board:
            return lstBoardShop;
        case SkinKind::Pieces:
            break;
    }
    return lstChessShop;
}

const std::vector<std::string>& SpriteManager::CarouselList(SkinKind kind) const {
    return kind == SkinKind::Pieces ? lstChessSkin : ShopList(kind);
}

std::string SpriteManager::BoardName(int id) const {
    return Has(lstBoardGameplay, id) ? TreeDocument::LastPathSegment(lstBoardGameplay[id]) : "";
}

SpriteManager::BoardSkins SpriteManager::ForRecord(int background, int board, int pieceSet) const {
    BoardSkins skins;
    // An ID the catalogue does not know falls back to the free default, which always exists.
    skins.background = Has(lstBGPreview, background) ? lstBGPreview[background] : At(lstBGPreview, 0);
    // Resolved once so that picture and name agree: with five boards, ID 7 becomes 0 for both.
    const int boardId = Has(lstBoardGameplay, board) ? board : 0;
    skins.board = At(lstBoardGameplay, boardId);
    skins.boardName = BoardName(boardId);
    skins.pieceSet = Has(lstChessGameplay, pieceSet) ? pieceSet : 0;
    return skins;
}

// The argument order changes here: Commons takes the type before the set.
std::string SpriteManager::PieceSprite(int pieceSet, int type, int color) {
    return Commons::GetPieceSprite(type, pieceSet, color);
}

}  // namespace Shop
