/*
 * Turns the plain C++ state of the shop, skin and quest controllers into values QML can bind to. A
 * controller's onChanged runs its view's Refresh, which rebuilds the row list, emits rowsChanged
 * only if that list differs, and then emits changed so QML re-reads the rest. ShopScreens owns the
 * controllers and their views, tracks which screen is open and routes Back and frame updates to
 * it. It also wraps the recordChanged service, so gold and the quest badge are refreshed before
 * the menu's own handler runs.
 */
#include "shop/ShopViewModels.h"

#include "data/StaticData.h"
#include "platform/Clock.h"
#include "shop/Gold.h"

namespace Shop {

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

// Escapes first and then turns the escaped yellow tag pair and newlines into markup. The other way
// round, the escaping would destroy the tags just inserted. Any other tag in the text stays
// escaped and shows as literal characters.
QString StyledText(const std::string& text) {
    QString out = Q(text).toHtmlEscaped();
    out.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    out.replace(QStringLiteral("&lt;color=yellow&gt;"), QStringLiteral("<font color=\"#ffc93c\">"));
    out.replace(QStringLiteral("&lt;/color&gt;"), QStringLiteral("</font>"));
    return out;
}

// ---- carousel --------------------------------------------------------------------------------

void CarouselView::Bind(ScrollRectController* controller) {
    c_ = controller;
}

// Without a controller count() is 0, so the loop never touches a null c_.
QVariantList CarouselView::scales() const {
    QVariantList list;
    for (int i = 0; i < count(); ++i) list.push_back(static_cast<double>(c_->Scale(i)));
    return list;
}

void CarouselView::beginDrag() {
    if (c_) c_->OnBeginDrag();
}
void CarouselView::drag(double travelX) {
    if (c_) c_->OnDrag(static_cast<float>(travelX));
}
void CarouselView::endDrag() {
    if (c_) c_->OnEndDrag();
}

// ---- shop ------------------------------------------------------------------------------------

namespace {
// The keys are the names QML reads from each row, so renaming one means changing the QML too.
// nameKey is worked out from indexType, as the row holds only the rarity name itself.
QVariantMap RowMap(const ShopManager::ItemGold& row) {
    return {{QStringLiteral("id"), row.ID},
            {QStringLiteral("name"), Q(row.txtName)},
            {QStringLiteral("nameKey"), Q(RarityKey(row.indexType))},
            {QStringLiteral("price"), Q(row.txtPrice)},
            {QStringLiteral("icon"), Q(row.icon)},
            {QStringLiteral("rarityIcon"), Q(row.iconType)},
            {QStringLiteral("owned"), row.owned}};
}
}  // namespace

ShopView::ShopView(ShopManager& shop, QObject* parent) : QObject(parent), s_(shop) {
    // Refresh walks every entry of carousels_, which has no initial values, so this loop must
    // finish before onChanged is set and Refresh is called.
    for (int tab = 0; tab < ShopManager::kTabs; ++tab) {
        carousels_[tab] = new CarouselView(this);
        carousels_[tab]->Bind(&shop.carousel(tab));
    }
    shop.onChanged = [this] { Refresh(); };
    Refresh();
}

void ShopView::Refresh() {
    for (CarouselView* c : carousels_) c->Refresh();
    QVariantList list;
    for (const auto& row : s_.rows(s_.tabCurrentSelected)) list.push_back(RowMap(row));
    // When only other state differs, such as a popup flag, rowsChanged stays silent and QML keeps
    // the grid it has.
    if (list != rows_) {
        rows_ = std::move(list);
        emit rowsChanged();
    }
    emit changed();
}

QVariantMap ShopView::sample() const {
    QVariantMap map = RowMap(s_.sample);
    // The in-game picture of the skin, for the preview composed with the player's own skins.
    const SpriteManager& sprites = SpriteManager::Instance();
    // Tab 0 looks in the background list and tab 1 in the board list. On tab 2 the ID is that of a
    // piece set, so the tab test below stops it from picking the board with the same number, and
    // "gameplay" is empty.
    const int tab = s_.tabCurrentSelected;
    const auto& list = tab == 0 ? sprites.lstBGPreview : sprites.lstBoardGameplay;
    map[QStringLiteral("gameplay")] =
        tab < 2 && SpriteManager::Has(list, s_.sample.ID) ? Q(list[s_.sample.ID]) : QString();
    return map;
}

// Falls back to ID 0 for each skin when no player record is loaded. The board and pieces come from
// the record's selected IDs through AlignBoardPreview, while only the background is taken from
// ForRecord.
QVariantMap ShopView::current() const {
    const UserData::Data* data = StaticData::userData ? &StaticData::userData->data : nullptr;
    const BoardPreview preview = AlignBoardPreview(SpriteManager::Instance(),
                                                   data ? data->idBoardSelected : 0,
                                                   data ? data->idChessSelected : 0);
    const SpriteManager::BoardSkins skins = SpriteManager::Instance().ForRecord(
        data ? data->background : 0, data ? data->board : 0, data ? data->chess : 0);
    return {{QStringLiteral("board"), Q(preview.board)},
            {QStringLiteral("pieceSet"), preview.pieceSet},
            {QStringLiteral("large"), preview.large},
            {QStringLiteral("background"), Q(skins.background)}};
}

// ---- skins -----------------------------------------------------------------------------------

SkinView::SkinView(ChangeSkinManager& skins, QObject* parent) : QObject(parent), m_(skins) {
    for (int tab = 0; tab < ChangeSkinManager::kTabs; ++tab) {
        carousels_[tab] = new CarouselView(this);
        carousels_[tab]->Bind(&skins.carousel(tab));
    }
    skins.onChanged = [this] { Refresh(); };
    Refresh();
}

void SkinView::Refresh() {
    for (CarouselView* c : carousels_) c->Refresh();
    QVariantList list;
    const auto& ids = m_.listIDItem(m_.idTabSelected);
    const auto& pictures = m_.rowPictures(m_.idTabSelected);
    // ids and pictures are parallel lists: entry i of both describes the same skin, so pictures
    // must be at least as long as ids.
    for (std::size_t i = 0; i < ids.size(); ++i)
        list.push_back(QVariantMap{{QStringLiteral("id"), ids[i]},
                                   {QStringLiteral("icon"), Q(pictures[i])}});
    if (list != rows_) {
        rows_ = std::move(list);
        emit rowsChanged();
    }
    emit changed();
}

// Reads the class-wide selected IDs, not the skin being previewed in m_, so browsing the carousel
// does not by itself alter the result.
QVariantMap SkinView::inUse() const {
    const BoardPreview preview = AlignBoardPreview(
        SpriteManager::Instance(), ChangeSkinManager::idBoardSelected,
        ChangeSkinManager::idChessSeleted);
    return {{QStringLiteral("board"), Q(preview.board)},
            {QStringLiteral("pieceSet"), preview.pieceSet},
            {QStringLiteral("large"), preview.large}};
}

// ---- quests ----------------------------------------------------------------------------------

QuestView::QuestView(QuestManager& quests, QObject* parent) : QObject(parent), q_(quests) {
    quests.onChanged = [this] { Refresh(); };
    Refresh();
}

// Rebuilds every quest row on each change. "waiting" is derived here, true only when Received is
// 2, and the gift colour is one constant shared by the rows.
void QuestView::Refresh() {
    QVariantList list;
    for (const auto& row : q_.lstQuest()) {
        list.push_back(QVariantMap{{QStringLiteral("id"), row.quest.ID},
                                   {QStringLiteral("content"), Q(row.contentText)},
                                   {QStringLiteral("contentKey"), Q(row.quest.key)},
                                   {QStringLiteral("giftAmount"), row.quest.gift},
                                   {QStringLiteral("gift"), Q(row.giftText)},
                                   {QStringLiteral("progress"), Q(row.progressText)},
                                   {QStringLiteral("fill"), static_cast<double>(row.fill)},
                                   {QStringLiteral("progressBar"), row.progressBarShown},
                                   {QStringLiteral("completedBar"), row.completedBarShown},
                                   {QStringLiteral("doneMark"), row.doneMark},
                                   {QStringLiteral("waiting"), row.Received == 2},
                                   {QStringLiteral("contentColor"), Q(row.contentColor)},
                                   {QStringLiteral("progressColor"), Q(row.progressColor)},
                                   {QStringLiteral("giftColor"),
                                    QString::fromLatin1(QuestManager::colorReward)}});
    }
    if (list != rows_) {
        rows_ = std::move(list);
        emit rowsChanged();
    }
    emit changed();
}

QString QuestView::rewardText() const {
    return StyledText(q_.rewardText);
}

QString QuestView::noticeText() const {
    return StyledText(q_.noticeText);
}

// ---- the three screens -----------------------------------------------------------------------

ShopScreens::ShopScreens(ShopServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // Copied out before the member is replaced; a wrapper that called services_.recordChanged
    // would call itself without end.
    auto recordChanged = services_.recordChanged;
    services_.recordChanged = [this, recordChanged] {
        // The badge is recounted before the signal, because QML reads questBadge as soon as the
        // signal arrives.
        badge_ = QuestManager::CheckDataQuest() > 0;
        emit this->recordChanged();
        recordChanged();
    };
    // Built after the wrapping above, so the services handed to the controllers already carry it.
    skins_ = std::make_unique<ChangeSkinManager>(services_);
    quests_ = std::make_unique<QuestManager>(services_);
    skinView_ = new SkinView(*skins_, this);
    questView_ = new QuestView(*quests_, this);
}

ShopScreens::~ShopScreens() = default;

QString ShopScreens::gold() const {
    return Q(FormatGold(CurrentGold()));
}

void ShopScreens::show(const QString& screen) {
    if (screen == QLatin1String("Shop")) {
        // Built before openChanged is emitted, since the shop property is announced by that signal
        // and would otherwise still read null on the first opening. Later openings reuse the same
        // controller and view.
        if (!shop_) {
            shop_ = std::make_unique<ShopManager>(services_);
            shopView_ = new ShopView(*shop_, this);
        }
        open_ = screen;
        emit openChanged();
        shop_->OnShown();
        // Publishes whatever state the shop holds after OnShown, also on a reopening where no
        // constructor has run.
        shopView_->Refresh();
    } else if (screen == QLatin1String("Skins")) {
        open_ = screen;
        skins_->OnShown();
        emit openChanged();
    } else if (screen == QLatin1String("Quests")) {
        open_ = screen;
        quests_->OnShown();
        emit openChanged();
    } else {
        close();
    }
}

void ShopScreens::close() {
    // Closing with nothing open must neither click nor signal.
    if (open_.isEmpty()) return;
    services_.playSfx("sfx_click");
    // The skin screen leaves on its first tab.
    if (open_ == QLatin1String("Skins")) skins_->doChangeTab = true;
    open_.clear();
    emit openChanged();
}

// Lets the open screen use the key first and closes the screen only if it did not. With a quest
// popup open, the first press goes to the popup and the next one closes Quests; Skins has no
// handler here and closes at once. The result is true in both cases, since a screen was open.
bool ShopScreens::BackDevice() {
    if (open_.isEmpty()) return false;
    bool handled = false;
    if (open_ == QLatin1String("Shop") && shop_) handled = shop_->BackDevice();
    if (open_ == QLatin1String("Quests")) handled = quests_->BackDevice();
    if (!handled) close();
    return true;
}

// Emits only the Qt signal; the menu's recordChanged service is not called, as nothing was saved.
void ShopScreens::CheckBadge() {
    badge_ = QuestManager::CheckDataQuest() > 0;
    emit recordChanged();
}

// Only the open screen advances, so a closed shop's sparkle stands still. Quests has no timed part
// here.
void ShopScreens::Update(float dt) {
    if (open_ == QLatin1String("Shop") && shop_) shop_->Update(dt);
    if (open_ == QLatin1String("Skins")) skins_->Update(dt);
}

ShopScreensObject::ShopScreensObject(ShopScreens& screens) : screens_(&screens) {}

void ShopScreensObject::Start() {
    if (screens_) screens_->CheckBadge();
}

void ShopScreensObject::Update() {
    // The pointer clears itself when the screens are destroyed, so later frames do nothing.
    if (screens_)
        screens_->Update(static_cast<float>(Platform::Clock::Instance().deltaTime()));
}

}  // namespace Shop
