/*
 * Formats gold amounts and reads or changes the balance in the loaded player record, undoing a
 * change whose save fails.
 */
#include "shop/Gold.h"

#include "data/DataStore.h"
#include "data/StaticData.h"
#include "platform/Log.h"

namespace Shop {

std::string FormatGold(long long gold) {
    const bool negative = gold < 0;
    std::string digits = std::to_string(negative ? -gold : gold);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: for "12345" that is i =
        // 2.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

int CurrentGold() {
    return StaticData::userData ? StaticData::userData->data.gold : 0;
}

bool UpdateTxtPoint(int gold, const ShopServices& services) {
    if (!StaticData::userData) {
        Platform::Log::Warning("Gold not changed: the player record is not loaded");
        return false;
    }
    int& stored = StaticData::userData->data.gold;
    const int before = stored;
    stored = gold;
    DataStore::WriteUserData();
    if (!DataStore::Save()) {
        // The old balance is written back as well, so the store does not keep the unsaved one.
        stored = before;
        DataStore::WriteUserData();
        return false;
    }
    services.recordChanged();
    return true;
}

}  // namespace Shop
