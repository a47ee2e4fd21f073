/*
 * Keeps one audio source per sound name and plays effects and music through them. Awake asks the
 * backend for the sources and fills two lists, one per group; the play, stop and volume calls then
 * work on those lists alone. Until Awake has run the lists are empty, so such calls reach no
 * source. The mute flags follow the last volume set, and the mute buttons go through the same
 * volume setters.
 */
#include "services/audio/AudioController.h"

#include <algorithm>

#include "rules/Hooks.h"

AudioController* AudioController::instance = nullptr;
std::function<void(float)> AudioController::storeSfxVolume;
std::function<void(float)> AudioController::storeBgmVolume;

namespace {

// Searches in list order, so with two sources of one name the first wins; an unknown name gives
// null. Entries are used without a check, so the lists must not hold null pointers.
IAudioSource* FindIn(const std::vector<IAudioSource*>& list, const std::string& name) {
    for (IAudioSource* s : list) {
        if (s->name() == name) return s;
    }
    return nullptr;
}

// Maps the 0..4 settings scale to the 0..1 range of a source: 2 gives 0.5, 4 gives 1.0, and 6
// would give 1.5 but is clamped to 1.0.
float SourceVolume(float volume) {
    return std::clamp(0.25f * volume, 0.0f, 1.0f);
}

}  // namespace

const std::vector<std::string>& AudioController::DefaultSfxNames() {
    static const std::vector<std::string> names = {"sfx_click",
                                                   "sfx_playnow",
                                                   "sfx_choose_com",
                                                   "sfx_move",
                                                   "sfx_an_quan",
                                                   "sfx_0_0",
                                                   "sfx_checkmate",
                                                   "sfx_upgrade_queen",
                                                   "sfx_upgrade_rook",
                                                   "sfx_upgrade_bishop",
                                                   "sfx_upgrade_knight",
                                                   "sfx_countdown",
                                                   "sfx_win",
                                                   "sfx_lose",
                                                   "sfx_draw",
                                                   "sfx_giveup",
                                                   "sfx_rankup",
                                                   "sfx_rankdown",
                                                   "sfx_reward",
                                                   "sfx_buy_success",
                                                   "sfx_change_table",
                                                   "sfx_change_chessman",
                                                   "sfx_change_BG",
                                                   "SfxBtnClick",
                                                   "SfxPopupIn",
                                                   "SfxPopupOut"};
    return names;
}

const std::vector<std::string>& AudioController::DefaultBgmNames() {
    static const std::vector<std::string> names = {
        "chessoffline_bgm_menu1_10", "chessoffline_bgm_basic1_10", "chessoffline_bgm_quick1_10"};
    return names;
}

// Stores the names and the backend; no source exists until Awake. A null backend is replaced here,
// so Awake can use backend_ without a check.
AudioController::AudioController(std::shared_ptr<IAudioBackend> backend,
                                 std::vector<std::string> sfxNames,
                                 std::vector<std::string> bgmNames)
    : backend_(backend ? std::move(backend) : std::make_shared<SilentAudioBackend>()),
      sfxNames_(std::move(sfxNames)),
      bgmNames_(std::move(bgmNames)) {
    setName("AudioController");
}

AudioController::~AudioController() = default;

void AudioController::Awake() {
    if (!KeepFirstInstance(instance)) return;
    // Sources are made only for the surviving instance.
    for (const auto& n : sfxNames_) {
        parentSfx.members.push_back(backend_->CreateSource(n, AudioGroupKind::Sfx));
    }
    for (const auto& n : bgmNames_) {
        parentBgm.members.push_back(backend_->CreateSource(n, AudioGroupKind::Bgm));
    }
    // The groups own the sources and the lists only point at them, so a source must not leave its
    // group while it is listed. Nulls are left out here, which the name search and the volume
    // loops rely on.
    for (auto& s : parentSfx.members) {
        if (s) listSfx.push_back(s.get());
    }
    for (auto& s : parentBgm.members) {
        if (s) listBgm.push_back(s.get());
    }
}

void AudioController::OnDestroy() {
    // A duplicate that is destroyed must not clear the pointer to the surviving controller, hence
    // the comparison.
    if (instance == this) instance = nullptr;
    for (IAudioSource* s : listSfx) s->Stop();
    for (IAudioSource* s : listBgm) s->Stop();
    currentAudioBgm = nullptr;
}

IAudioSource* AudioController::FindSfx(const std::string& name) const {
    return FindIn(listSfx, name);
}

IAudioSource* AudioController::FindBgm(const std::string& name) const {
    return FindIn(listBgm, name);
}

void AudioController::PlaySfx(const std::string& name, bool loop) {
    IAudioSource* s = FindSfx(name);
    if (!s) return;
    s->Stop();
    s->setLoop(loop);
    s->Play();
}

void AudioController::StopSfx(const std::string& name) {
    if (IAudioSource* s = FindSfx(name)) s->Stop();
}

void AudioController::PlayBgm(const std::string& name, bool loop) {
    // Stopping comes before the lookup, so asking for the track that is already playing restarts
    // it.
    if (currentAudioBgm) currentAudioBgm->Stop();
    currentAudioBgm = FindBgm(name);
    if (!currentAudioBgm) return;
    currentAudioBgm->setLoop(loop);
    currentAudioBgm->Play();
}

void AudioController::SetVolumeSfx(float volume) {
    // The negated test makes zero, negative values and NaN all count as muted.
    isMuteSfx = !(volume > 0);
    for (IAudioSource* s : listSfx) s->setVolume(SourceVolume(volume));
}

void AudioController::SetVolumeBgm(float volume) {
    isMuteBgm = !(volume > 0);
    for (IAudioSource* s : listBgm) s->setVolume(SourceVolume(volume));
}

void AudioController::OnClickMuteSfx() {
    // The flag is read before SetVolumeSfx changes it. Unmuting goes to a fixed 2, not back to the
    // earlier level, and the stored value is on the 0..4 scale, before the quarter factor.
    const float volume = isMuteSfx ? 2.0f : 0.0f;
    SetVolumeSfx(volume);
    if (storeSfxVolume) storeSfxVolume(volume);
}

void AudioController::OnClickMuteBgm() {
    const float volume = isMuteBgm ? 2.0f : 0.0f;
    SetVolumeBgm(volume);
    if (storeBgmVolume) storeBgmVolume(volume);
}

void AudioController::ForwardRulesSounds() {
    // The hook looks up instance on each call instead of capturing a controller, so it may stay
    // installed after the controller is destroyed.
    TarnChess::SetSoundRequestHook([](std::string_view name) {
        if (instance) instance->PlaySfx(std::string(name), false);
    });
}
