#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sqlkit {

// The reference's token types, same names and order, then NONE: the type a grammar gives a
// keyword it maps to "no token type", which no parser rule matches. NULL is spelled NULL_
// because NULL is a macro; its name is still "NULL".
enum class TokenType : uint16_t {
#define SQLKIT_TOKEN_TYPE(enumerator, name) enumerator,
#include "sqlkit/tokens/token_type.def"
#undef SQLKIT_TOKEN_TYPE
  NONE,
};

inline constexpr size_t kTokenTypeCount = static_cast<size_t>(TokenType::NONE) + 1;

// The member name, e.g. "VAR"; "NONE" for TokenType::NONE.
std::string_view to_string(TokenType type);

// The member whose name is `name` (exact), or nullopt.
std::optional<TokenType> token_type_from_name(std::string_view name);

}  // namespace sqlkit
