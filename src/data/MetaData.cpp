/*
 * Reads configuration text into the typed records through the shared record reader.
 */
#include "data/MetaData.h"
#include "data/RecordReader.h"

namespace MetaData {

bool Parse(std::string_view text, MetaData& out, DataJson::ReadIssues& issues) {
    return DataJson::ReadRecordText(text, out, issues);
}

}  // namespace MetaData
