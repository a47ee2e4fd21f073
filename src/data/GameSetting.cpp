#include "data/GameSetting.h"

namespace GameSetting {

std::string Serialize(const GameSetting& record) {
    return DataJson::WriteRecord(record);
}

bool Parse(std::string_view text, GameSetting& out, DataJson::ReadIssues& issues) {
    DataJson::ReadJson tree = DataJson::ParseRecordTree(text);
    if (!tree.is_object()) return false;
    GameSetting record;
    DataJson::ReadRecord(tree, record, issues);
    out = std::move(record);
    return true;
}

}  // namespace GameSetting
