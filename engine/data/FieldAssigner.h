#pragma once
// FieldAssigner: a field visitor that writes designer values from a JSON object
// ({"fieldName": value, ...}) into a component, checking every value's type.
// Templates use it directly; maps turn their object properties into the same
// JSON form first, so both formats share one set of rules.
//
// Value forms: bool; number (int fields take whole numbers only); string;
// Vec2 [x, y]; Vec3 [x, y, z] or [x, y]; Color [r, g, b(, a)] in 0..1 or
// "#rrggbb" / "#rrggbbaa"; lists as arrays; links and link lists through the
// context's resolver; asset handles and template names as their key string.
// With `textValues` set (untyped map properties) strings are also parsed into
// the field's type: "3", "true", "1.5,2", "a,b,c", "12,14" (link ids).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

struct FieldContext {
  /// Points `ref` at what `value` names; false with `error` set when it cannot.
  std::function<bool(const nlohmann::json& value, RefBase& ref, std::string& error)> resolveLink;
  /// Known template names, for template (Prefab) fields; empty = accept any.
  std::function<bool(const std::string& name)> hasTemplate;
  std::function<std::vector<std::string>()> templateNames;
  bool textValues = false;
};

class FieldAssigner final : public FieldVisitor {
 public:
  FieldAssigner(const nlohmann::json& fields, const FieldContext& context);

  /// Visits the component's fields, assigns the given values, and reports
  /// names that match no field (with the close names that exist). The key
  /// "enabled" sets Component::enabled unless the component has such a field.
  /// Returns false when anything was wrong; the messages are in errors().
  bool Apply(Component& component);

  const std::vector<std::string>& errors() const { return errors_; }
  /// Field names the last Apply saw, in declaration order.
  const std::vector<std::string>& fieldNames() const { return names_; }

  void Field(const char* name, bool& v) override;
  void Field(const char* name, int& v) override;
  void Field(const char* name, float& v) override;
  void Field(const char* name, std::string& v) override;
  void Field(const char* name, Vec2& v) override;
  void Field(const char* name, Vec3& v) override;
  void Field(const char* name, Color& v) override;
  void Field(const char* name, std::vector<std::string>& v) override;
  void Field(const char* name, std::vector<float>& v) override;
  void Field(const char* name, std::vector<int>& v) override;
  void FieldRef(const char* name, RefBase& r) override;
  void FieldRefList(const char* name, RefListBase& list) override;
  void FieldAsset(const char* name, AssetHandle& a) override;
  void FieldAssetList(const char* name, std::vector<AssetHandle*>& list) override;

 private:
  const nlohmann::json* Take(const char* name);
  void Fail(const char* name, const std::string& what);
  bool AssignAsset(const char* name, AssetHandle& a, const nlohmann::json& v);

  const nlohmann::json& fields_;
  const FieldContext& context_;
  std::vector<std::string> names_;
  std::vector<std::string> errors_;
};

/// Field names of a component, in declaration order.
std::vector<std::string> FieldNamesOf(Component& component);

/// Parses a finite decimal number; blanks around it and a leading '+' are allowed
/// (the text form of numbers in fields and map properties).
bool ParseNumberText(std::string_view text, double& out);

/// Parses "#rrggbb" or "#rrggbbaa" (template and text form).
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace engine
