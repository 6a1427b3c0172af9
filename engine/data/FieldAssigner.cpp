/*
 * Copies values from a JSON object into the fields of a component, and collects a message for what
 * does not fit. Apply passes the assigner as visitor to ComponentRegistry::VisitFields, which
 * leads to one Field overload per field; each looks its value up with Take, converts it with the
 * Read helpers and reports through Fail. Take also records the names asked for, and Apply uses
 * that record afterwards to find keys that no field claimed. When context_.textValues is set,
 * numbers, bools and lists may also be written as strings. Links and template names go through
 * callbacks in the context, which may be unset.
 */
#include "engine/data/FieldAssigner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonFile.h"
#include "engine/core/NumberText.h"
#include "engine/data/Suggestions.h"

namespace engine {
using nlohmann::json;

namespace {

// Names the kind of a value and shows its JSON text, for the "got ..." part of messages. Null is
// given as the bare word.
std::string Describe(const json& v) {
  std::string kind;
  switch (v.type()) {
    case json::value_t::boolean: kind = "a bool"; break;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: kind = "a number"; break;
    case json::value_t::string: kind = "a string"; break;
    case json::value_t::array: kind = "a list"; break;
    case json::value_t::object: kind = "an object"; break;
    default: kind = "null"; break;
  }
  std::string text = DumpJson(v);
  // 37 characters plus the three dots make 40, so the shortened text is no longer than the limit.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return kind == "null" ? kind : kind + " " + text;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits at commas and trims each part. Blank text gives an empty list, not one empty item, but
// empty parts between commas are kept: "a, ,b" gives "a", "" and "b", and "a," gives "a" and "".
std::vector<std::string> SplitList(std::string_view s) {
  std::vector<std::string> out;
  if (Trim(s).empty()) return out;
  size_t start = 0;
  while (true) {
    size_t comma = s.find(',', start);
    out.emplace_back(Trim(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

/// A number that also fits a float (every number field is a float or an int).
bool ReadNumber(const json& v, bool text, double& out) {
  if (v.is_number()) out = v.get<double>();
  else if (!(text && v.is_string() && ParseNumberText(v.get_ref<const std::string&>(), out))) return false;
  // A double can hold values a float cannot: 1e39 is finite but is refused here, so callers can
  // narrow the result to float without overflow.
  return std::isfinite(out) && std::fabs(out) <= std::numeric_limits<float>::max();
}

// Accepts a number by its value, not its spelling: 3.0 is taken as 3, while 3.5 is refused.
bool ReadInt(const json& v, bool text, int& out) {
  double d;
  if (!ReadNumber(v, text, d)) return false;
  // The range is tested while the value is still a double, because converting an out-of-range
  // double to int is undefined.
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(d);
  return true;
}

// Without text values only a JSON true or false counts. With them the strings "true", "1", "false"
// and "0" do too, in exactly this case; the JSON numbers 1 and 0 are refused either way.
bool ReadBool(const json& v, bool text, bool& out) {
  if (v.is_boolean()) {
    out = v.get<bool>();
    return true;
  }
  if (text && v.is_string()) {
    auto s = Trim(v.get_ref<const std::string&>());
    if (s == "true" || s == "1") { out = true; return true; }
    if (s == "false" || s == "0") { out = false; return true; }
  }
  return false;
}

/// A JSON array, or (text values) a comma-separated string turned into one.
bool ReadArray(const json& v, bool text, json& out) {
  if (v.is_array()) {
    out = v;
    return true;
  }
  if (text && v.is_string()) {
    out = json::array();
    // The parts stay strings, so whoever reads the elements must pass the same text flag on for
    // "1, 2" to become numbers.
    for (auto& part : SplitList(v.get_ref<const std::string&>())) out.push_back(part);
    return true;
  }
  return false;
}

// `out` needs room for maxCount floats. Places past the end of a shorter list keep what the caller
// put there, which is how callers supply defaults. A bad element can leave the first places
// already written, so callers read into a local array and copy it only on success.
bool ReadFloats(const json& v, bool text, size_t minCount, size_t maxCount, float* out) {
  json arr;
  if (!ReadArray(v, text, arr) || arr.size() < minCount || arr.size() > maxCount) return false;
  for (size_t i = 0; i < arr.size(); ++i) {
    double d;
    if (!ReadNumber(arr[i], text, d)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Fails unless the whole trimmed text is one finite number, so "12px" is refused. `out` may have
// been written even when the result is false.
bool ParseNumberText(std::string_view text, double& out) {
  text = Trim(text);
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  auto r = DoubleFromChars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

// Takes "#rrggbb" or "#rrggbbaa", 7 or 9 characters with the hash, and writes `out` only on
// success.
bool ParseHexColor(std::string_view text, Color& out) {
  text = Trim(text);
  if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) return false;
  float ch[4] = {1, 1, 1, 1};
  // i steps over digit pairs, with the hash shifting them by one. For "#ff8000", i = 0 reads "ff"
  // as 255 and gives 1, i = 2 reads "80" as 128 and gives about 0.502, i = 4 reads "00" and gives
  // 0; alpha stays 1.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

FieldAssigner::FieldAssigner(const json& fields, const FieldContext& context) : fields_(fields), context_(context) {}

// Returns the value given for a field, or nullptr when the data leaves it out, in which case the
// overloads keep the component's present value. The name is recorded before anything else, so that
// Apply knows the field exists even when it was not given.
const json* FieldAssigner::Take(const char* name) {
  names_.emplace_back(name);
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : &*it;
}

void FieldAssigner::Fail(const char* name, const std::string& what) {
  errors_.push_back("field '" + std::string(name) + "': " + what);
}

// Returns true when no error was collected. A false result does not undo anything: fields that
// read correctly before or after the bad one have been set. Names and errors are cleared first, so
// each call starts afresh.
bool FieldAssigner::Apply(Component& component) {
  names_.clear();
  errors_.clear();
  // Must come before the search for unknown keys, since the visit is what fills names_.
  ComponentRegistry::VisitFields(component, *this);
  if (!fields_.is_object()) {
    errors_.push_back("fields must be an object of name: value pairs, got " + Describe(fields_));
    return false;
  }
  // The enabled flag of Component can be set by an "enabled" key although the component does not
  // list it. If the component has a field of that name, the key belongs to the field and has
  // already been handled by the visit.
  bool hasEnabledField = std::find(names_.begin(), names_.end(), "enabled") != names_.end();
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(names_.begin(), names_.end(), key) != names_.end()) continue;
    if (key == "enabled" && !hasEnabledField) {
      bool b;
      if (ReadBool(*it, context_.textValues, b)) component.enabled = b;
      else Fail("enabled", "expected a bool, got " + Describe(*it));
      continue;
    }
    // names_ doubles as the list of candidates for the spelling suggestion.
    errors_.push_back("unknown field '" + key + "'" + DidYouMean(key, names_));
  }
  return errors_.empty();
}

void FieldAssigner::Field(const char* name, bool& v) {
  if (auto* j = Take(name))
    if (!ReadBool(*j, context_.textValues, v)) Fail(name, "expected a bool, got " + Describe(*j));
}

void FieldAssigner::Field(const char* name, int& v) {
  if (auto* j = Take(name))
    if (!ReadInt(*j, context_.textValues, v)) Fail(name, "expected a whole number, got " + Describe(*j));
}

void FieldAssigner::Field(const char* name, float& v) {
  if (auto* j = Take(name)) {
    double d;
    if (ReadNumber(*j, context_.textValues, d)) v = static_cast<float>(d);
    else Fail(name, "expected a number, got " + Describe(*j));
  }
}

// Takes strings only, with or without text values: the number 5 is refused rather than turned into
// "5". The text is kept as written, without trimming.
void FieldAssigner::Field(const char* name, std::string& v) {
  if (auto* j = Take(name)) {
    if (j->is_string()) v = j->get<std::string>();
    else Fail(name, "expected a string, got " + Describe(*j));
  }
}

void FieldAssigner::Field(const char* name, Vec2& v) {
  if (auto* j = Take(name)) {
    float f[2];
    if (ReadFloats(*j, context_.textValues, 2, 2, f)) v = {f[0], f[1]};
    else Fail(name, "expected [x, y], got " + Describe(*j));
  }
}

// Two numbers are enough: [3, 4] gives z = 0, from the initial values of the array.
void FieldAssigner::Field(const char* name, Vec3& v) {
  if (auto* j = Take(name)) {
    float f[3] = {0, 0, 0};
    if (ReadFloats(*j, context_.textValues, 2, 3, f)) v = {f[0], f[1], f[2]};
    else Fail(name, "expected [x, y, z], got " + Describe(*j));
  }
}

// Tries the hex form first, then a list of three or four numbers, where a missing alpha is 1. The
// list must be a real JSON array of numbers even when text values are allowed, so the string "1,
// 0, 0" is refused.
void FieldAssigner::Field(const char* name, Color& v) {
  auto* j = Take(name);
  if (!j) return;
  if (j->is_string() && ParseHexColor(j->get_ref<const std::string&>(), v)) return;
  float f[4] = {1, 1, 1, 1};
  if (j->is_array() && ReadFloats(*j, false, 3, 4, f)) {
    v = {f[0], f[1], f[2], f[3]};
    return;
  }
  Fail(name, "expected a colour [r, g, b, a] or \"#rrggbb\", got " + Describe(*j));
}

void FieldAssigner::Field(const char* name, std::vector<std::string>& v) {
  auto* j = Take(name);
  if (!j) return;
  json arr;
  if (ReadArray(*j, context_.textValues, arr) &&
      std::all_of(arr.begin(), arr.end(), [](const json& e) { return e.is_string(); })) {
    // Reached only after every element has proved to be a string, so a refused list leaves the old
    // contents in place.
    v.clear();
    for (auto& e : arr) v.push_back(e.get<std::string>());
  } else {
    Fail(name, "expected a list of strings, got " + Describe(*j));
  }
}

void FieldAssigner::Field(const char* name, std::vector<float>& v) {
  auto* j = Take(name);
  if (!j) return;
  json arr;
  std::vector<float> out;
  bool ok = ReadArray(*j, context_.textValues, arr);
  for (size_t i = 0; ok && i < arr.size(); ++i) {
    double d;
    ok = ReadNumber(arr[i], context_.textValues, d);
    out.push_back(static_cast<float>(d));
  }
  if (ok) v = std::move(out);
  else Fail(name, "expected a list of numbers, got " + Describe(*j));
}

void FieldAssigner::Field(const char* name, std::vector<int>& v) {
  auto* j = Take(name);
  if (!j) return;
  json arr;
  // Elements are gathered here and moved into the field only when all of them are whole numbers,
  // so one bad element leaves the field as it was.
  std::vector<int> out;
  bool ok = ReadArray(*j, context_.textValues, arr);
  for (size_t i = 0; ok && i < arr.size(); ++i) {
    int n = 0;
    ok = ReadInt(arr[i], context_.textValues, n);
    out.push_back(n);
  }
  if (ok) v = std::move(out);
  else Fail(name, "expected a list of whole numbers, got " + Describe(*j));
}

void FieldAssigner::FieldRef(const char* name, RefBase& r) {
  auto* j = Take(name);
  if (!j) return;
  // Null clears the link and needs no resolver, so it works even where links cannot be set.
  if (j->is_null()) {
    r.SetObject(nullptr);
    return;
  }
  std::string error;
  if (!context_.resolveLink) Fail(name, "links cannot be set here");
  else if (!context_.resolveLink(*j, r, error)) Fail(name, error);
}

// A link list is filled completely or left empty. It is resized first so that the resolver has an
// element to write to for each item; the first failure reports its position, counted from 1, and
// empties the list. When the value is not a list or there is no resolver, the list is not touched.
void FieldAssigner::FieldRefList(const char* name, RefListBase& list) {
  auto* j = Take(name);
  if (!j) return;
  json arr;
  if (!ReadArray(*j, context_.textValues, arr)) {
    Fail(name, "expected a list of links, got " + Describe(*j));
    return;
  }
  if (!context_.resolveLink) {
    Fail(name, "links cannot be set here");
    return;
  }
  list.Resize(arr.size());
  for (size_t i = 0; i < arr.size(); ++i) {
    std::string error;
    if (!context_.resolveLink(arr[i], list.At(i), error)) {
      Fail(name, "item " + std::to_string(i + 1) + ": " + error);
      list.Resize(0);
      return;
    }
  }
}

// Sets one handle from a name and reports its own failures; the result tells FieldAssetList
// whether to go on.
bool FieldAssigner::AssignAsset(const char* name, AssetHandle& a, const json& v) {
  if (!v.is_string()) {
    Fail(name, std::string("expected a ") + a.Kind() + " name, got " + Describe(v));
    return false;
  }
  const std::string& key = v.get_ref<const std::string&>();
  // An empty name means no asset: the key is cleared and nothing is resolved.
  if (key.empty()) {
    a.key.clear();
    return true;
  }
  // Templates are looked up through the context first, which allows a suggestion from the known
  // names. An unknown template leaves the old key, and a known one still goes through Resolve
  // below.
  if (std::string_view(a.Kind()) == "template" && context_.hasTemplate && !context_.hasTemplate(key)) {
    std::vector<std::string> names = context_.templateNames ? context_.templateNames() : std::vector<std::string>{};
    Fail(name, "unknown template '" + key + "'" + DidYouMean(key, names));
    return false;
  }
  // Resolve takes no name, so the key has to be set before the call; it stays set if Resolve
  // fails.
  a.key = key;
  std::string error;
  if (!a.Resolve(error)) {
    Fail(name, std::string(a.Kind()) + " '" + key + "': " + (error.empty() ? "not found" : error));
    return false;
  }
  return true;
}

void FieldAssigner::FieldAsset(const char* name, AssetHandle& a) {
  if (auto* j = Take(name)) AssignAsset(name, a, *j);
}

// The handles exist already and their number is fixed, so the data must give exactly as many
// names. Assignment stops at the first bad one, and handles before it keep their new values.
void FieldAssigner::FieldAssetList(const char* name, std::vector<AssetHandle*>& list) {
  auto* j = Take(name);
  if (!j) return;
  json arr;
  if (!ReadArray(*j, context_.textValues, arr) || arr.size() != list.size()) {
    Fail(name, "expected a list of " + std::to_string(list.size()) + " asset names, got " + Describe(*j));
    return;
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (!AssignAsset(name, *list[i], arr[i])) return;
}

namespace {
// Visitor that notes the names it is shown and leaves the values alone. A field kind added to
// FieldVisitorBase needs an override here as well as in FieldAssigner.
class NameCollector final : public FieldVisitorBase {
 public:
  std::vector<std::string> names;
  void Field(const char* n, bool&) override { names.emplace_back(n); }
  void Field(const char* n, int&) override { names.emplace_back(n); }
  void Field(const char* n, float&) override { names.emplace_back(n); }
  void Field(const char* n, std::string&) override { names.emplace_back(n); }
  void Field(const char* n, Vec2&) override { names.emplace_back(n); }
  void Field(const char* n, Vec3&) override { names.emplace_back(n); }
  void Field(const char* n, Color&) override { names.emplace_back(n); }
  void Field(const char* n, std::vector<std::string>&) override { names.emplace_back(n); }
  void Field(const char* n, std::vector<float>&) override { names.emplace_back(n); }
  void Field(const char* n, std::vector<int>&) override { names.emplace_back(n); }
  void FieldRef(const char* n, RefBase&) override { names.emplace_back(n); }
  void FieldRefList(const char* n, RefListBase&) override { names.emplace_back(n); }
  void FieldAsset(const char* n, AssetHandle&) override { names.emplace_back(n); }
  void FieldAssetList(const char* n, std::vector<AssetHandle*>&) override { names.emplace_back(n); }
};
}  // namespace

// Lists the names in the order of the visit. It needs a live component, because the field list is
// reached only by visiting one.
std::vector<std::string> FieldNamesOf(Component& component) {
  NameCollector c;
  ComponentRegistry::VisitFields(component, c);
  return c.names;
}

}  // namespace engine
