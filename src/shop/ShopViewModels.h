// The Qt faces of the shop, skin and quest controllers. QML binds to these properties and
// forwards presses and drags; all behaviour stays in the controllers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QString>
#include <QVariantList>
#include <memory>

#include "platform/SceneObject.h"
#include "shop/ChangeSkinManager.h"
#include "shop/QuestManager.h"
#include "shop/ScrollRectController.h"
#include "shop/ShopManager.h"

namespace Shop {

// One carousel: where the content stands and how large each item is drawn.
class CarouselView : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY moved)
    Q_PROPERTY(double contentX READ contentX NOTIFY moved)
    Q_PROPERTY(double spacing READ spacing NOTIFY moved)
    Q_PROPERTY(QVariantList scales READ scales NOTIFY moved)
    Q_PROPERTY(int current READ current NOTIFY moved)
public:
    // Starts without a controller. Until Bind is called the getters answer 0 or an empty list and
    // the drag calls do nothing, so QML may read it early.
    explicit CarouselView(QObject* parent = nullptr) : QObject(parent) {}
    void Bind(ScrollRectController* controller);
    int count() const { return c_ ? c_->AmountRealChildScroll() : 0; }
    double contentX() const { return c_ ? c_->contentX() : 0.0; }
    double spacing() const { return c_ ? c_->distance() : 0.0; }
    QVariantList scales() const;
    int current() const { return c_ ? c_->idItem() : 0; }
    // Pointer travel in content units since the press.
    Q_INVOKABLE void beginDrag();
    Q_INVOKABLE void drag(double travelX);
    Q_INVOKABLE void endDrag();
    // One signal serves all five properties, because nothing is cached here and QML re-reads each
    // from the controller. The drag calls do not emit it themselves; it comes from the Refresh of
    // the owning ShopView or SkinView.
    void Refresh() { emit moved(); }
signals:
    void moved();

private:
    // Not owned. The controller belongs to the shop or skin manager and must stay alive while QML
    // can still read this view.
    ScrollRectController* c_ = nullptr;
};

// Presses go straight to the controller, and the answer comes back through its onChanged and
// Refresh rather than as a return value. Apart from rows, the properties share the one changed
// signal, so a new property read from the controller needs only that NOTIFY to stay current.
class ShopView : public QObject {
    Q_OBJECT
    Q_PROPERTY(int tab READ tab NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY changed)
    Q_PROPERTY(QVariantMap sample READ sample NOTIFY changed)
    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(bool buyEnabled READ buyEnabled NOTIFY changed)
    Q_PROPERTY(QString buyLabel READ buyLabel NOTIFY changed)
    Q_PROPERTY(QString buyLabelKey READ buyLabelKey NOTIFY changed)
    Q_PROPERTY(QString failTextKey READ failTextKey NOTIFY changed)
    Q_PROPERTY(bool nextShown READ nextShown NOTIFY changed)
    Q_PROPERTY(bool backShown READ backShown NOTIFY changed)
    Q_PROPERTY(bool confirmShown READ confirmShown NOTIFY changed)
    Q_PROPERTY(bool failShown READ failShown NOTIFY changed)
    Q_PROPERTY(QString failText READ failText NOTIFY changed)
    Q_PROPERTY(bool successShown READ successShown NOTIFY changed)
    Q_PROPERTY(int sparkleId READ sparkleId NOTIFY changed)
    Q_PROPERTY(int sparkleFrame READ sparkleFrame NOTIFY changed)
    Q_PROPERTY(QObject* carousel READ carousel NOTIFY changed)
    Q_PROPERTY(QVariantMap current READ current NOTIFY changed)
public:
    // Takes over shop.onChanged, replacing any handler set before, so one controller can feed only
    // one view at a time.
    explicit ShopView(ShopManager& shop, QObject* parent = nullptr);
    int tab() const { return s_.tabCurrentSelected; }
    // The list as of the last Refresh, whereas tab() and the other simple getters read the
    // controller live. Between a change and its Refresh the two can disagree.
    QVariantList rows() const { return rows_; }
    bool previewShown() const { return s_.previewShown; }
    QVariantMap sample() const;
    QString page() const { return QString::fromStdString(s_.pageText); }
    bool buyEnabled() const { return s_.buyEnabled; }
    QString buyLabel() const { return QString::fromStdString(s_.buyLabel); }
    QString buyLabelKey() const { return QString::fromStdString(s_.buyLabelKey); }
    QString failTextKey() const { return QString::fromStdString(s_.failTextKey); }
    bool nextShown() const { return s_.nextShown; }
    bool backShown() const { return s_.backShown; }
    bool confirmShown() const { return s_.confirmShown; }
    bool failShown() const { return s_.failShown; }
    QString failText() const { return QString::fromStdString(s_.failText); }
    bool successShown() const { return s_.successShown; }
    int sparkleId() const { return s_.sparkleId; }
    int sparkleFrame() const { return s_.sparkleFrame; }
    // The index is not clamped, so tabCurrentSelected must stay within 0 to kTabs - 1. Announced
    // by changed, so QML moves to the other carousel when the tab changes.
    QObject* carousel() const { return carousels_[s_.tabCurrentSelected]; }
    // The player's current board and pieces, for the previews composed over them.
    QVariantMap current() const;

