#pragma once
// Close-name suggestions for messages about misspelt names in data
// ("unknown field 'canHitTopp' (did you mean 'canHitTop'?)").
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Levenshtein distance between two names (case-sensitive).
int EditDistance(std::string_view a, std::string_view b);

/// The candidates within edit distance 2 of `name`, or of which `name` is a
/// prefix (or which are a prefix of `name`), closest first, without repeats.
std::vector<std::string> CloseNames(std::string_view name, const std::vector<std::string>& candidates);

/// " (did you mean 'a' or 'b'?)" for the close names, or "" when there are none.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates);

/// "'a', 'b' and 'c'".
std::string QuotedList(const std::vector<std::string>& names);

}  // namespace engine
