#pragma once

// What the tree code derives from a class's ancestry: its MRO, its SQL names and which of the
// reference's property overrides (name, output_name, ...) it inherits.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "sqlkit/tree/node_class.hpp"

namespace sqlkit::detail {

enum class NameRule : uint8_t {
  Default,
  Star,
  Placeholder,
  Null,
  ExpressionName,
  Anonymous,
  ThisName,
  Table
};
enum class OutputNameRule : uint8_t {
  Default,
  Name,
  Alias,
  Bracket,
  ParenThisName,
  JSONExtract,
  ExpressionOutputName,
  JSONPath,
};
enum class AliasOrNameRule : uint8_t { Default, ThisAliasOrName };
enum class IsStarRule : uint8_t {
  Default,
  ExpressionIsStar,
  SetOperation,
  AnyExpression,
  ThisIsStar
};
enum class UnnestRule : uint8_t { Paren, Subquery };
enum class InitHook : uint8_t { None, TimeUnit, DateTrunc };

// The built-in function classes that a name can call (every Func but Func, AggFunc and
// Anonymous), in the order of their names.
std::span<const NodeClass* const> builtin_functions();

struct ClassInfo {
  // Views of storage the registry keeps for the process.
  std::span<const NodeClass* const> mro;
  std::span<const std::string_view> sql_names;
  NameRule name = NameRule::Default;
  OutputNameRule output_name = OutputNameRule::Default;
  AliasOrNameRule alias_or_name = AliasOrNameRule::Default;
  IsStarRule is_star = IsStarRule::Default;
  UnnestRule unnest = UnnestRule::Paren;
  InitHook init = InitHook::None;
  NodeRenderer renderer = nullptr;
};

// Every built-in class's info, derived at compile time, and the derivation of the property
// overrides for a class registered at run time, from its MRO.
extern const std::array<ClassInfo, kBuiltinClassCount> kBuiltinInfos;
void derive_rules(ClassInfo& info);

// The flags a class derives rather than sets: from its rules and its argument types.
constexpr uint16_t derived_flags(const ClassInfo& rules, std::span<const ArgType> arg_types) {
  uint16_t flags = rules.init != InitHook::None ? kFlagInitHook : 0;
  for (const ArgType& type : arg_types) {
    if (type.required) return flags | kFlagRequiredArgs;
  }
  return flags;
}

}  // namespace sqlkit::detail
