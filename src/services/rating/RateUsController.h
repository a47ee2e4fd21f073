#pragma once

// The rating prompt: five stars; five go to the game's store page, fewer open a short feedback
// form whose answer goes to analytics. One instance lives for the whole run and serves the main
// menu and the game scene; the app's overlay draws it and forwards the player's input.

#include <array>
#include <functional>
#include <string>

#include "platform/SceneObject.h"

// The feedback form of the prompt.
class PopupRateConfirm {
public:
    bool open = false;
    std::array<bool, 5> lstStarActive{};
    bool badGamePlay = false;
    bool badGraphic = false;
    bool badControl = false;
    std::string otherReason;
    int reason = 0;  // 1 gameplay, 2 graphics, 3 controls: the last toggle turned on

    void Show();
    // toggle 1 gameplay, 2 graphics, 3 controls.
    void SetToggle(int toggle, bool on);
    void OnClickSelectStar(int n);
    void OnClickOK();
    void OnClickSendFeedBack();
    void HidePopup();
    void OnClickRateGame();
    // Hides the form without a sound (the end of the rate sequence, after sending).
    void Close();

private:
    bool reporting_ = false;  // the toggles report their changes once the form is shown
};

class RateUsController : public Platform::SceneObject {
public:
    static inline RateUsController* instance = nullptr;

    bool open = false;
    std::array<bool, 5> lstStarActive{};
    PopupRateConfirm popupRateConfirm;

    void Awake() override;
    void OnDestroy() override;

    // Shows the prompt with no star chosen.
    void Show();
    void OnClickSelectStar(int n);
    void OnClickOK();
    void OnClickRateMe();
    void OnClickRateGame();
    void HidePopupRateUs();
    void NoThank() {}
    // The rate sequence: count, store page 0.1 s later, action reports, closed 0.2 s later.
    // storeId is the page to open; hide closes whichever popup asked.
    void RunRateSequence(const std::string& storeId, std::function<void()> hide);
    // The prompt is closed without reports (the game scene already reported).
    void CloseSilently() { open = false; }

    // The automatic rule after a game: once per player record, while the win count is exactly 3.
    // Raises the prompt and answers true, or answers false.
    bool TryAutoShow();

    // The main menu's rate button: closes the prompt, opens the store page 0.7 s later, reports
    // the prompt action 3 and the button.
    void OnMenuRateGame();
    // The main menu's more-games button: the promoted game's page 0.7 s later.
    void OnMenuMoreGames();

    // Called whenever the prompt or its form closes (the game scene's bookkeeping).
    std::function<void()> onClosed;
};
