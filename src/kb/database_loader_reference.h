#pragma once
// The literal two-pass reading of a database's plain text: a counting pass that fixes
// the code floor, counts the syndromes and takes the end indexes of the picture and
// reference lines, then a filling pass that reads every table. parseDatabase gives the
// same outcome in one pass; this reading stays as the yardstick it is measured and
// fuzzed against, and as the arbiter of every file the one-pass reader finds unusual.

#include "kb/database_loader.h"

#include <string_view>
#include <vector>

namespace velm {

LoadOutcome parseDatabaseTwoPass(std::string_view plainText);

// The code scale of a loaded file: from the code floor when a findings list fixed it
// (90000 six-digit, 9000 five-digit), otherwise from the dictionary's first code.
CodeScale codeScaleOf(double codeFloor, bool floorSet, const std::vector<Finding>& dictionary);

} // namespace velm
