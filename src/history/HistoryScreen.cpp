/*
 * Joins the history lists, the replay and the PGN export to the Qt view. HistoryScreenParts holds
 * the board, replay, tabs and lists, and is shared between the HistoryView that shows them and the
 * HistoryScreenObject that drives them on the frame loop. Presses go from the view to the parts,
 * and Refresh then gathers their state into one map and signals a change only if it differs from
 * the last. Since auto-play moves the replay with no press, LateUpdate also refreshes while the
 * view is open. Export turns stored games into text, writes the file and reports the outcome as a
 * notice.
 */
#include "history/HistoryScreen.h"

#include <QDir>
#include <QVariantList>

#include "board/BoardViewModel.h"
#include "board/ChessManager.h"
#include "data/Commons.h"
#include "data/StaticData.h"
#include "history/PgnExport.h"
#include "match/MatchRules.h"
#include "platform/FrameLoop.h"

namespace {

QString Str(const std::string& s) {
    return QString::fromStdString(s);
}

// An empty path gives an empty result, a path starting with '/' is read from disk, and the rest,
// such as "Avatar/Com/3", goes to the image provider.
QString PictureUrl(const std::string& path) {
    if (path.empty()) return {};
    if (path.front() == '/') return QStringLiteral("file://") + Str(path);
    return QStringLiteral("image://pawnwick/") + Str(path);
}

// A move-log line "<color=yellow>3 : P-e2 = e4</color>" as its text and whose move it was.
QVariantMap LogLine(const std::string& line) {
    // Read from the raw line, because the loop below removes the tag that tells whose move it is.
    const bool player = line.find("<color=yellow>") != std::string::npos;
    std::string text;
    bool inTag = false;
    // The opening test comes before the append and the closing test after it, so both brackets are
    // dropped with the tag: "<color=yellow>3 : P</color>" becomes "3 : P".
    for (const char ch : line) {
        if (ch == '<') inTag = true;
        if (!inTag) text += ch;
        if (ch == '>') inTag = false;
    }
    return {{"text", Str(text)}, {"player", player}};
}

QVariantMap PanelState(const HistoryController::Panel& p, int style) {
    // Must keep the order of Panel::captured, as the same k picks the counter and the sprite.
    static constexpr PieceType kinds[] = {PAWN, KNIGHT, BISHOP, ROCK, QUEEN};
    QVariantList captured;
    for (std::size_t k = 0; k < 5; ++k) {
        captured.push_back(QVariantMap{
            {"count", Str(p.captured[k])},
            {"sprite", PictureUrl(Commons::GetPieceSprite(kinds[k], style, p.capturedColor))}});
    }
    return {{"name", Str(p.name)},
            {"elo", Str(p.elo)},
            {"avatar", PictureUrl(p.avatar)},
            {"captured", captured}};
}

const char* ResultKind(HistoryController::ResultPanel r) {
    switch (r) {
        case HistoryController::ResultPanel::Victory:
            return "win";
        case HistoryController::ResultPanel::Draw:
            return "draw";
        case HistoryController::ResultPanel::Lose:
            return "lose";
        default:
            return "";
    }
}

}  // namespace

// The replay keeps a reference to the board, and the lists keep references to the replay and the
// tabs, so the members must be built in this order and stay where they are.
HistoryScreenParts::HistoryScreenParts(HistoryServices services)
    : board(std::make_unique<ChessManager>(BoardServices{services.playSfx, [] {}})),
      replay(*board, services),
      tabs(services.playSfx),
      remote(replay, tabs, services) {}

HistoryScreenParts::~HistoryScreenParts() = default;

