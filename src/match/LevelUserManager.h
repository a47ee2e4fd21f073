// The player's level title and its picture, by the player's Elo: for the game scene's result
// card, the profile and the analytics. A scene object reachable as the static Instance.
#pragma once

#include <array>
#include <string>

#include "platform/SceneObject.h"

namespace Platform {
class UiText;
class UiImage;
}  // namespace Platform

class LevelUserManager : public Platform::SceneObject {
public:
    static inline LevelUserManager* Instance = nullptr;

    // One picture per level, level 1 first.
    std::array<std::string, 12> sprLevelUser = MakePictures();

    void Awake() override;
    void OnDestroy() override;

    // Shows the title of the player's current Elo in `text` and its picture in `icon`; a negative
    // Elo counts as 0, no player record as a new player.
    void GetLevelUser(Platform::UiText& text, Platform::UiImage& icon) const;

    // Level 1..12 of an Elo (a negative one counts as 0), its title and its picture.
    static int LevelOf(int elo);
    static std::string TitleOf(int elo);
    std::string PictureOf(int elo) const;

private:
    static std::array<std::string, 12> MakePictures();
};
