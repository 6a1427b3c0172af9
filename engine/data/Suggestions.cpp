/*
 * Ranks known names by their nearness to a misspelt one and words the result for a message.
 */
#include "engine/data/Suggestions.h"

#include <algorithm>

namespace engine {

// Keeps a single row of the distance table; diag saves the upper-left value before it is
// overwritten. For "ab" and "b" the row goes 0 1, then 1 1, then 2 1, so the result is 1.
int EditDistance(std::string_view a, std::string_view b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diag = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      int up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

std::vector<std::string> CloseNames(std::string_view name, const std::vector<std::string>& candidates) {
  std::vector<std::pair<int, std::string>> scored;
  if (name.empty()) return {};
  for (const auto& c : candidates) {
    if (c == name || c.empty()) continue;
    int d = EditDistance(name, c);
    bool prefix = c.starts_with(name) || name.starts_with(c);
    // A prefix passes at any distance: "can" against "canHitTop" scores 6 and still stays in.
    if (d > 2 && !prefix) continue;
    if (std::any_of(scored.begin(), scored.end(), [&](auto& s) { return s.second == c; })) continue;
    scored.emplace_back(d, c);
  }
  // The stable sort leaves equally distant names in candidate order. The cut to five comes after
  // it, so the closest ones survive.
  std::stable_sort(scored.begin(), scored.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (auto& s : scored) out.push_back(s.second);
  if (out.size() > 5) out.resize(5);
  return out;
}

std::string QuotedList(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += (i + 1 == names.size()) ? " or " : ", ";
    out += "'" + names[i] + "'";
  }
  return out;
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates) {
  auto close = CloseNames(name, candidates);
  if (close.empty()) return "";
  return " (did you mean " + QuotedList(close) + "?)";
}

}  // namespace engine
