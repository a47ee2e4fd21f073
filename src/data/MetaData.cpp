#include "data/MetaData.h"

namespace MetaData {

bool Parse(std::string_view text, MetaData& out, DataJson::ReadIssues& issues) {
    DataJson::Json tree = DataJson::ParseTree(text);
    if (!tree.is_object()) return false;
    MetaData record;
    DataJson::FromJson(tree, record, issues, "");
    out = std::move(record);
    return true;
}

}  // namespace MetaData
