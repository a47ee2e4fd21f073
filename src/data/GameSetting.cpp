#include "data/GameSetting.h"

namespace GameSetting {

std::string Serialize(const GameSetting& record) {
    return DataJson::Dump(DataJson::ToJson(record));
}

bool Parse(std::string_view text, GameSetting& out, DataJson::ReadIssues& issues) {
    DataJson::Json tree = DataJson::ParseTree(text);
    if (!tree.is_object()) return false;
    GameSetting record;
    DataJson::FromJson(tree, record, issues, "");
    out = std::move(record);
    return true;
}

}  // namespace GameSetting
