#pragma once
// Small fixed-size containers keyed by TokenType, for the parser's class tables: membership and
// lookup are one index into an array.
#include <array>
#include <bitset>
#include <initializer_list>

#include "sqlkit/tokens/token_type.hpp"

namespace sqlkit {

class TokenSet {
 public:
  TokenSet() = default;
  TokenSet(std::initializer_list<TokenType> types) {
    for (TokenType type : types) insert(type);
  }
  TokenSet(std::initializer_list<TokenSet> sets) {
    for (const TokenSet& set : sets) bits_ |= set.bits_;
  }

  bool contains(TokenType type) const { return bits_[index(type)]; }
  void insert(TokenType type) { bits_.set(index(type)); }
  void erase(TokenType type) { bits_.reset(index(type)); }
  bool empty() const { return bits_.none(); }

  TokenSet& operator|=(const TokenSet& other) {
    bits_ |= other.bits_;
    return *this;
  }
  TokenSet& operator-=(const TokenSet& other) {
    bits_ &= ~other.bits_;
    return *this;
  }
  friend TokenSet operator|(TokenSet a, const TokenSet& b) { return a |= b; }
  friend TokenSet operator-(TokenSet a, const TokenSet& b) { return a -= b; }
  friend bool operator==(const TokenSet&, const TokenSet&) = default;

 private:
  static size_t index(TokenType type) { return static_cast<size_t>(type); }
  std::bitset<kTokenTypeCount> bits_;
};

// A map from TokenType to V. `keys()` is the set of token types present, so a present entry may
// hold a null value (the reference's COLUMN_OPERATORS maps DOT to None).
template <typename V>
class TokenMap {
 public:
  TokenMap() : values_{} {}
  TokenMap(std::initializer_list<std::pair<TokenType, V>> entries) : values_{} {
    for (const auto& [type, value] : entries) set(type, value);
  }

  bool contains(TokenType type) const { return keys_.contains(type); }
  // The value under `type`, or a default V when absent.
  const V& get(TokenType type) const { return values_[static_cast<size_t>(type)]; }
  const V& operator[](TokenType type) const { return get(type); }
  void set(TokenType type, V value) {
    keys_.insert(type);
    values_[static_cast<size_t>(type)] = value;
  }
  void erase(TokenType type) {
    keys_.erase(type);
    values_[static_cast<size_t>(type)] = V{};
  }
  const TokenSet& keys() const { return keys_; }

 private:
  std::array<V, kTokenTypeCount> values_;
  TokenSet keys_;
};

}  // namespace sqlkit
