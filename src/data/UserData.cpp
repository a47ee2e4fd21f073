#include "data/UserData.h"
#include "data/RecordReader.h"

namespace UserData {

// The read-only scalar is written after row and col and never read back.
void WriteExtraFields(const Coordinate& c, std::string& out) {
    out += ",\"AsScalar\":";
    out += std::to_string(c.AsScalar());
}

std::string Serialize(const UserData& record) {
    return DataJson::WriteRecord(record);
}

bool Parse(std::string_view text, UserData& out, DataJson::ReadIssues& issues) {
    return DataJson::ReadRecordText(text, out, issues);
}

}  // namespace UserData