    Q_INVOKABLE void chooseTab(int index) { s_.OnClickTab(index); }
    // id is the "id" of a row in the list last sent, which belongs to the open tab; the same
    // number in another tab is a different skin.
    Q_INVOKABLE void openPreview(int id) { s_.OpenPreview(s_.tabCurrentSelected, id); }
    Q_INVOKABLE void next() { s_.OnClickNextItem(); }
    Q_INVOKABLE void back() { s_.OnClickBackItem(); }
    Q_INVOKABLE void closePreview() { s_.OnClickClosePopup(); }
    Q_INVOKABLE void buy() { s_.OnActiveBuyPopup(); }
    Q_INVOKABLE void confirmBuy() { s_.OnClickSelectBuy(); }
    Q_INVOKABLE void cancelBuy() { s_.OnClickCancelPopupBuy(); }
    Q_INVOKABLE void closeFail() { s_.OnCancelBuyPopupFail(); }
    Q_INVOKABLE void closeSuccess() { s_.OnClickOKBuySuccess(); }
    // Runs on each onChanged, and once more from ShopScreens::show when the shop opens.
    void Refresh();
signals:
    void changed();
    void rowsChanged();

private:
    ShopManager& s_;
    // Kept so that Refresh can compare the new list with the one QML already has.
    QVariantList rows_;
    // Qt children of this view, so they are deleted with it and need no delete here. The entries
    // are unset until the constructor fills them.
    CarouselView* carousels_[ShopManager::kTabs];
};

