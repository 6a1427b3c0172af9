/*
 * Keeps one record per component type, found by registered name or by C++ type. types_ owns the
 * records on the heap, so the raw pointers in the lookup maps stay valid while it grows. Lookups
 * from a Component& use its dynamic type and so reach the concrete class.
 */
#include "engine/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Entity.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry r;
  return r;
}

void ComponentRegistry::Add(ComponentType t) {
  auto it = byType_.find(t.type);
  if (it != byType_.end()) return;  // registering twice is harmless
  auto p = std::make_unique<ComponentType>(std::move(t));
  // Both maps are filled before the move below, which leaves p null.
  byName_[p->name] = p.get();
  byType_[p->type] = p.get();
  types_.push_back(std::move(p));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
  if (auto known = byTypeInfo_.find(&type); known != byTypeInfo_.end()) return known->second;
  auto it = byType_.find(std::type_index(type));
  if (it == byType_.end()) return nullptr;  // not remembered: it may be registered later
  byTypeInfo_.emplace(&type, it->second);
  return it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& t : types_) out.push_back(t->name);
  return out;
}

void ComponentRegistry::VisitFields(Component& c, FieldVisitor& v) {
  if (auto* t = Instance().Find(typeid(c))) t->visit(c, v);
}

std::string DemangledName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : t.name();
  // The demangler allocates its result with malloc, hence free; on failure d is null and free does
  // nothing.
  std::free(d);
  // Drop namespaces: messages read better with the bare class name.
  auto pos = out.rfind("::");
  // "engine::Collider" becomes "Collider". A template name stays whole, because its last "::" may
  // sit inside the arguments: "a::Box<b::Item>" would be cut to "Item>".
  if (pos != std::string::npos && out.find('<') == std::string::npos) out = out.substr(pos + 2);
  return out;
}

std::string Component::TypeName() const {
  if (auto* t = ComponentRegistry::Instance().Find(typeid(*this))) return t->name;
  return DemangledName(typeid(*this));
}

}  // namespace engine
