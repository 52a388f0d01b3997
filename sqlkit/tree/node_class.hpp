#pragma once

// Node classes: the reference's expression classes as data. Built-in classes come from the
// X-macro tables in sqlkit/nodes/*.def; each entry is
//
//   SQLKIT_NODE(Ident, "ClassName")      the C++ constant name and the class name
//     SQLKIT_BASE(Ident)                 direct bases, in declaration order
//     SQLKIT_ARG(key_ident, required)    arg_types, in order
//     SQLKIT_SQL_NAME("NAME")            a function's declared SQL names (first is the main one)
//     SQLKIT_FLAG(var_len_args)          class-level flags (see NodeClass)
//   SQLKIT_END(Ident)
//
// and every base is declared before the classes deriving from it. all.def lists the tables, each
// after SQLKIT_MODULE("sqlglot.expressions.<group>"), the module its classes report. Grammars add
// classes at run time with register_node_class().

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tree/arg_key.hpp"

namespace sqlkit {

class Arena;
class Expr;

// Renders a node as SQL in a dialect ("" for none): a class's own text generation, which
// Expr::sql uses in place of the generator, as a node class overriding the reference's `sql`.
using NodeRenderer = std::string (*)(const Expr& node, std::string_view dialect);

struct ArgType {
  ArgKey key;
  bool required = false;
};

// The flags a class body can set; a class inherits them from its first base unless it sets them.
enum NodeClassFlag : uint16_t {
  kFlagVarLenArgs = 1 << 0,   // is_var_len_args: the last argument takes the rest
  kFlagHashRawArgs = 1 << 1,  // _hash_raw_args: texts compare case-sensitively
  kFlagSubquery = 1 << 2,     // is_subquery
  kFlagCast = 1 << 3,         // is_cast
  kFlagDataType = 1 << 4,     // is_data_type
  kFlagPrimitive = 1 << 5,    // is_primitive
  // Derived, not set by a class body: the constructor rewrites its arguments (a hook of the
  // class or of an ancestor), which node creation asks of every node.
  kFlagInitHook = 1 << 6,
  // Derived: some argument is required, which validation checks on every new node.
  kFlagRequiredArgs = 1 << 7,
};

namespace detail {
struct ClassInfo;
inline constexpr uint32_t kMaxClasses = 1 << 14;
}  // namespace detail

class NodeClass {
 public:
  // Layout is public only so that the built-in table can be constant-initialised.
  struct Layout {
    std::string_view name;
    std::string_view key;
    const NodeClass* const* bases;
    const ArgType* arg_types;
    const std::string_view* sql_names;
    std::string_view module;
    const uint64_t* ancestors;  // bit per class id: this class and all its ancestors
    uint32_t id;
    uint16_t base_count;
    uint16_t arg_count;
    uint16_t sql_name_count;
    uint16_t ancestor_words;
    uint16_t flags;
    const detail::ClassInfo* info;  // filled in before the class is published
  };
  constexpr explicit NodeClass(const Layout& layout) : l_(layout) {}
  NodeClass(const NodeClass&) = delete;
  NodeClass& operator=(const NodeClass&) = delete;

  // The class name as the reference spells it ("Select", "EQ", "_DdlStatement").
  std::string_view name() const { return l_.name; }
  // The lower-cased name (the reference's `key`).
  std::string_view key() const { return l_.key; }
  // The module the class is defined in ("sqlglot.expressions.query" for Select).
  std::string_view module() const { return l_.module; }
  // How Python prints the class: "<class 'sqlglot.expressions.functions.Cast'>".
  std::string python_repr() const;
  uint32_t id() const { return l_.id; }
  std::span<const NodeClass* const> bases() const { return {l_.bases, l_.base_count}; }
  std::span<const ArgType> arg_types() const { return {l_.arg_types, l_.arg_count}; }
  bool has_arg_type(ArgKey key) const;
  bool is_required(ArgKey key) const;

  // issubclass(this, other): O(1).
  bool is_subclass_of(const NodeClass* other) const {
    uint32_t word = other->l_.id >> 6;
    return word < l_.ancestor_words && ((l_.ancestors[word] >> (other->l_.id & 63)) & 1) != 0;
  }
  // The linearised ancestors, this class first (Python's __mro__).
  std::span<const NodeClass* const> mro() const;

