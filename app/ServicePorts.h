// The game's services behind the match's ports: analytics now, adverts once they are wired.
#pragma once

struct MatchServices;

// Replaces the match's default analytics calls with the real events.
void ConnectMatchAnalytics(MatchServices& services);