// Works like ShopView, but over the skins the player can choose from. Here current is the ID of
// the skin picked on this screen, while inUse describes the board and pieces from the class-wide
// selected IDs.
class SkinView : public QObject {
    Q_OBJECT
    Q_PROPERTY(int tab READ tab NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int current READ current NOTIFY changed)
    Q_PROPERTY(QString background READ background NOTIFY changed)
    Q_PROPERTY(QString board READ board NOTIFY changed)
    Q_PROPERTY(QString chessBoard READ chessBoard NOTIFY changed)
    Q_PROPERTY(int chessSet READ chessSet NOTIFY changed)
    Q_PROPERTY(bool chessLarge READ chessLarge NOTIFY changed)
    Q_PROPERTY(QVariantMap inUse READ inUse NOTIFY changed)
    Q_PROPERTY(QString rarityIcon READ rarityIcon NOTIFY changed)
    Q_PROPERTY(bool selectEnabled READ selectEnabled NOTIFY changed)
    Q_PROPERTY(QString selectLabel READ selectLabel NOTIFY changed)
    Q_PROPERTY(QString selectLabelKey READ selectLabelKey NOTIFY changed)
    Q_PROPERTY(bool nextShown READ nextShown NOTIFY changed)
    Q_PROPERTY(bool backShown READ backShown NOTIFY changed)
    Q_PROPERTY(QObject* carousel READ carousel NOTIFY changed)
public:
    // Claims skins.onChanged for itself and publishes the first state before returning, so rows
    // are ready when QML first binds.
    explicit SkinView(ChangeSkinManager& skins, QObject* parent = nullptr);
    int tab() const { return m_.idTabSelected; }
    QVariantList rows() const { return rows_; }
    int current() const { return m_.currentIDSkinSelect; }
    QString background() const { return QString::fromStdString(m_.imgMainBG); }
    QString board() const { return QString::fromStdString(m_.imgMainBoard); }
    QString chessBoard() const { return QString::fromStdString(m_.imgChessBoard); }
    // A set number rather than a picture, because the picture also depends on piece type and
    // colour, as in SpriteManager::PieceSprite.
    int chessSet() const { return m_.imgChessSet; }
    bool chessLarge() const { return m_.chessLarge; }
    QVariantMap inUse() const;
    QString rarityIcon() const { return QString::fromStdString(m_.rarityIcon); }
    bool selectEnabled() const { return m_.selectEnabled; }
    QString selectLabel() const { return QString::fromStdString(m_.selectLabel); }
    QString selectLabelKey() const { return QString::fromStdString(m_.selectLabelKey); }
    bool nextShown() const { return m_.nextShown; }
    bool backShown() const { return m_.backShown; }
    // Needs idTabSelected within 0 to kTabs - 1, as the array is read without a check.
    QObject* carousel() const { return carousels_[m_.idTabSelected]; }

    Q_INVOKABLE void chooseTab(int index) { m_.OnClickTab(index); }
    Q_INVOKABLE void preview(int id) { m_.OnClickItem(m_.idTabSelected, id); }
    Q_INVOKABLE void next() { m_.OnClickNextItem(); }
    Q_INVOKABLE void back() { m_.OnClickBackItem(); }
    Q_INVOKABLE void select() { m_.OnClickSelected(); }
    // Passes the distance on with its sign and applies no threshold; what a short or long swipe
    // leads to is up to the controller.
    Q_INVOKABLE void swipe(double dx) { m_.DragSwitchTabSkin(static_cast<float>(dx)); }
    // Sends the rows of the open tab only, so a tab change replaces the whole list.
    void Refresh();
signals:
    void changed();
    void rowsChanged();

private:
    ChangeSkinManager& m_;
    QVariantList rows_;
    CarouselView* carousels_[ChangeSkinManager::kTabs];
};

// The simplest of the three views: one list and two popups, with no tabs or carousel. The reward
// and notice texts pass through StyledText and must be shown as rich text, while titles and row
// texts are handed over as they are.
class QuestView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool claimEnabled READ claimEnabled NOTIFY changed)
    Q_PROPERTY(bool rewardShown READ rewardShown NOTIFY changed)
    Q_PROPERTY(QString rewardText READ rewardText NOTIFY changed)
    Q_PROPERTY(bool noticeShown READ noticeShown NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(QString noticeTitleKey READ noticeTitleKey NOTIFY changed)
    Q_PROPERTY(QString noticeTextKey READ noticeTextKey NOTIFY changed)
    Q_PROPERTY(int rewardTotal READ rewardTotal NOTIFY changed)
public:
    // Registers itself as the only listener of quests.onChanged, so another listener has to be
    // called from here or it would cut this view off.
    explicit QuestView(QuestManager& quests, QObject* parent = nullptr);
    QVariantList rows() const { return rows_; }
    bool claimEnabled() const { return q_.claimEnabled; }
    bool rewardShown() const { return q_.rewardShown; }
    QString rewardText() const;
    bool noticeShown() const { return q_.noticeShown; }
    QString noticeTitle() const { return QString::fromStdString(q_.noticeTitle); }
    QString noticeText() const;
    QString noticeTitleKey() const { return QString::fromStdString(q_.noticeTitleKey); }
    QString noticeTextKey() const { return QString::fromStdString(q_.noticeTextKey); }
    int rewardTotal() const { return q_.totalPointGift; }
    // Takes no row ID: the controller is asked to check the quests as a whole, not one the player
    // pointed at.
    Q_INVOKABLE void claim() { q_.CheckQuest(); }
    Q_INVOKABLE void closeReward() { q_.OnClickOkReward(); }
    Q_INVOKABLE void closeNotice() { q_.OnClickOkNotice(); }
    void Refresh();
signals:
    void changed();
    void rowsChanged();

private:
    // Held by reference, so the manager must outlive any use of this view.
    QuestManager& q_;
    QVariantList rows_;
};