  bool is_var_len_args() const { return l_.flags & kFlagVarLenArgs; }
  bool hash_raw_args() const { return l_.flags & kFlagHashRawArgs; }
  bool is_subquery() const { return l_.flags & kFlagSubquery; }
  bool is_cast() const { return l_.flags & kFlagCast; }
  bool is_data_type() const { return l_.flags & kFlagDataType; }
  bool is_primitive() const { return l_.flags & kFlagPrimitive; }
  bool has_init_hook() const { return l_.flags & kFlagInitHook; }
  bool has_required_args() const { return l_.flags & kFlagRequiredArgs; }
  uint16_t flags() const { return l_.flags; }

  // A function class's SQL names: the declared `_sql_names`, else the class name in upper snake
  // case ("ArrayAgg" -> "ARRAY_AGG"). Empty for classes that are not functions, and for Func.
  std::span<const std::string_view> sql_names() const;
  std::string_view sql_name() const;  // the first SQL name, empty when there is none
  // The SQL names as declared by the class body (or inherited), without the default.
  std::span<const std::string_view> declared_sql_names() const {
    return {l_.sql_names, l_.sql_name_count};
  }
  // The class's own renderer, or its nearest ancestor's along the MRO; null for none.
  NodeRenderer renderer() const;

  const detail::ClassInfo& info() const { return *l_.info; }

 private:
  Layout l_;
};

// Options of a class registered at run time; what is left unset is inherited from the first base.
struct NodeClassOptions {
  std::optional<std::vector<std::string>> sql_names;  // empty: the default derived from the name
  std::optional<bool> is_var_len_args;
  std::optional<bool> hash_raw_args;
  // The module the class reports (NodeClass::module); empty reports just the name.
  std::string module;
  // Replace an earlier class of the same name (otherwise registering a taken name throws).
  bool replace = false;
  // Enter the class in the name lookups (find_node_class, find_node_class_by_key). An unlisted
  // class is defined outside the library's namespace and may share its name with another class.
  bool listed = true;
  // The class's own text generation (see NodeRenderer); unset inherits the bases' along the MRO.
  NodeRenderer renderer = nullptr;
};

// Declares a node class. Thread-safe. Throws std::invalid_argument when the name is taken by a
// class that may not be replaced, or when a base is null. Returned classes live for the process.
const NodeClass* register_node_class(std::string_view name,
                                     const std::vector<const NodeClass*>& bases,
                                     const std::vector<ArgType>& arg_types,
                                     const NodeClassOptions& options = {});

// The class currently registered under a class name ("Select"); nullptr if none.
const NodeClass* find_node_class(std::string_view name);
// The class registered under a key ("select"), as the reference's EXPR_CLASSES.
const NodeClass* find_node_class_by_key(std::string_view key);
// The function class for an upper-case SQL name, as the reference's FUNCTION_BY_NAME.
const NodeClass* find_function(std::string_view sql_name);
// The reference's ALL_FUNCTIONS: the built-in Func subclasses except Func, AggFunc and Anonymous,
// sorted by class name as the reference lists them. Classes registered at run time are not in it,
// nor in find_function(), as in the reference.
std::span<const NodeClass* const> all_functions();
// Number of classes registered so far, built-ins included.
size_t node_class_count();
const NodeClass* node_class_by_id(uint32_t id);

// The reference's camel_to_snake_case: "ArrayAgg" -> "ARRAY_AGG".
std::string camel_to_snake_case(std::string_view name);

namespace detail {
enum BuiltinClassId : uint32_t {
#define SQLKIT_NODE(ident, name) kClass_##ident,
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
  kBuiltinClassCount
};
extern const NodeClass kBuiltinClasses[kBuiltinClassCount];
}  // namespace detail

// The built-in classes as constants: `exp::Select`, `exp::EQ`, `exp::TimeUnit_` (for "_TimeUnit").
namespace exp {
#define SQLKIT_NODE(ident, name) \
  inline constexpr const NodeClass* ident = &detail::kBuiltinClasses[detail::kClass_##ident];
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
}  // namespace exp

}  // namespace sqlkit
