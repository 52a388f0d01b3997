#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "sqlkit/tree/value.hpp"

namespace sqlkit {

class Expr;
class NodeClass;

// One constructor argument of a node: Arena::make(exp::Column, {{key::this_, ident}, ...}).
// It lends its value to the call and lives in the call's initializer list only.
struct InitArg {
  ArgKey key;
  ValueRef value;
};

namespace detail {
// A constructor argument as the node constructor rewrites it internally.
struct KeyedData {
  ArgKey key;
  ValueData value;
};
}  // namespace detail

// One constructor argument in a list built step by step (a vector handed to Arena::make): its
// value is a Value, so that it stays sound however long the list lives.
struct KeyedValue {
  ArgKey key;
  Value value;
};

// Owns the nodes of one or more trees. Memory is handed out by bumping a pointer through large
// blocks and released all at once when the arena dies; nodes are never freed one by one. An arena
// is not thread-safe: one thread builds a tree at a time; finished trees may be read from many.
class Arena : public std::enable_shared_from_this<Arena> {
 public:
  static constexpr size_t kFirstBlockSize = 16 * 1024;

  Arena() = default;
  explicit Arena(size_t first_block_size) : next_block_size_(first_block_size) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  static std::shared_ptr<Arena> create() { return std::make_shared<Arena>(); }

  void* allocate(size_t size, size_t align = alignof(std::max_align_t)) {
    size_t offset = (reinterpret_cast<uintptr_t>(cursor_) + align - 1) & ~(uintptr_t(align) - 1);
    char* p = reinterpret_cast<char*>(offset);
    if (cursor_ != nullptr && p + size <= end_) {
      cursor_ = p + size;
      bytes_used_ += size;
      return p;
    }
    return allocate_slow(size, align);
  }

  // Constructs a T in the arena; its destructor runs when the arena dies (if it has one).
  template <class T, class... A>
  T* create(A&&... args) {
    void* p = allocate(sizeof(T), alignof(T));
    T* object = new (p) T(std::forward<A>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>) {
      add_cleanup(object, [](void* o) { static_cast<T*>(o)->~T(); });
    }
    return object;
  }

  // A copy of `text` in the arena (not NUL-terminated).
  std::string_view store(std::string_view text) {
    if (text.empty()) return {};
    auto* p = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
  }

  // A new node of class `cls` with `args` set in order, as the reference's constructor: keys given
  // a null value keep their place, children get their parent, and class hooks run (a TimeUnit's
  // unit becomes a Var, DateTrunc's unit a string).
  Expr* make(const NodeClass* cls, std::initializer_list<InitArg> args = {});
  Expr* make(const NodeClass* cls, std::span<const KeyedValue> args);

  // Bytes handed out so far (for measurements).
  size_t bytes_used() const { return bytes_used_; }
  size_t bytes_reserved() const { return bytes_reserved_; }

 private:
  struct Block;
  struct Cleanup {
    void* object;
    void (*destroy)(void*);
    Cleanup* next;
  };

  void* allocate_slow(size_t size, size_t align);
  // make() for the classes whose constructors rewrite their arguments.
  template <class Init>
  Expr* make_hooked(const NodeClass* cls, std::span<const Init> args);
  void add_cleanup(void* object, void (*destroy)(void*));

  char* cursor_ = nullptr;
  char* end_ = nullptr;
  Block* blocks_ = nullptr;
  Cleanup* cleanups_ = nullptr;
  size_t next_block_size_ = kFirstBlockSize;
  size_t bytes_used_ = 0;
  size_t bytes_reserved_ = 0;
};

}  // namespace sqlkit
