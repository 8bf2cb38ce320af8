// "Did you mean ...?" for a mistyped verb or option.
#pragma once

#include <string>
#include <vector>

// The candidate closest to what was typed: the one it starts (when only one
// does), else one a letter or two away (a letter added, dropped, changed or
// two swapped; one for short words). Empty when none is that close.
std::string NearestName(const std::string& typed, const std::vector<std::string>& candidates);
