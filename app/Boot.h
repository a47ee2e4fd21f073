// Start-up of the game: the objects that live for the whole run, the scenes and the first scene.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "services/audio/AudioSource.h"

namespace Platform {
class FrameLoop;
class SceneManager;
}  // namespace Platform

struct BootOptions {
    std::string firstScene = "Splash";
    // --mode / --level: start a game directly in this time mode (GameMode) and computer level.
    std::optional<int> gameMode;
    std::optional<int> level;
};

// Parses "basic", "quick", "blitz" or "unlimited" into a GameMode value.
std::optional<int> ParseGameMode(const std::string& text);

// Spawns the long-lived objects (game controller, audio controller over the backend, engine
// bridge, start-up loader) and wires the hooks between layers. Call once per process, before
// the first scene loads.
void SpawnLongLivedObjects(Platform::FrameLoop& loop, Platform::SceneManager& scenes,
                           std::shared_ptr<IAudioBackend> audioBackend);

// Applies the start options (direct game selection) and returns the scene to open first.
std::string FirstScene(const BootOptions& options);