HistoryView::HistoryView(std::shared_ptr<HistoryScreenParts> parts, bool openOnHistory,
                         QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      boardView(std::make_unique<BoardViewModel>(*parts_->board)),
      historyFirst(openOnHistory) {}

HistoryView::~HistoryView() = default;

QObject* HistoryView::board() {
    return boardView.get();
}

QUrl HistoryView::exportFolder() const {
    return QUrl::fromLocalFile(Str(PgnExport::DefaultFolder()));
}

// The lists keep a pointer into StaticData::userData, so that object must stay in place while they
// are in use; a default one is created if none is loaded. The history tab is picked last, after
// both opening calls have set their own start state.
void HistoryView::Open() {
    if (!StaticData::userData) StaticData::userData.emplace();
    opened = true;
    parts_->tabs.Open();
    parts_->remote.Open(StaticData::userData->data);
    if (historyFirst) parts_->tabs.TabHistoryClick();
    Refresh();
}

// Sets the flags directly, where OutHistory would play a click. Closing the replay clears its
// deadlines, so no step or result fires while the popup is hidden.
void HistoryView::Close() {
    opened = false;
    parts_->replay.Close();
    parts_->remote.replayShown = false;
    parts_->remote.listViewShown = true;
    parts_->tabs.Show();
    noticeShown = false;
    Refresh();
}

// Next, prev and pause are checked against the button flags here because the controller methods
// don't test them. A name that matches no branch only refreshes.
void HistoryView::press(const QString& name) {
    auto& replay = parts_->replay;
    auto& remote = parts_->remote;
    const auto& b = replay.buttons;
    if (name == QLatin1String("back")) {
        remote.OnClickBack();
    } else if (name == QLatin1String("user")) {
        parts_->tabs.TabUserClick();
    } else if (name == QLatin1String("history")) {
        parts_->tabs.TabHistoryClick();
    } else if (name == QLatin1String("next")) {
        if (b.next) replay.OnClickNext();
    } else if (name == QLatin1String("prev")) {
        if (b.back) replay.OnClickBack();
    } else if (name == QLatin1String("pause")) {
        if (b.pauseUsable) replay.OnPauseHistory();
    } else if (name == QLatin1String("replay")) {
        replay.OnReplayClick();
    } else if (name == QLatin1String("closeReplay")) {
        remote.OutHistory();
    } else if (name == QLatin1String("closeNotice")) {
        noticeShown = false;
    }
    Refresh();
}

void HistoryView::openTab(int index) {
    parts_->remote.OnClickItemHistory(index);
    Refresh();
}

void HistoryView::openGame(int row) {
    parts_->remote.OnClickOpponentHistory(row);
    Refresh();
}

// Successive presses undo one layer at a time: first the notice, then the replay, then the popup
// itself.
void HistoryView::BackDevice() {
    if (noticeShown) {
        noticeShown = false;
    } else {
        parts_->remote.BackDevice();
    }
    Refresh();
}

QString HistoryView::suggestedFileName(bool all) const {
    const auto& replay = parts_->replay;
    if (!all && replay.historyMatch) return Str(PgnExport::SuggestedFileName(*replay.historyMatch));
    return QStringLiteral("pawnwick-games.pgn");
}

void HistoryView::exportGame(const QUrl& file) {
    Export(file, false);
}

void HistoryView::exportAll(const QUrl& file) {
    Export(file, true);
}

// Collects the games, builds the whole text, then writes it. Each failure ends in a notice and a
// return, so a failed conversion stops the export before WriteFile is reached.
void HistoryView::Export(const QUrl& file, bool all) {
    std::optional<MetaData::TimeGame> times;
    if (StaticData::metaData) times = StaticData::metaData->data.gameConfig.timeGame;
    PgnExport::Result pgn;
    if (all) {
        const auto* record = parts_->remote.Record();
        const auto games = record ? PgnExport::AllGames(record->history)
                                  : std::vector<const UserData::HistoryMatch*>{};
        if (games.empty()) {
            Notice(QStringLiteral("Export PGN"),
                   QStringLiteral("There are no stored games to export."),
                   QStringLiteral("TXT_EXPORT_NONE"));
            return;
        }
        pgn = PgnExport::GamesToPgn(games, times);
    } else if (parts_->replay.historyMatch) {
        pgn = PgnExport::GameToPgn(*parts_->replay.historyMatch, times);
    } else {
        Notice(QStringLiteral("Export PGN"), QStringLiteral("No game is open."),
               QStringLiteral("TXT_EXPORT_NO_GAME"));
        return;
    }
    if (!pgn.ok) {
        // Without a named game there is nothing to fill the keyed text with, so only the plain
        // error is given.
        if (pgn.failedGame.empty()) {
            Notice(QStringLiteral("Export PGN"), Str(pgn.error));
        } else {
            Notice(QStringLiteral("Export PGN"), Str(pgn.error),
                   QStringLiteral("TXT_EXPORT_DAMAGED"),
                   {Str(pgn.failedGame), Str(pgn.failedDetail)});
        }
        return;
    }
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    std::string reason;
    const std::string failure = PgnExport::WriteFile(path.toStdString(), pgn.text, &reason);
    if (!failure.empty()) {
        const QString shown = QDir::toNativeSeparators(path);
        if (path.isEmpty()) {
            Notice(QStringLiteral("Export PGN"), Str(failure),
                   QStringLiteral("TXT_EXPORT_NO_FILE"));
        } else {
            Notice(QStringLiteral("Export PGN"), Str(failure),
                   QStringLiteral("TXT_EXPORT_WRITE_FAILED"), {shown, Str(reason)});
        }
        return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (pgn.games == 1) {
        Notice(QStringLiteral("Export PGN"), QStringLiteral("1 game saved to %1").arg(shown),
               QStringLiteral("TXT_EXPORT_ONE_DONE"), {shown});
    } else {
        // The two-value form of arg fills both places in one pass, so a "%1" inside the path is
        // left as it is.
        const QString count = QString::number(pgn.games);
        Notice(QStringLiteral("Export PGN"),
               QStringLiteral("%1 games saved to %2").arg(count, shown),
               QStringLiteral("TXT_EXPORT_DONE"), {count, shown});
    }
}

void HistoryView::Notice(const QString& title, const QString& text, const QString& key,
                         const QStringList& arguments) {
    noticeTitle = title;
    noticeText = text;
    noticeKey = key;
    noticeArgs = arguments;
    noticeShown = true;
    Refresh();
}

// Rebuilds the full map on each call and compares it with `current`, so callers needn't know what
// changed. A value left out of the map takes no part in that comparison, and a change in it alone
// sends no signal.
void HistoryView::Refresh() {
    const auto& remote = parts_->remote;
    const auto& replay = parts_->replay;
    const auto& tabs = parts_->tabs;
    QVariantMap s;
    s["userShown"] = tabs.userShown;
    s["historyShown"] = tabs.historyShown;
    s["title"] = Str(tabs.title);
    s["titleKey"] = tabs.userShown ? QStringLiteral("TXT_USER") : QStringLiteral("TXT_HISTORY");
    s["tabsScale"] = tabs.scale;

    const auto* record = remote.Record();
    if (record) {
        s["playerName"] = Str(record->displayName);
        s["playerElo"] = QStringLiteral("Elo ") + QString::number(record->elo);
        const int level = MatchRules::GetLevelPlayerByElo(record->elo);
        // LevelName is asked only for levels from 1 up; below that the title is empty.
        s["playerTitle"] = level >= 1 ? Str(std::string(MatchRules::LevelName(level))) : QString();
    }

    // These three tables run in tab order, like HistoryRemote::kTabModes. The local kTabModes
    // holds the mode numbers as text: tab 0, Unlimited, is mode "2".
    static const char* kTabTitles[] = {"Unlimited", "Basic", "Quick", "Blitz"};
    static const char* kTabKeys[] = {"TXT_MODE_UNLIMITED", "TXT_MODE_BASIC", "TXT_MODE_QUICK",
                                     "TXT_MODE_BLITZ"};
    static const char* kTabModes[] = {"2", "0", "1", "3"};
    QVariantList tabList;
    for (int i = 0; i < HistoryRemote::kTabs; ++i) {
        const auto& t = remote.tabs[static_cast<std::size_t>(i)];
        const auto& totals = remote.totals[static_cast<std::size_t>(i)];
        QVariantList rows;
        for (const auto& row : t.rows) {
            rows.push_back(QVariantMap{{"index", row.index},
                                       {"level", Str(row.txtLevel)},
                                       {"result", Str(ItemHistory::ResultLabel(row.result))},
                                       {"resultKey", row.result == 1   ? "TXT_WIN"
                                                     : row.result == 0 ? "TXT_DRAW"
                                                                       : "TXT_LOSE"},
                                       {"resultColor", Str(ItemHistory::ResultColor(row.result))},
                                       {"time", Str(row.txtTime)}});
        }
        tabList.push_back(QVariantMap{{"title", kTabTitles[i]},
                                      {"titleKey", kTabKeys[i]},
                                      {"mode", kTabModes[i]},
                                      {"shown", t.shown},
                                      {"scale", t.buttonScale},
                                      {"win", Str(totals.win)},
                                      {"draw", Str(totals.draw)},
                                      {"lose", Str(totals.lose)},
                                      {"rows", rows}});
    }
    s["tabs"] = tabList;
    s["modeSelected"] = HistoryRemote::ModeSelected;
    s["listShown"] = remote.listViewShown;
    s["replayShown"] = remote.replayShown;

    // The controller keeps its record after Close, so these values stay in the map while the lists
    // are shown.
    if (replay.HasRecord()) {
        s["modeTitle"] = Str(replay.modeTitle);
        // Indexed by mode number, not by tab: mode 2 gives the Unlimited key, which is tab 0. A
        // stored number outside 0..3 gives an empty key.
        static const char* kModeKeys[] = {"TXT_MODE_BASIC", "TXT_MODE_QUICK",
                                          "TXT_MODE_UNLIMITED", "TXT_MODE_BLITZ"};
        const int mode = static_cast<int>(replay.historyMatch->gameMode);
        s["modeKey"] = mode >= 0 && mode < 4 ? kModeKeys[mode] : "";
        s["background"] = PictureUrl(replay.backgroundImage);
        s["boardImage"] = PictureUrl(replay.boardImage);
        s["playerLeft"] = PanelState(replay.playerLeft, replay.pieceStyle);
        s["playerRight"] = PanelState(replay.playerRight, replay.pieceStyle);
        s["modeIcon"] = PictureUrl("Icon/Mode/" + std::to_string(replay.historyMatch->gameMode));
    }
    s["position"] = replay.idMove;
    s["positions"] = replay.PositionCount();
    s["autoPlay"] = replay.autoPlay;
    s["nextEnabled"] = replay.buttons.next;
    s["backEnabled"] = replay.buttons.back;
    s["pauseUsable"] = replay.buttons.pauseUsable;
    s["pauseActive"] = replay.buttons.pauseActive;
    s["result"] = ResultKind(replay.result);
    s["txtGold"] = Str(replay.txtGold);
    s["txtElo"] = Str(replay.txtElo);
    s["problem"] = Str(replay.problem);
    QVariantList log;
    for (const auto& line : replay.logMove.VisibleTexts()) log.push_back(LogLine(line));
    s["log"] = log;
    s["logScroll"] = replay.logScroll;
    s["noticeShown"] = noticeShown;
    s["noticeTitle"] = noticeTitle;
    s["noticeText"] = noticeText;
    s["noticeKey"] = noticeKey;
    s["noticeArgs"] = noticeArgs;
    if (s != current) {
        // The board's marks change without a notice of their own; read it again with the step.
        if (s.value("position") != current.value("position") ||
            s.value("replayShown") != current.value("replayShown"))
            boardView->Refresh();
        // Stored before the signal, so a listener that reads `current` while handling it gets the
        // new map.
        current = s;
        emit changed();
    }
}

HistoryScreenObject::HistoryScreenObject(std::shared_ptr<HistoryScreenParts> screenParts,
                                         HistoryView* screenView, bool open)
    : parts(std::move(screenParts)), view(screenView), openAtStart(open) {}

// A scene opens its view by itself; the other kind waits until Open is called on the view.
void HistoryScreenObject::Start() {
    setName("HistoryRemote");
    if (view && openAtStart) view->Open();
}

// Runs for a closed popup too; Close has cleared the replay's deadlines, so on that side only the
// clock moves on.
void HistoryScreenObject::Update() {
    const double dt = loop().clock().deltaTime();
    parts->board->Update(dt);
    parts->replay.Update(dt);
}

void HistoryScreenObject::LateUpdate() {
    // A closed popup has nothing on screen to keep up to date.
    if (view && view->IsOpen()) view->Refresh();
}

// `isScene` decides two things: that the view opens as soon as the object starts, and that it
// lands on the history tab. The view is created without a parent here, and the caller receives the
// pointer.
HistoryView* BuildHistoryScreen(Platform::SceneContext& scene, HistoryServices services,
                                HistoryScreenKind kind) {
    auto parts = std::make_shared<HistoryScreenParts>(std::move(services));
    const bool isScene = kind == HistoryScreenKind::Scene;
    auto* view = new HistoryView(parts, isScene);
    scene.Add<HistoryScreenObject>(parts, view, isScene);
    return view;
}
