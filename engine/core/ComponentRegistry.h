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

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  /// A fresh component with the designer fields of the given one (it is only read).
  std::function<std::unique_ptr<Component>(Component&)> clone;
  std::function<void(Component&, FieldVisitor&)> visit;
  /// For behaviours: the frame hooks the class overrides (Behaviour::HooksOf).
  unsigned hooks = Behaviour::ALL_HOOKS;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

/// Content loaded from data that is not a designer field (a tile layer's cells)
/// and must go with a copy: `void CopyLoadedContent(const T& from)`.
template <class T>
concept HasLoadedContent = requires(T& t, const T& o) { t.CopyLoadedContent(o); };

/// Copies the designer fields of `from` onto `to` (defined in FieldCopy.cpp).
void CopyDesignerFields(Component& from, Component& to);

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class T>
  void Register(std::string name) {
    ComponentType t;
    t.name = std::move(name);
    t.type = std::type_index(typeid(T));
    if constexpr (std::is_base_of_v<Behaviour, T>) t.hooks = Behaviour::HooksOf<T>();
    t.create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (HasFields<T>) {
      t.visit = [](Component& c, FieldVisitor& v) { static_cast<T&>(c).Fields(v); };
    } else {
      t.visit = [](Component&, FieldVisitor&) {};
    }
    // A copy is a fresh component (every private field at its default) that
    // takes the designer fields of the original through its `Fields` list.
    t.clone = [](Component& c) {
      // Held as a Component at once, so a type whose destructor needs complete
      // field types is destroyed through its own vtable, not inlined here.
      std::unique_ptr<Component> copy(new T());
      copy->enabled = c.enabled;
      CopyDesignerFields(c, *copy);
      if constexpr (HasLoadedContent<T>) static_cast<T&>(*copy).CopyLoadedContent(static_cast<const T&>(c));
      return copy;
    };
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
  // Found types by the address of their type_info (hashing a type_index hashes
  // the type's name, and copies ask several times per component).
  mutable std::unordered_map<const std::type_info*, const ComponentType*> byTypeInfo_;
};

}  // namespace engine
