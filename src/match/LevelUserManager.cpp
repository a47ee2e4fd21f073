/*
 * Turns an Elo into a level from 1 to 12, and that level into a title and a picture path. TitleOf
 * and PictureOf both go through LevelOf, so they agree for the same Elo.
 */
#include "match/LevelUserManager.h"

#include <algorithm>

#include "data/StaticData.h"
#include "match/MatchRules.h"
#include "platform/UiModels.h"

std::array<std::string, 12> LevelUserManager::MakePictures() {
    std::array<std::string, 12> pictures;
    for (int level = 1; level <= 12; ++level) {
        pictures[static_cast<std::size_t>(level - 1)] = "Icon/Level/" + std::to_string(level);
    }
    return pictures;
}

void LevelUserManager::Awake() {
    Instance = this;
}

void LevelUserManager::OnDestroy() {
    // A newer object may have taken Instance in its own Awake, and its pointer must survive.
    if (Instance == this) Instance = nullptr;
}

int LevelUserManager::LevelOf(int elo) {
    // The clamp keeps PictureOf's index within 0..11 whatever level the rules return.
    return std::clamp(MatchRules::GetLevelPlayerByElo(std::max(elo, 0)), 1, 12);
}

std::string LevelUserManager::TitleOf(int elo) {
    return std::string(MatchRules::LevelName(LevelOf(elo)));
}

std::string LevelUserManager::PictureOf(int elo) const {
    return sprLevelUser[static_cast<std::size_t>(LevelOf(elo) - 1)];
}

void LevelUserManager::GetLevelUser(Platform::UiText& text, Platform::UiImage& icon) const {
    const int elo = StaticData::userData ? StaticData::userData->data.elo : 0;
    text.setText(TitleOf(elo));
    icon.setSprite(PictureOf(elo));
}
