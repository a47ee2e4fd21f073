#include "data/MetaData.h"

namespace MetaData {

bool Parse(std::string_view text, MetaData& out, DataJson::ReadIssues& issues) {
    DataJson::ReadJson tree = DataJson::ParseRecordTree(text);
    if (!tree.is_object()) return false;
    MetaData record;
    DataJson::ReadRecord(tree, record, issues);
    out = std::move(record);
    return true;
}

}  // namespace MetaData
