/*
 * Fills the callback slots of the match and the menus with calls into analytics, adverts, store
 * pages and the rating prompt, so neither has to know those services. Event names and text
 * parameters are translated here into typed analytics calls. Callbacks that need the running match
 * or the prompt look it up when they run, because either may be absent or replaced by then. The
 * rating prompt is kept in step with the match by a LateUpdate hook instead of a callback from the
 * match.
 */
#include "ServicePorts.h"

#include <string>

#include "data/StaticData.h"
#include "match/scene/PlayAIScene.h"
#include "match/ports/MatchServices.h"
#include "menus/MenuServices.h"
#include "menus/PopupController.h"
#include "services/ServiceSettings.h"
#include "services/rating/StoreLinks.h"
#include "platform/FrameLoop.h"
#include "services/analytics/AnalyticController.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/ads/AdsHelper.h"
#include "services/rating/RateUsController.h"

namespace {

// A missing key, text that does not start with a number and a value too large for int all give 0.
// std::stoi stops at the first non-digit, so "12x" gives 12.
int IntParam(const MatchServices::Params& params, const std::string& key) {
    auto it = params.find(key);
    if (it == params.end()) return 0;
    try {
        return std::stoi(it->second);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string TextParam(const MatchServices::Params& params, const std::string& key) {
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}

// The match in progress, for the counts the "level_up" event carries.
GameAIManager* CurrentMatch() {
    // Null outside a game scene, so callers must check the result.
    auto* object = Platform::FrameLoop::Instance().FindObject<GameAIManagerObject>();
    return object ? &object->match() : nullptr;
}

}  // namespace

void ConnectMatchAnalytics(MatchServices& services) {
    services.sendClick = [](const std::string& button) {
        AnalyticController::SendEventClickButton(button);
    };
    // Dispatches on the event name: known names go to a dedicated call with the parameters it
    // needs, and the rest reach the generic log at the end.
    services.sendEvent = [](const std::string& name, const MatchServices::Params& params) {
        if (name == "scene_name") {
            AnalyticController::SendSetCurrentScene(TextParam(params, "scene_name"));
        } else if (name.rfind("history_", 0) == 0) {
            // A prefix test: whatever follows "history_" is dropped, and the mode sent comes from
            // StaticData.
            AnalyticController::SendEventStartGame(StaticData::gameMode);
        } else if (name == "CurrentLevel") {
            AnalyticController::SendEventCurrentLevel(IntParam(params, "current_level"),
                                                      IntParam(params, "highest_level"));
        } else if (name == "EarnVirtualCurrency") {
            AnalyticController::SendEarnVirtualCurrency(IntParam(params, "value"));
        } else if (name == "level_up") {
            AnalyticController::LevelUpInfo info;
            info.result = TextParam(params, "resultMatch");
            info.mode = StaticData::gameMode;
            info.comLevel = StaticData::idLevelCOM;
            // Without a running match the two counts keep the defaults of LevelUpInfo, and the
            // event is still sent.
            if (GameAIManager* match = CurrentMatch()) {
                info.numberMoves = static_cast<int>(match->history.logMove.Rows().size());
                info.numberUndo = match->history.countUndo;
            }
            AnalyticController::SendEventLevelUp(info);
        } else if (name == "show_rate_ev") {
            AnalyticController::SendEventShowRate(IntParam(params, "value"));
        } else if (name == "ActionAfterFinish") {
            AnalyticController::SendActionAfterFinish(TextParam(params, "Action"));
        } else {
            // Unknown events keep their name, and every parameter is sent as text, numbers
            // included.
            std::vector<Quenrix::Parameter> typed;
            for (const auto& [key, value] : params) typed.push_back(Quenrix::Parameter::Text(key, value));
            Quenrix::AnalyticsHelper::Event::Log(name, std::move(typed));
        }
    };
    services.checkStatusQuest = [] { AnalyticController::CheckStatusQuest(); };
}

void ConnectMatchAds(MatchServices& services) {
    using Quenrix::AdsHelper;
    services.isInterstitialReady = [](int placement) { return AdsHelper::HasInterAd(placement); };
    services.showInterstitial = [](int placement, std::function<void()> onClosed) {
        // An advert on screen during a game is not the player leaving it: the match files no
        // provisional loss while it shows.
        GameAIManager* match = CurrentMatch();
        // The flag is raised only when an advert is ready and none is already marked as showing;
        // otherwise the plain call below runs and leaves the flag alone.
        if (match && AdsHelper::IsInitialized() && AdsHelper::HasInterAd(placement) &&
            !match->isShowAds) {
            // Set before the advert is shown, so that a close callback arriving during the call
            // still clears it last.
            match->isShowAds = true;
            AdsHelper::ShowInterstitial(placement, [onClosed = std::move(onClosed)] {
                // Looked up again instead of capturing the pointer, since the match may be gone
                // when the advert closes.
                if (GameAIManager* m = CurrentMatch()) m->isShowAds = false;
                if (onClosed) onClosed();
            });
            return;
        }
        AdsHelper::ShowInterstitial(placement, std::move(onClosed), false);
    };
    services.isRewardedReady = [] { return AdsHelper::HasRewardAd(); };
    services.showRewarded = [](std::function<void(bool)> onEnd) {
        AdsHelper::ShowRewarded(std::move(onEnd));
    };
}

// Each frame compares what the match asks for (popupRateOpen) with what has been done about it
// (mirroring) and acts only on a difference. Asked but not mirroring opens the prompt; mirroring
// but no longer asked closes it. When the player closes the prompt, onClosed clears both sides, so
// the next frame finds nothing to do.
void MirrorMatchRatingPrompt() {
    static bool mirroring = false;  // the prompt is open for the match
    static std::uint64_t hook = 0;
    auto& loop = Platform::FrameLoop::Instance();
    // A repeated call does nothing while the hook is alive. If the loop no longer has it, the
    // state is reset and a new hook added.
    if (loop.HasHook(hook)) return;
    mirroring = false;
    hook = loop.AddHook(Platform::FrameLoop::Hook::LateUpdate, [] {
        RateUsController* prompt = RateUsController::instance;
        GameAIManager* match = CurrentMatch();
        if (!prompt) return;
        // The menu hub's panels follow the prompt and its form.
        if (auto* hub = Menus::PopupController::Instance) {
            // Compared first, so setActive is called only on a change and not every frame.
            if (hub->popRateUs->active() != prompt->open) hub->popRateUs->setActive(prompt->open);
            if (hub->popConfirmRateUs->active() != prompt->popupRateConfirm.open)
                hub->popConfirmRateUs->setActive(prompt->popupRateConfirm.open);
        }
        // Checked every frame, so a new prompt object gets the handler too. A handler that is
        // already there is kept.
        if (prompt->onClosed == nullptr) {
            prompt->onClosed = [] {
                if (!mirroring) return;
                mirroring = false;
                if (GameAIManager* m = CurrentMatch()) m->popups.popupRateOpen = false;
            };
        }
        // A match that has gone away counts as not asking, which also closes a prompt opened for
        // it.
        const bool asked = match && match->popups.popupRateOpen;
        if (asked && !mirroring) {
            mirroring = true;
            prompt->Show();
        } else if (!asked && mirroring) {
            // The match closed it (the Back key) and has reported that itself.
            mirroring = false;
            // The feedback form is closed along with the prompt. Since mirroring is already false,
            // the handler above would change nothing if it ran now.
            prompt->CloseSilently();
            prompt->popupRateConfirm.open = false;
        }
    });
}

void ConnectMenuServices() {
    auto& hooks = Menus::Hooks();
    hooks.sendClick = [](const std::string& button) {
        AnalyticController::SendEventClickButton(button);
    };
    hooks.sendScene = [](const std::string& screen) {
        AnalyticController::SendSetCurrentScene(screen);
    };
    hooks.sendEvent = [](const std::string& name, const Menus::Services::Params& params) {
        // The one menu event with a typed call; the others are logged by name with text
        // parameters.
        if (name == "show_rate_ev") {
            AnalyticController::SendEventShowRate(IntParam(params, "action"));
            return;
        }
        std::vector<Quenrix::Parameter> typed;
        for (const auto& [key, value] : params) typed.push_back(Quenrix::Parameter::Text(key, value));
        Quenrix::AnalyticsHelper::Event::Log(name, std::move(typed));
    };
    hooks.loadAllAds = [] { Quenrix::AdsHelper::LoadAllAds(); };
    hooks.showMoreApp = [] { Quenrix::QuenFunc::ShowMoreApp(); };
    hooks.openStorePage = [] {
        // The store id is read at the time of the click, so it follows the current settings.
        Services::OpenStorePage(Services::ServiceSettings::Current().rateStoreId);
    };
}

void AttachRatingPrompt(Menus::PopupController& popups) {
    using Menus::HubScreen;
    // The prompt is looked up when the hub opens or closes the screen, so attaching works before
    // the prompt exists.
    popups.Attach(HubScreen::RateUs, {[] {
                                          if (auto* p = RateUsController::instance) p->Show();
                                      },
                                      [] {
                                          if (auto* p = RateUsController::instance) p->CloseSilently();
                                      },
                                      {}});
}
