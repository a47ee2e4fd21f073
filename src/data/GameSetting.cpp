/*
 * Converts the settings record to and from its stored text through the DataJson record functions,
 * with unreadable fields reported in issues.
 */
#include "data/GameSetting.h"
#include "data/RecordReader.h"

namespace GameSetting {

std::string Serialize(const GameSetting& record) {
    return DataJson::WriteRecord(record);
}

bool Parse(std::string_view text, GameSetting& out, DataJson::ReadIssues& issues) {
    return DataJson::ReadRecordText(text, out, issues);
}

}  // namespace GameSetting
