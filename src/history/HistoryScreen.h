// The history screen on the frame loop, and the Qt view its QML binds to: the tabs, the lists,
// the replay board (the game scene's board model over a board of its own), the replay's panels
// and buttons, and PGN export. BuildHistoryScreen is the factory the scenes use.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>

#include "history/HistoryController.h"
#include "history/HistoryRemote.h"
#include "history/TabHistory.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"

class BoardViewModel;
class ChessManager;

// The controllers of one history screen.
struct HistoryScreenParts {
    explicit HistoryScreenParts(HistoryServices services);
    ~HistoryScreenParts();
    std::unique_ptr<ChessManager> board;
    HistoryController replay;
    TabHistory tabs;
    HistoryRemote remote;
};

class HistoryView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* board READ board CONSTANT)
    Q_PROPERTY(QVariantMap s READ state NOTIFY changed)
    Q_PROPERTY(QUrl exportFolder READ exportFolder CONSTANT)

public:
    // The screen opens on the History tab when `historyFirst`, else on User.
    HistoryView(std::shared_ptr<HistoryScreenParts> parts, bool historyFirst,
                QObject* parent = nullptr);
    ~HistoryView() override;

    QObject* board();
    QVariantMap state() const { return current; }
    QUrl exportFolder() const;

    // Buttons: back, user, history, next, prev, pause, replay, closeReplay, closeNotice.
    // Disabled buttons are ignored.
    Q_INVOKABLE void press(const QString& name);
    Q_INVOKABLE void openTab(int index);
    Q_INVOKABLE void openGame(int row);
    // File name offered by the save dialog for the open game or for all games.
    Q_INVOKABLE QString suggestedFileName(bool all) const;
    // Export the open replay's game, or every stored game, to a local file URL.
    Q_INVOKABLE void exportGame(const QUrl& file);
    Q_INVOKABLE void exportAll(const QUrl& file);

    // The popup opens over the stored record; Close stops a running replay.
    void Open();
    void Close();
    bool IsOpen() const { return opened; }
    void BackDevice();
    // Rebuilds the state map; emits changed() when it differs.
    void Refresh();
    HistoryScreenParts& parts() { return *parts_; }

signals:
    void changed();

private:
    void Export(const QUrl& file, bool all);
    // `key` names the locale text QML shows in place of `text` (arguments fill %1, %2 …).
    void Notice(const QString& title, const QString& text, const QString& key = {},
                const QStringList& arguments = {});

    std::shared_ptr<HistoryScreenParts> parts_;
    std::unique_ptr<BoardViewModel> boardView;
    bool historyFirst;
    QVariantMap current;
    QString noticeTitle, noticeText, noticeKey;
    QStringList noticeArgs;
    bool noticeShown = false;
    bool opened = false;
};

// Advances the replay and the board each frame and refreshes the view after it.
class HistoryScreenObject : public Platform::SceneObject {
public:
    // With `openAtStart` the screen opens with its scene (the History scene); a popup opens when
    // its hub shows it.
    HistoryScreenObject(std::shared_ptr<HistoryScreenParts> parts, HistoryView* view,
                        bool openAtStart);
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::shared_ptr<HistoryScreenParts> parts;
    QPointer<HistoryView> view;
    bool openAtStart;
};

// Builds the screen's objects in `scene` and returns its view (the caller owns it). The History
// scene opens it at once on the History tab; the menu's popup opens it on User when shown.
enum class HistoryScreenKind { Scene, Popup };
HistoryView* BuildHistoryScreen(Platform::SceneContext& scene, HistoryServices services,
                                HistoryScreenKind kind);
