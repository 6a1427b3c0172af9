// Copying a component's designer fields through its `Fields` list: a first
// visit reads the original's values in list order, a second writes them onto the
// fresh copy in the same order.
#include "engine/core/ComponentRegistry.h"

#include <cassert>
#include <cstring>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// One field's value as read from the source: assets as their key, links as
// their target. Values are copied, not pointed at, because enum fields are
// visited through a local int.
using FieldValue = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, std::vector<std::string>,
                                std::vector<float>, std::vector<int>, Object*, std::vector<Object*>>;

struct Slot {
  const char* name;
  FieldValue value;
};

// Pass 1: read every field of the source in list order.
class Reader final : public FieldVisitor {
 public:
  std::vector<Slot> slots;

  void Field(const char* n, bool& v) override { slots.push_back({n, v}); }
  void Field(const char* n, int& v) override { slots.push_back({n, v}); }
  void Field(const char* n, float& v) override { slots.push_back({n, v}); }
  void Field(const char* n, std::string& v) override { slots.push_back({n, v}); }
  void Field(const char* n, Vec2& v) override { slots.push_back({n, v}); }
  void Field(const char* n, Vec3& v) override { slots.push_back({n, v}); }
  void Field(const char* n, Color& v) override { slots.push_back({n, v}); }
  void Field(const char* n, std::vector<std::string>& v) override { slots.push_back({n, v}); }
  void Field(const char* n, std::vector<float>& v) override { slots.push_back({n, v}); }
  void Field(const char* n, std::vector<int>& v) override { slots.push_back({n, v}); }
  void FieldRef(const char* n, RefBase& r) override { slots.push_back({n, r.GetObject()}); }
  void FieldRefList(const char* n, RefListBase& l) override {
    std::vector<Object*> targets(l.Size());
    for (size_t i = 0; i < l.Size(); ++i) targets[i] = l.At(i).GetObject();
    slots.push_back({n, std::move(targets)});
  }
  void FieldAsset(const char* n, AssetHandle& a) override { slots.push_back({n, a.key}); }
  void FieldAssetList(const char* n, std::vector<AssetHandle*>& list) override {
    std::vector<std::string> keys;
    for (AssetHandle* a : list) keys.push_back(a ? a->key : std::string());
    slots.push_back({n, std::move(keys)});
  }
};

// Pass 2: write the same fields, in the same order, onto the destination.
class Writer final : public FieldVisitor {
 public:
  explicit Writer(const std::vector<Slot>& s) : slots_(s) {}
  bool mismatch = false;

  void Field(const char* n, bool& v) override { Take(n, v); }
  void Field(const char* n, int& v) override { Take(n, v); }
  void Field(const char* n, float& v) override { Take(n, v); }
  void Field(const char* n, std::string& v) override { Take(n, v); }
  void Field(const char* n, Vec2& v) override { Take(n, v); }
  void Field(const char* n, Vec3& v) override { Take(n, v); }
  void Field(const char* n, Color& v) override { Take(n, v); }
  void Field(const char* n, std::vector<std::string>& v) override { Take(n, v); }
  void Field(const char* n, std::vector<float>& v) override { Take(n, v); }
  void Field(const char* n, std::vector<int>& v) override { Take(n, v); }
  void FieldRef(const char* n, RefBase& r) override {
    if (const Slot* s = Next(n)) {
      if (auto* o = std::get_if<Object*>(&s->value)) r.SetObject(*o);
      else mismatch = true;
    }
  }
  void FieldRefList(const char* n, RefListBase& l) override {
    if (const Slot* s = Next(n)) {
      auto* targets = std::get_if<std::vector<Object*>>(&s->value);
      if (!targets) {
        mismatch = true;
        return;
      }
      l.Resize(targets->size());
      for (size_t i = 0; i < targets->size(); ++i) l.At(i).SetObject((*targets)[i]);
    }
  }
  void FieldAsset(const char* n, AssetHandle& a) override {
    if (const Slot* s = Next(n)) {
      if (auto* key = std::get_if<std::string>(&s->value)) a.key = *key;
      else mismatch = true;
    }
  }
  void FieldAssetList(const char* n, std::vector<AssetHandle*>& list) override {
    if (const Slot* s = Next(n)) {
      auto* keys = std::get_if<std::vector<std::string>>(&s->value);
      if (!keys || keys->size() != list.size()) {
        mismatch = true;
        return;
      }
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->key = (*keys)[i];
    }
  }

 private:
  const Slot* Next(const char* n) {
    // Both visits usually pass the same literal: equal pointers need no compare.
    if (index_ >= slots_.size() || (slots_[index_].name != n && std::strcmp(slots_[index_].name, n) != 0)) {
      mismatch = true;
      return nullptr;
    }
    return &slots_[index_++];
  }
  template <class T>
  void Take(const char* n, T& v) {
    if (const Slot* s = Next(n)) {
      if (auto* value = std::get_if<T>(&s->value)) v = *value;
      else mismatch = true;
    }
  }
  const std::vector<Slot>& slots_;
  size_t index_ = 0;
};

}  // namespace

void CopyDesignerFields(Component& from, Component& to) {
  assert(typeid(from) == typeid(to));
  Reader reader;
  reader.slots.reserve(16);
  ComponentRegistry::VisitFields(from, reader);
  Writer writer(reader.slots);
  ComponentRegistry::VisitFields(to, writer);
  // A field list that depends on the object's state would pair fields wrongly;
  // say so rather than copy garbage silently.
  if (writer.mismatch)
    Log::Errorf("copying {}: its field list differs between two objects of the type", from.TypeName());
}

}  // namespace engine
