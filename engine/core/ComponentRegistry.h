#pragma once
// Registry of component types by name: how to create, copy and visit each one.
// Every component that appears in data (templates, maps) is registered once at
// start-up by its module's registration function.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::function<void(Component&, FieldVisitor&)> visit;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class T>
  void Register(std::string name) {
    ComponentType t;
    t.name = std::move(name);
    t.type = std::type_index(typeid(T));
    t.create = [] { return std::unique_ptr<Component>(new T()); };
    t.clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
    if constexpr (HasFields<T>) {
      t.visit = [](Component& c, FieldVisitor& v) { static_cast<T&>(c).Fields(v); };
    } else {
      t.visit = [](Component&, FieldVisitor&) {};
    }
    Add(std::move(t));
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(const std::type_info& type) const;
  std::vector<std::string> Names() const;

  /// Visits the designer fields of any registered component (no-op otherwise).
  static void VisitFields(Component& c, FieldVisitor& v);

 private:
  void Add(ComponentType t);
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string, ComponentType*> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
