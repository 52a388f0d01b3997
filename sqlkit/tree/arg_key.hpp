#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sqlkit {

namespace detail {
enum BuiltinArgKeyId : uint16_t {
#define SQLKIT_ARG_KEY(ident, name) kArgKey_##ident,
#include "sqlkit/nodes/arg_keys.def"
#undef SQLKIT_ARG_KEY
  kBuiltinArgKeyCount
};
inline constexpr std::string_view kBuiltinArgKeyNames[kBuiltinArgKeyCount] = {
#define SQLKIT_ARG_KEY(ident, name) name,
#include "sqlkit/nodes/arg_keys.def"
#undef SQLKIT_ARG_KEY
};
}  // namespace detail

// An interned argument name ("this", "expressions", "from_", ...). Nodes store the small id rather
// than a string; the built-in names have fixed ids (`key::this_`), others are interned on first
// use.
class ArgKey {
 public:
  constexpr ArgKey() = default;
  constexpr explicit ArgKey(uint16_t id) : id_(id) {}
  // Interns `name` (thread-safe; a hash lookup, so hot paths use the `key::` constants). Explicit,
  // so that no text becomes a key unseen.
  explicit ArgKey(std::string_view name);
  explicit ArgKey(const std::string& name) : ArgKey(std::string_view(name)) {}
  // A literal naming a built-in key, resolved when compiling: a misspelt name does not compile.
  // A grammar's own key is interned from its text (ArgKey::intern).
  consteval ArgKey(const char* literal)  // NOLINT(google-explicit-constructor)
      : id_(builtin_id_of(literal)) {}
  static ArgKey intern(std::string_view name) { return ArgKey(name); }

  // The key of a node that hangs under no parent.
  static constexpr ArgKey none() { return ArgKey(); }

  constexpr uint16_t id() const { return id_; }
  constexpr bool is_none() const { return id_ == kNoneId; }
  explicit constexpr operator bool() const { return !is_none(); }
  // The name as written in the reference ("from_"); empty for none(). Dumps ask it of every
  // argument, so the built-in names need no call.
  std::string_view name() const {
    return id_ < detail::kBuiltinArgKeyCount ? detail::kBuiltinArgKeyNames[id_] : runtime_name();
  }

  friend constexpr bool operator==(ArgKey a, ArgKey b) = default;

 private:
  std::string_view runtime_name() const;
  static consteval uint16_t builtin_id_of(std::string_view name) {
    for (uint16_t i = 0; i < detail::kBuiltinArgKeyCount; ++i) {
      if (detail::kBuiltinArgKeyNames[i] == name) return i;
    }
    throw "no built-in argument key has this name: use ArgKey::intern";
  }

  static constexpr uint16_t kNoneId = 0xFFFF;
  uint16_t id_ = kNoneId;
};

// Looks a name up without interning it; none() when no node can hold it.
ArgKey find_arg_key(std::string_view name);

// Built-in keys; a name that is a C++ keyword gets a trailing underscore (`key::this_`).
namespace key {
#define SQLKIT_ARG_KEY(ident, name) inline constexpr ArgKey ident{detail::kArgKey_##ident};
#include "sqlkit/nodes/arg_keys.def"
#undef SQLKIT_ARG_KEY
}  // namespace key

}  // namespace sqlkit

template <>
struct std::hash<sqlkit::ArgKey> {
  size_t operator()(sqlkit::ArgKey k) const noexcept { return k.id(); }
};
