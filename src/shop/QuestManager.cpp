/*
 * Turns the stored quest document into sorted display rows and pays out finished quests. The first
 * OnShown reads the quests and builds the rows; CheckQuest then changes those rows in place
 * instead of reading the document again. Whether a reward was taken is not part of the quest data:
 * it is an integer 1 stored under the quest's own key, which the badge check, the rows and the
 * claim read through IsClaimed. A claim marks the keys first and then lets UpdateTxtPoint save
 * them with the new balance, so a failed save has to undo both the keys and the rows.
 */
#include "shop/QuestManager.h"

#include <algorithm>
#include <limits>

#include "data/Commons.h"
#include "data/DataStore.h"
#include "data/DocumentLoader.h"
#include "data/Params.h"
#include "data/TreeDocument.h"
#include "platform/Log.h"
#include "shop/Gold.h"

using Platform::Log;

namespace Shop {

namespace {

std::vector<QuestManager::Quest> ReadStoredQuests() {
    std::vector<QuestManager::Quest> quests;
    const DataJson::Json document =
        DocumentLoader::ReadTreeDocument(Params::DATABASE_QUEST, "Quest.json");
    for (const TreeDocument::QuestItem& q : TreeDocument::ReadQuests(document))
        quests.push_back({q.ID, q.content, q.gift, q.currentProgress, q.targetProgress, q.key});
    return quests;
}

// A claim key is an integer key of its own; a key that names one of the stored documents (a
// damaged quest document) must never overwrite it.
bool UsableKey(const std::string& key) {
    if (key.empty()) return false;
    // Only a key that exists and holds non-empty text is refused.
    if (DataStore::HasKey(key.c_str()) && !DataStore::GetString(key.c_str()).empty()) {
        Log::Warning("Quest key " + key + " names a stored document; the quest is skipped");
        return false;
    }
    return true;
}

// Adds in 64 bits and clamps, because a plain int sum could overflow: 2147483600 + 100 gives
// 2147483647.
int SaturatingAdd(int a, long long b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

QuestManager::QuestManager(ShopServices services) : services_(std::move(services)) {
    Instance = this;
}

QuestManager::~QuestManager() {
    // A later manager may have taken over Instance, and destroying this one must not clear that.
    if (Instance == this) Instance = nullptr;
}

bool QuestManager::IsClaimed(const std::string& key) {
    return !key.empty() && DataStore::GetInt(key.c_str(), 0) == 1;
}

// Reads the document afresh and needs no panel, so the badge can be computed before any
// QuestManager exists. Gifts of 0 or less are left out, and the 64-bit sum is capped at the
// largest int.
int QuestManager::CheckDataQuest() {
    long long waiting = 0;
    for (const Quest& q : ReadStoredQuests())
        if (q.currentProgress >= q.targetProgress && !IsClaimed(q.key) && q.gift > 0)
            waiting += q.gift;
    return static_cast<int>(std::min<long long>(waiting, std::numeric_limits<int>::max()));
}

void QuestManager::OnShown() {
    services_.sendScreen("Quest");
    // Each showing is reported above, but the rows are built only once; later showings keep them
    // with whatever a claim changed.
    if (built_) return;
    built_ = true;
    LoadJson();
    LoadItem();
    Changed();
}

void QuestManager::LoadJson() {
    quests_ = ReadStoredQuests();
}

void QuestManager::LoadItem() {
    if (quests_.empty()) return;
    // Sorting by target comes first; Place then groups the finished rows by Received.
    Commons::Sort(quests_, [](const Quest& q) { return q.targetProgress; }, Dir::ASCENDING);
    long long waiting = 0;
    rows_.clear();
    for (const Quest& q : quests_) {
        ItemQuest row;
        row.quest = q;
        row.giftText = "Receive " + std::to_string(q.gift) + " Gold";
        // The quest key doubles as the locale key. When it is empty or has no usable translation,
        // the text from the quest document is shown.
        const std::string translated = q.key.empty() ? "" : Commons::GetStringLanguage(q.key);
        row.contentText = translated.empty() || translated == Commons::kMissingKey ||
                                  translated == Commons::kEmptyContent
                              ? q.content
                              : translated;
        row.contentColor = colorQuestNormal;
        row.progressColor = colorReward;
        row.progressText =
            std::to_string(q.currentProgress) + "/" + std::to_string(q.targetProgress);
        row.doneMark = IsClaimed(q.key);
        row.isDone = q.currentProgress >= q.targetProgress;
        // A target of 0 or less is done at once and shows a full bar.
        row.fill = q.targetProgress <= 0
                       ? 1.0f
                       : std::clamp(static_cast<float>(q.currentProgress) / q.targetProgress,
                                    0.0f, 1.0f);
        // Progress past the target is shown as the target: 5 of 3 reads "3/3".
        if (row.isDone)
            row.progressText =
                std::to_string(q.targetProgress) + "/" + std::to_string(q.targetProgress);
        row.Received = 1;
        // Received is the sort key for Place, so each branch sets the row's look and its group
        // together.
        if (!row.doneMark && row.isDone) {
            row.progressBarShown = true;
            row.completedBarShown = false;
            row.Received = 2;
            waiting += q.gift;
        } else if (row.doneMark && row.isDone) {
            row.progressBarShown = false;
            row.completedBarShown = true;
            row.fill = 1.0f;
            row.contentColor = row.progressColor = colorComplete;
            row.Received = 0;
        } else {
            row.progressBarShown = true;
            row.completedBarShown = false;
        }
        rows_.push_back(std::move(row));
    }
    Place();
    claimEnabled = waiting > 0;
}

void QuestManager::Place() {
    Commons::Sort(rows_, [](const ItemQuest& r) { return r.Received; }, Dir::DECENDING);
}

// Claims in three steps: mark each finished, unclaimed row and its key while adding up the gifts,
// save the new balance, then show the reward. With nothing to pay it shows a notice and leaves the
// balance alone.
void QuestManager::CheckQuest() {
    services_.sendClick("ClaimAllBtn");
    services_.playSfx("sfx_click");
    totalPointGift = 0;
    // Rows are changed before the outcome of the save is known; this copy brings them back if it
    // fails.
    const std::vector<ItemQuest> before = rows_;
    std::vector<std::string> claimedKeys;
    long long total = 0;
    for (ItemQuest& row : rows_) {
        if (!row.isDone || row.doneMark) continue;
        // The store is asked again for each row, so two rows sharing a key are paid once: the
        // first sets the key to 1 and the second then finds it claimed.
        if (!IsClaimed(row.quest.key) && UsableKey(row.quest.key)) {
            // A negative gift counts as 0 and cannot reduce the payout.
            total += std::max(0, row.quest.gift);
            DataStore::SetInt(row.quest.key.c_str(), 1);
            claimedKeys.push_back(row.quest.key);
            row.progressBarShown = false;
            row.completedBarShown = true;
            row.fill = 1.0f;
            row.contentColor = row.progressColor = colorComplete;
            row.Received = 0;
        }
        row.doneMark = true;
    }
    totalPointGift = static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
    if (totalPointGift <= 0) {
        noticeTitle = kNoticeTitle;
        noticeText = kNoticeText;
        noticeTitleKey = "TXT_NOTIFICATION";
        noticeTextKey = "TXT_CLAIM_NONE";
        noticeShown = true;
        Changed();
        return;
    }
    // The keys and the new balance are committed together by the record's save.
    if (!UpdateTxtPoint(SaturatingAdd(CurrentGold(), totalPointGift), services_)) {
        // UpdateTxtPoint has already put the balance back, or never touched it when no record is
        // loaded. Removing the keys set in this call makes their quests claimable again.
        for (const std::string& key : claimedKeys) DataStore::DeleteKey(key.c_str());
        rows_ = before;
        totalPointGift = 0;
        noticeTitle = kNoticeTitle;
        noticeText = "The reward could not be saved. Please try again.";
        noticeTitleKey = "TXT_NOTIFICATION";
        noticeTextKey = "TXT_REWARD_SAVE_FAILED";
        noticeShown = true;
        Changed();
        return;
    }
    // Paid rows went from Received 2 to 0, so they have to move to the end.
    Place();
    services_.playSfx("sfx_reward");
    rewardText = "You get " + std::to_string(totalPointGift) + " <color=yellow>Gold</color>";
    rewardShown = true;
    services_.earnVirtualCurrency(totalPointGift);
    claimEnabled = false;
    Changed();
}

void QuestManager::OnClickOkReward() {
    services_.playSfx("sfx_click");
    rewardShown = false;
    Changed();
}

void QuestManager::OnClickOkNotice() {
    services_.playSfx("sfx_click");
    noticeShown = false;
    Changed();
}

// One press closes both popups if both are open.
bool QuestManager::BackDevice() {
    services_.playSfx("sfx_click");
    if (rewardShown || noticeShown) {
        rewardShown = noticeShown = false;
        Changed();
        return true;
    }
    return false;
}

}  // namespace Shop