// The three screens of the menu and which of them is open; their controllers live as long as
// the menu scene. The shop is built when it is first opened.
class ShopScreens : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString open READ open NOTIFY openChanged)
    Q_PROPERTY(QObject* shop READ shop NOTIFY openChanged)
    Q_PROPERTY(QObject* skins READ skins CONSTANT)
    Q_PROPERTY(QObject* quests READ quests CONSTANT)
    Q_PROPERTY(QString gold READ gold NOTIFY recordChanged)
    Q_PROPERTY(bool questBadge READ questBadge NOTIFY recordChanged)
public:
    // The recordChanged service must hold a callable, as it is called without a check; the default
    // that does nothing is enough.
    explicit ShopScreens(ShopServices services, QObject* parent = nullptr);
    ~ShopScreens() override;

    // Empty when no screen is open.
    QString open() const { return open_; }
    // Null until the shop is first shown, which is why it notifies instead of being CONSTANT like
    // the other two. It stays set after closing, so the shop keeps its state between visits.
    QObject* shop() const { return shopView_; }
    QObject* skins() const { return skinView_; }
    QObject* quests() const { return questView_; }
    // Formats the current gold on each read and keeps no copy, so a gold change shows only once
    // recordChanged is emitted.
    QString gold() const;
    bool questBadge() const { return badge_; }

    // "Shop", "Skins" or "Quests"; anything else closes.
    Q_INVOKABLE void show(const QString& screen);
    Q_INVOKABLE void close();
    // The device Back key while a screen is open; false when none is.
    bool BackDevice();
    // The main menu's first frame: the badge check.
    void CheckBadge();
    // Expects one call per frame with the time since the last one; ShopScreensObject does this
    // from the frame loop.
    void Update(float dt);

    // Null until the shop has been opened once, so callers must check; the two accessors below
    // refer to objects made in the constructor.
    ShopManager* shopManager() { return shop_.get(); }
    ChangeSkinManager& skinManager() { return *skins_; }
    QuestManager& questManager() { return *quests_; }

signals:
    void openChanged();
    void recordChanged();

private:
    // Holds the wrapped recordChanged, so the shop, although built much later, reports through it
    // as well.
    ShopServices services_;
    // One of "Shop", "Skins" and "Quests", or empty. It is compared as text in show, close,
    // BackDevice and Update, so a new screen has to be considered in each.
    QString open_;
    // A stored result, false until CheckBadge or a record change recounts it; reading the property
    // does no quest check.
    bool badge_ = false;
    std::unique_ptr<ShopManager> shop_;
    std::unique_ptr<ChangeSkinManager> skins_;
    std::unique_ptr<QuestManager> quests_;
    // Children of this object. On destruction the controllers above go first, as members, and the
    // views afterwards in the QObject base, so a view's destructor must not use its controller.
    ShopView* shopView_ = nullptr;
    SkinView* skinView_ = nullptr;
    QuestView* questView_ = nullptr;
};

// Drives the screens' timed parts (carousel glides, the sparkle) from the frame loop.
class ShopScreensObject : public Platform::SceneObject {
public:
    explicit ShopScreensObject(ShopScreens& screens);
    void Start() override;
    void Update() override;

private:
    // The frame loop's object does not own the screens, so it has to notice when they are gone.
    QPointer<ShopScreens> screens_;
};

// "<color=yellow>Gold</color>" and "\n" of the game's texts as the styled text QML shows.
QString StyledText(const std::string& text);

}  // namespace Shop
