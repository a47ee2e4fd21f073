// The game's services behind the match's ports: analytics, adverts and the rating prompt.
#pragma once

struct MatchServices;

// Replaces the match's default analytics calls with the real events.
void ConnectMatchAnalytics(MatchServices& services);
// Adverts of the house-ad provider for the match's placements.
void ConnectMatchAds(MatchServices& services);
namespace Menus {
class PopupController;
}

// The menus' analytics, advert loading and store pages (call once per process).
void ConnectMenuServices();
// The hub's rating prompt is the window-wide one.
void AttachRatingPrompt(Menus::PopupController& popups);
// The window-wide rating prompt stands in for the game scene's own while the match asks for it
// (call once per process, after the long-lived objects exist).
void MirrorMatchRatingPrompt();
