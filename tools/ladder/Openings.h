// Start lines for ladder games: short, well-known, balanced openings in UCI moves.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace Ladder {

std::vector<std::vector<std::string>> defaultOpenings();

// One opening per line, UCI moves separated by spaces, or "startpos" for none; '#' starts a
// comment.
std::vector<std::vector<std::string>> readOpenings(std::istream& in);

}  // namespace Ladder
