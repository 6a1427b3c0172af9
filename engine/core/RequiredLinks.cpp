/*
 * Finds a component's unset required fields by running a visitor over its registered field list.
 * Each field callback records whether that field is empty, and the mark callback that follows
 * reads the record and clears it, so the result depends on marks arriving straight after their
 * field.
 */
#include "engine/core/RequiredLinks.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {
namespace {

// Remembers whether the field just visited is empty; a REQUIRED mark that
// follows it turns that into a missing link.
class RequiredLinkFinder final : public FieldVisitorBase {
 public:
  std::vector<std::string> missing;

  void FieldRef(const char*, RefBase& r) override { lastEmpty_ = r.GetObject() == nullptr; }
  void FieldRefList(const char*, RefListBase& list) override {
    lastEmpty_ = list.Size() == 0;
    // One empty entry is enough: a list of A, null, B ends up true, because later filled entries
    // can't clear it.
    for (size_t i = 0; i < list.Size(); ++i) lastEmpty_ |= list.At(i).GetObject() == nullptr;
  }
  void FieldAsset(const char*, AssetHandle& a) override { lastEmpty_ = a.empty(); }
  void Field(const char*, std::string& v) override { lastEmpty_ = v.empty(); }
  // Values of other kinds are never empty.
  void Field(const char*, bool&) override { lastEmpty_ = false; }
  void Field(const char*, int&) override { lastEmpty_ = false; }
  void Field(const char*, float&) override { lastEmpty_ = false; }
  void Field(const char*, Vec2&) override { lastEmpty_ = false; }
  void Field(const char*, Vec3&) override { lastEmpty_ = false; }
  void Field(const char*, Color&) override { lastEmpty_ = false; }
  // Plain value lists count as filled even with no elements, unlike link lists.
  void Field(const char*, std::vector<std::string>&) override { lastEmpty_ = false; }
  void Field(const char*, std::vector<float>&) override { lastEmpty_ = false; }
  void Field(const char*, std::vector<int>&) override { lastEmpty_ = false; }
  void Mark(const char* name, FieldMark mark) override {
    if (mark == FieldMark::Required && lastEmpty_) missing.emplace_back(name);
    // Any mark clears the record, so a second mark on the same field can't report it twice.
    lastEmpty_ = false;
  }

 private:
  bool lastEmpty_ = false;
};

}  // namespace

std::vector<std::string> MissingRequiredLinks(Component& component) {
  RequiredLinkFinder finder;
  ComponentRegistry::VisitFields(component, finder);
  return std::move(finder.missing);
}

}  // namespace engine
