// The gold balance of the player record: setting and saving it, and the texts that show it.
#pragma once

#include <string>

#include "shop/ShopServices.h"

namespace Shop {

// Thousands separators and no decimals, as the menu and the shop show gold: 12345 -> "12,345".
std::string FormatGold(long long gold);

// The balance in the loaded record (0 when none is loaded).
int CurrentGold();

// Sets the record's gold, saves the record (one commit) and tells services.recordChanged.
// Returns false, with the record unchanged in memory, when the save failed.
bool UpdateTxtPoint(int gold, const ShopServices& services);

}  // namespace Shop
