#pragma once
// How wide UTF-8 text stands in a terminal or a fixed-width cell: East Asian
// wide characters take two columns, everything else one. Used to wrap help
// texts at 80 columns and to cut long names with 「…」.
#include <string>
#include <string_view>
#include <vector>

namespace brisvane {

// The columns text takes (a byte that is not UTF-8 counts as one column).
int DisplayWidth(std::string_view text);

// text in lines of at most width columns: broken at spaces where the line has
// them, else between wide characters; a line never starts with a closing mark
// (、。）」 and the like). Line ends in text are kept. A word wider than width
// stands alone on its line.
std::vector<std::string> WrapToWidth(std::string_view text, int width);

// text cut to at most width columns, ending in 「…」 when something was cut.
std::string CutToWidth(std::string_view text, int width);

}  // namespace brisvane
