#include "data/UserData.h"

namespace UserData {

void WriteExtraFields(const Coordinate& c, DataJson::Json& obj) {
    obj["AsScalar"] = c.AsScalar();
}

std::string Serialize(const UserData& record) {
    return DataJson::Dump(DataJson::ToJson(record));
}

bool Parse(std::string_view text, UserData& out, DataJson::ReadIssues& issues) {
    DataJson::Json tree = DataJson::ParseTree(text);
    if (!tree.is_object()) return false;
    UserData record;
    DataJson::FromJson(tree, record, issues, "");
    out = std::move(record);
    return true;
}

}  // namespace UserData
