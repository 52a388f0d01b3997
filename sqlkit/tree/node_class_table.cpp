// The built-in class table, computed at compile time from sqlkit/nodes/*.def so that the
// `exp::` constants are usable during static initialisation.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sqlkit/tree/builtin_class_names.hpp"
#include "sqlkit/tree/class_info.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace sqlkit::detail {
namespace {

// Ids are dense, from 0 to kCount - 1, and index every per-class array below. That works because
// the tables list the classes in id order, so the n-th entry a pass emits belongs to id n.
constexpr uint32_t kCount = kBuiltinClassCount;

constexpr std::string_view name_of(uint32_t id) { return kBuiltinClassNames[id]; }

// The names' characters with a NUL after each, as the keys are laid out.
constexpr size_t kNameCharCount = [] {
  size_t total = 0;
  for (std::string_view name : kBuiltinClassNames) total += name.size() + 1;
  return total;
}();

// Where each name starts in kKeyChars.
constexpr std::array<uint32_t, kCount> name_offsets() {
  // Names of 4, 6 and 2 characters start at 0, 5 and 12: each step is the name's length plus one
  // for its NUL.
  std::array<uint32_t, kCount> out{};
  uint32_t offset = 0;
  for (uint32_t i = 0; i < kCount; ++i) {
    out[i] = offset;
    offset += static_cast<uint32_t>(name_of(i).size()) + 1;
  }
  return out;
}
constexpr std::array<uint32_t, kCount> kNameOffsets = name_offsets();

// Every name lower-cased, NUL-separated: the classes' keys.
constexpr std::array<char, kNameCharCount> lower_names() {
  // The value-initialised array supplies the NULs: the loop writes only the name's characters and
  // leaves the byte after each name at zero.
  std::array<char, kNameCharCount> out{};
  for (uint32_t id = 0; id < kCount; ++id) {
    const std::string_view name = name_of(id);
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      // Only ASCII capitals change; digits and underscores are copied, so a key is as long as its
      // name and layout() can size the key by the name.
      out[kNameOffsets[id] + i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return out;
}
constexpr std::array<char, kNameCharCount> kKeyChars = lower_names();

// Each pass over the tables defines every macro of the format and keeps one part of each entry.

// Per-class counts: "0 +1 +1," for a class with two bases.
constexpr uint16_t kBaseCounts[] = {
#define SQLKIT_NODE(ident, name) 0
#define SQLKIT_BASE(ident) +1
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident) ,
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};
// The same expression trick as above: a class with three arguments expands to "0 +1 +1 +1,". The
// leading 0 keeps the entry valid for a class with none.
constexpr uint16_t kArgCounts[] = {
#define SQLKIT_NODE(ident, name) 0
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required) +1
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident) ,
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};
constexpr uint16_t kSqlNameCounts[] = {
#define SQLKIT_NODE(ident, name) 0
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name) +1
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident) ,
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};

// SQLKIT_FLAG pastes the table's lower-case spelling onto kFlag_, so these aliases map it to the
// real constants. A new flag in the tables needs an alias here, or kFlags does not compile.
constexpr uint16_t kFlag_var_len_args = kFlagVarLenArgs;
constexpr uint16_t kFlag_hash_raw_args = kFlagHashRawArgs;
constexpr uint16_t kFlag_subquery = kFlagSubquery;
constexpr uint16_t kFlag_cast = kFlagCast;
constexpr uint16_t kFlag_data_type = kFlagDataType;
constexpr uint16_t kFlag_primitive = kFlagPrimitive;
// A class with two flags expands to "0 | kFlag_a | kFlag_b,", and one without flags to plain 0.
constexpr uint16_t kFlags[] = {
#define SQLKIT_NODE(ident, name) 0
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag) | kFlag_##flag
#define SQLKIT_END(ident) ,
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};

// Flattened lists.
constexpr uint32_t kBaseIds[] = {
#define SQLKIT_NODE(ident, name)
#define SQLKIT_BASE(ident) kClass_##ident,
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};
// Runs parallel to kBaseIds, so one offset and count serve both. Only addresses of kBuiltinClasses
// elements are taken, which is a constant expression even though the array is defined further
// down.
constexpr const NodeClass* kBasePointers[] = {
#define SQLKIT_NODE(ident, name)
#define SQLKIT_BASE(ident) &kBuiltinClasses[kClass_##ident],
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};
// The macro parameter is called key_ident here, not key as in the other passes: a parameter named
// key would also replace the namespace in key:: and break the qualified name.
constexpr ArgType kArgTypes[] = {
#define SQLKIT_NODE(ident, name)
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key_ident, required) ArgType{key::key_ident, required},
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};
// Holds only the names a class declares itself. Function classes that declare none get theirs from
// kDefaultSqlNames.
constexpr std::string_view kSqlNames[] = {
#define SQLKIT_NODE(ident, name)
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name) std::string_view(name),
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};

constexpr std::string_view kModules[] = {
#define SQLKIT_NODE(ident, name)
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module) std::string_view(module),
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};
// The tables in file order: 1 where a module starts, 0 for each class.
constexpr uint8_t kModuleMarks[] = {
#define SQLKIT_NODE(ident, name) 0,
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module) 1,
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};

// Walks the marks with a running module number. Marks 1 0 0 1 0 give the classes indexes 0, 0 and
// 1. The number starts at -1 so that the first module becomes 0, which requires a module mark
// ahead of the first class. The result is stored in eight bits, which bounds the number of
// modules.
constexpr std::array<uint8_t, kCount> module_indexes() {
  std::array<uint8_t, kCount> out{};
  int module = -1;
  uint32_t id = 0;
  for (uint8_t mark : kModuleMarks) {
    if (mark == 1) {
      ++module;
    } else {
      out[id++] = static_cast<uint8_t>(module);
    }
  }
  return out;
}
constexpr std::array<uint8_t, kCount> kModuleIndexes = module_indexes();

// These four ensure that the tables and the id list have the same number of classes. They compare
// lengths only; a difference in order would pass, and the tables would then describe the wrong
// ids.
static_assert(sizeof(kBaseCounts) / sizeof(kBaseCounts[0]) == kCount);
static_assert(sizeof(kArgCounts) / sizeof(kArgCounts[0]) == kCount);
static_assert(sizeof(kSqlNameCounts) / sizeof(kSqlNameCounts[0]) == kCount);
static_assert(sizeof(kFlags) / sizeof(kFlags[0]) == kCount);

// Prefix sums: counts 2, 0, 3 give offsets 0, 2, 2. A class with no entries shares its successor's
// offset, so an offset means something only together with its count.
template <class Counts>
constexpr std::array<uint32_t, kCount> offsets(const Counts& counts) {
  std::array<uint32_t, kCount> out{};
  uint32_t offset = 0;
  for (uint32_t i = 0; i < kCount; ++i) {
    out[i] = offset;
    offset += counts[i];
  }
  return out;
}
constexpr std::array<uint32_t, kCount> kBaseOffsets = offsets(kBaseCounts);
constexpr std::array<uint32_t, kCount> kArgOffsets = offsets(kArgCounts);
constexpr std::array<uint32_t, kCount> kSqlNameOffsets = offsets(kSqlNameCounts);

// Rounds up to whole 64-bit words: 64 classes need one word, 65 need two.
constexpr uint32_t kWords = (kCount + 63) / 64;
using AncestorTable = std::array<std::array<uint64_t, kWords>, kCount>;

// Bases come before the classes deriving from them, so one pass closes the ancestor sets.
constexpr bool bases_come_first() {
  for (uint32_t i = 0; i < kCount; ++i) {
    for (uint32_t b = 0; b < kBaseCounts[i]; ++b) {
      // Equality is refused too, so a class cannot be its own base.
      if (kBaseIds[kBaseOffsets[i] + b] >= i) return false;
    }
  }
  return true;
}
static_assert(bases_come_first(), "a node class is declared before one of its bases");

// Each row is a bit set over ids: the class's own bit joined with the finished rows of its bases.
// Id 70 sets bit 6 of word 1. Since each base's row is already closed, or-ing the direct bases
// brings in the indirect ones as well.
constexpr AncestorTable ancestor_table() {
  AncestorTable table{};
  for (uint32_t i = 0; i < kCount; ++i) {
    // The own bit makes a class count as a subclass of itself. The 64-bit one is needed because
    // the shift can go up to 63.
    table[i][i / 64] |= uint64_t{1} << (i % 64);
    for (uint32_t b = 0; b < kBaseCounts[i]; ++b) {
      uint32_t base = kBaseIds[kBaseOffsets[i] + b];
      for (uint32_t w = 0; w < kWords; ++w) table[i][w] |= table[base][w];
    }
  }
  return table;
}
constexpr AncestorTable kAncestors = ancestor_table();

// Python's C3 linearisation of every built-in class, over ids: the class, then the merge of its
// bases' orders and of its bases list. Bases come first, so their orders are ready.
constexpr uint32_t kMaxMroLength = 32;
// Fixed-width rows let a class read its bases' orders while the table is still being filled. Slots
// past a row's length hold 0, which is also a valid id, so every reader must stop at lengths[id].
struct MroTable {
  std::array<std::array<uint16_t, kMaxMroLength>, kCount> ids{};
  std::array<uint16_t, kCount> lengths{};
};

// For D with bases B and C, both over A, the sequences are [B A], [C A] and [B C]. B is taken
// first; A is then held back because it still stands in the tail of [C A]; C follows, then A,
// giving D B C A.
constexpr MroTable mro_table() {
  MroTable table{};
  // One sequence per base plus the bases list, so a class can have at most seven bases. Beyond
  // that heads is indexed out of range, which constant evaluation rejects at compile time.
  constexpr uint32_t kMaxSequences = 8;
  for (uint32_t id = 0; id < kCount; ++id) {
    const uint32_t base_count = kBaseCounts[id];
    const uint32_t* bases = kBaseIds + kBaseOffsets[id];
    // Sequence s < base_count is base s's order; the last is the bases list.
    auto length_of = [&](uint32_t s) {
      return s < base_count ? uint32_t{table.lengths[bases[s]]} : base_count;
    };
    auto item = [&](uint32_t s, uint32_t at) {
      return s < base_count ? uint32_t{table.ids[bases[s]][at]} : bases[at];
    };
    // One cursor per sequence. Nothing is erased from the bases' orders, which belong to other
    // rows of the table; what has been merged is merely stepped over.
    std::array<uint32_t, kMaxSequences> heads{};
    auto& out = table.ids[id];
    uint32_t length = 0;
    out[length++] = static_cast<uint16_t>(id);
    for (;;) {
      bool empty = true;
      bool found = false;
      uint32_t chosen = 0;
      for (uint32_t s = 0; s <= base_count && !found; ++s) {
        if (heads[s] >= length_of(s)) continue;
        empty = false;
        uint32_t candidate = item(s, heads[s]);
        bool in_tail = false;
        for (uint32_t t = 0; t <= base_count && !in_tail; ++t) {
          // The tail starts after the head, so a candidate that heads several sequences is still
          // eligible. For an exhausted sequence the loop does not run.
          for (uint32_t at = heads[t] + 1; at < length_of(t) && !in_tail; ++at) {
            in_tail = item(t, at) == candidate;
          }
        }
        if (!in_tail) {
          chosen = candidate;
          found = true;
        }
      }
      // Tested before the length limit, so an order of exactly kMaxMroLength entries is accepted.
      if (empty) break;
      // Reached during constant evaluation, the throw turns into a compile error. It covers both a
      // merge in which every remaining head sits in some tail and an order too long for its row.
      if (!found || length == kMaxMroLength) throw "no consistent method resolution order";
      out[length++] = static_cast<uint16_t>(chosen);
      // The chosen class may head several sequences at once; advancing all of them is what keeps
      // it from being emitted twice.
      for (uint32_t s = 0; s <= base_count; ++s) {
        if (heads[s] < length_of(s) && item(s, heads[s]) == chosen) ++heads[s];
      }
    }
    table.lengths[id] = static_cast<uint16_t>(length);
  }
  return table;
}
constexpr MroTable kMroTable = mro_table();
// Only the lengths are read at run time; the ids are in kMroPointers.
constexpr std::array<uint16_t, kCount> kMroLengths = kMroTable.lengths;

// Gives the exact extent of the packed pointer array, which has to be a constant before
// mro_pointers() can be declared.
constexpr uint32_t mro_total() {
  uint32_t total = 0;
  for (uint16_t length : kMroLengths) total += length;
  return total;
}
constexpr std::array<uint32_t, kCount> kMroOffsets = offsets(kMroLengths);

// Packs the padded rows end to end and turns ids into class pointers. Lengths 3 and 2 fill slots 0
// to 2 and 3 to 4, so a class's MRO is one contiguous span.
constexpr std::array<const NodeClass*, mro_total()> mro_pointers() {
  std::array<const NodeClass*, mro_total()> out{};
  for (uint32_t id = 0; id < kCount; ++id) {
    for (uint32_t i = 0; i < kMroLengths[id]; ++i) {
      out[kMroOffsets[id] + i] = &kBuiltinClasses[kMroTable.ids[id][i]];
    }
  }
  return out;
}
constexpr std::array<const NodeClass*, mro_total()> kMroPointers = mro_pointers();

// The classes whose bodies override a property, with what they do; the first one met along a
// class's MRO decides. Expression holds the defaults and stops the search.
template <class Rule>
struct Override {
  uint32_t id;
  Rule rule;
};

// The order of rows here does not matter, since the MRO decides. An entry only reaches classes
// that meet it before Expression: EQ's order is EQ, Expression, Binary and so on, so an entry for
// Binary would not affect EQ.
constexpr Override<NameRule> kName[] = {
    {kClass_Star, NameRule::Star},           {kClass_Placeholder, NameRule::Placeholder},
    {kClass_Null, NameRule::Null},           {kClass_Dot, NameRule::ExpressionName},
    {kClass_Anonymous, NameRule::Anonymous}, {kClass_Ordered, NameRule::ThisName},
    {kClass_From, NameRule::ThisName},       {kClass_DataTypeParam, NameRule::ThisName},
    {kClass_Execute, NameRule::ThisName},    {kClass_Cast, NameRule::ThisName},
    {kClass_Table, NameRule::Table},         {kClass_Expression, NameRule::Default},
};
constexpr Override<OutputNameRule> kOutputName[] = {
    {kClass_Column, OutputNameRule::Name},
    {kClass_Literal, OutputNameRule::Name},
    {kClass_Identifier, OutputNameRule::Name},
    {kClass_Star, OutputNameRule::Name},
    {kClass_Dot, OutputNameRule::Name},
    {kClass_Cast, OutputNameRule::Name},
    {kClass_TableColumn, OutputNameRule::Name},
    {kClass_Alias, OutputNameRule::Alias},
    {kClass_Subquery, OutputNameRule::Alias},
    {kClass_Bracket, OutputNameRule::Bracket},
    {kClass_Paren, OutputNameRule::ParenThisName},
    {kClass_JSONExtract, OutputNameRule::JSONExtract},
    {kClass_JSONExtractScalar, OutputNameRule::ExpressionOutputName},
    {kClass_JSONPath, OutputNameRule::JSONPath},
    {kClass_Expression, OutputNameRule::Default},
};
constexpr Override<AliasOrNameRule> kAliasOrName[] = {
    {kClass_From, AliasOrNameRule::ThisAliasOrName},
    {kClass_Join, AliasOrNameRule::ThisAliasOrName},
    {kClass_Expression, AliasOrNameRule::Default},
};
constexpr Override<IsStarRule> kIsStar[] = {
    {kClass_Dot, IsStarRule::ExpressionIsStar}, {kClass_SetOperation, IsStarRule::SetOperation},
    {kClass_Select, IsStarRule::AnyExpression}, {kClass_Subquery, IsStarRule::ThisIsStar},
    {kClass_Expression, IsStarRule::Default},
};
// The fallback is Paren here, not a rule called Default as in the tables above.
constexpr Override<UnnestRule> kUnnest[] = {
    {kClass_Subquery, UnnestRule::Subquery},
    {kClass_Expression, UnnestRule::Paren},
};
// Constructors: Expression has none of its own, so the search runs on to the traits.
constexpr Override<InitHook> kInit[] = {
    {kClass_DateTrunc, InitHook::DateTrunc},
    {kClass_TimeUnit, InitHook::TimeUnit},
};

// Sets `rule` from the first class of `mro` (ids; run-time classes name no override) that
// `table` names.
template <class Ids, class Rule, size_t N>
constexpr void take_rule(const Ids& mro, const Override<Rule> (&table)[N], Rule& rule) {
  // The MRO has to be the outer loop: the nearest class wins, wherever it stands in the table.
  // With no match the rule keeps the value the caller passed in.
  for (uint32_t id : mro) {
    for (const auto& o : table) {
      if (o.id == id) {
        rule = o.rule;
        return;
      }
    }
  }
}

// Shared by both kinds of class: built-in ones pass a span of 16-bit ids during compilation,
// run-time ones a vector of ids. It writes only the rule fields and leaves mro and sql_names
// alone.
template <class Ids>
constexpr void derive_rules_of(const Ids& mro, ClassInfo& info) {
  take_rule(mro, kName, info.name);
  take_rule(mro, kOutputName, info.output_name);
  take_rule(mro, kAliasOrName, info.alias_or_name);
  take_rule(mro, kIsStar, info.is_star);
  take_rule(mro, kUnnest, info.unnest);
  take_rule(mro, kInit, info.init);
}

// Kept as a step of its own because layout() needs the rules for derived_flags(). The mro and
// sql_names fields are still empty here; builtin_infos() fills them.
constexpr std::array<ClassInfo, kCount> builtin_rules() {
  std::array<ClassInfo, kCount> out{};
  for (uint32_t id = 0; id < kCount; ++id) {
    derive_rules_of(std::span(kMroTable.ids[id].data(), kMroLengths[id]), out[id]);
  }
  return out;
}
constexpr std::array<ClassInfo, kCount> kBuiltinRules = builtin_rules();

// A function class that declares no SQL names is called by its name in snake case, upper:
// "ArrayAgg" -> "ARRAY_AGG" (what camel_to_snake_case gives).
constexpr bool is_function(uint32_t id) {
  // Func has to be excluded by hand, because every class carries its own bit in its ancestor set.
  return id != kClass_Func && ((kAncestors[id][kClass_Func / 64] >> (kClass_Func % 64)) & 1);
}
// Looks at the class's own declarations only: a built-in function whose base declares SQL names
// still gets a name made from its own class name.
constexpr bool takes_default_sql_name(uint32_t id) {
  return is_function(id) && kSqlNameCounts[id] == 0;
}

// Must count exactly what default_sql_names() writes: every character plus an underscore for each
// capital after the first. "ArrayAgg" takes 8 + 1 = 9.
constexpr uint32_t default_sql_name_chars() {
  uint32_t total = 0;
  for (uint32_t id = 0; id < kCount; ++id) {
    if (!takes_default_sql_name(id)) continue;
    const std::string_view name = name_of(id);
    total += static_cast<uint32_t>(name.size());
    for (size_t i = 1; i < name.size(); ++i) total += name[i] >= 'A' && name[i] <= 'Z';
  }
  return total;
}

// Names are packed without separators. A class that takes no default name keeps offset 0 and
// length 0, so the length tells whether there is one.
struct DefaultSqlNames {
  std::array<char, default_sql_name_chars()> chars{};
  std::array<uint32_t, kCount> offsets{};
  std::array<uint16_t, kCount> lengths{};
};

constexpr DefaultSqlNames default_sql_names() {
  DefaultSqlNames out{};
  uint32_t at = 0;
  for (uint32_t id = 0; id < kCount; ++id) {
    if (!takes_default_sql_name(id)) continue;
    out.offsets[id] = at;
    const std::string_view name = name_of(id);
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      // Each later capital gets its own underscore, so runs of capitals are split: "JSONExtract"
      // becomes "J_S_O_N_EXTRACT". The test on i avoids a leading underscore.
      if (i > 0 && c >= 'A' && c <= 'Z') out.chars[at++] = '_';
      out.chars[at++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out.lengths[id] = static_cast<uint16_t>(at - out.offsets[id]);
  }
  return out;
}
constexpr DefaultSqlNames kDefaultSqlNameTable = default_sql_names();

// The views must point into the namespace-scope table, not into a local copy, because they are
// kept for the whole run. Each is an array element so that builtin_infos() can make a one-element
// span of it.
constexpr std::array<std::string_view, kCount> default_sql_name_views() {
  std::array<std::string_view, kCount> out{};
  for (uint32_t id = 0; id < kCount; ++id) {
    out[id] = std::string_view(kDefaultSqlNameTable.chars.data() + kDefaultSqlNameTable.offsets[id],
                               kDefaultSqlNameTable.lengths[id]);
  }
  return out;
}
constexpr std::array<std::string_view, kCount> kDefaultSqlNames = default_sql_name_views();

// Sorts ids instead of moving the tables, which must stay in id order. The comparison is bytewise,
// so capitals sort before the underscore and the underscore before small letters.
constexpr std::array<uint16_t, kCount> ids_by_name() {
  std::array<uint16_t, kCount> ids{};
  for (uint32_t id = 0; id < kCount; ++id) ids[id] = static_cast<uint16_t>(id);
  std::sort(ids.begin(), ids.end(), [](uint16_t a, uint16_t b) { return name_of(a) < name_of(b); });
  return ids;
}

// What a built-in class derives, whole: its MRO and SQL names are views of the tables above.
constexpr std::array<ClassInfo, kCount> builtin_infos() {
  std::array<ClassInfo, kCount> out = kBuiltinRules;
  for (uint32_t id = 0; id < kCount; ++id) {
    out[id].mro =
        std::span<const NodeClass* const>(kMroPointers.data() + kMroOffsets[id], kMroLengths[id]);
    // Leaves sql_names empty for non-functions, and for Func itself.
    if (!is_function(id)) continue;
    out[id].sql_names =
        kSqlNameCounts[id] > 0
            ? std::span<const std::string_view>(kSqlNames + kSqlNameOffsets[id], kSqlNameCounts[id])
            : std::span<const std::string_view>(&kDefaultSqlNames[id], 1);
  }
  return out;
}

// The function classes a name can call, by name: every Func but the abstract bases.
constexpr bool is_callable_function(uint32_t id) {
  // Anonymous is left out along with AggFunc, so looking up "ANONYMOUS" finds no class.
  return is_function(id) && id != kClass_AggFunc && id != kClass_Anonymous;
}
// Uses the same predicate as functions_by_name(), so the array there is filled exactly and no null
// pointer is left at its end.
constexpr size_t callable_function_count() {
  size_t count = 0;
  for (uint32_t id = 0; id < kCount; ++id) count += is_callable_function(id) ? 1 : 0;
  return count;
}
// Filters the sorted ids, which keeps the order. It is the order of class names, not of SQL names,
// so it cannot be binary searched by what a query calls the function.
constexpr std::array<const NodeClass*, callable_function_count()> functions_by_name() {
  std::array<const NodeClass*, callable_function_count()> out{};
  size_t at = 0;
  for (uint16_t id : ids_by_name()) {
    if (is_callable_function(id)) out[at++] = &kBuiltinClasses[id];
  }
  return out;
}

// Gathers one class's slices of the shared tables; the pointers are valid only with the counts
// beside them. sql_names here is the declared list, while the list with the default filled in is
// in info. The flags join the declared ones with those derived from the rules and argument types,
// which is why kBuiltinRules must be complete first.
constexpr NodeClass::Layout layout(uint32_t id) {
  return NodeClass::Layout{
      .name = name_of(id),
      // The root class keeps the reference's default key.
      .key = id == kClass_Expr ? std::string_view("expression")
                               : std::string_view(&kKeyChars[kNameOffsets[id]], name_of(id).size()),
      .bases = kBasePointers + kBaseOffsets[id],
      .arg_types = kArgTypes + kArgOffsets[id],
      .sql_names = kSqlNames + kSqlNameOffsets[id],
      .module = kModules[kModuleIndexes[id]],
      .ancestors = kAncestors[id].data(),
      .id = id,
      .base_count = kBaseCounts[id],
      .arg_count = kArgCounts[id],
      .sql_name_count = kSqlNameCounts[id],
      .ancestor_words = static_cast<uint16_t>(kWords),
      .flags = static_cast<uint16_t>(
          kFlags[id] |
          derived_flags(kBuiltinRules[id], std::span(kArgTypes + kArgOffsets[id], kArgCounts[id]))),
      .info = &kBuiltinInfos[id],
  };
}

}  // namespace

// Each element's position must equal its id, since base, MRO and function pointers are all formed
// as &kBuiltinClasses[id]. constinit makes the build fail if any element would need run-time
// initialisation.
constinit const NodeClass kBuiltinClasses[kBuiltinClassCount] = {
#define SQLKIT_NODE(ident, name) NodeClass(layout(kClass_##ident)),
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};

// The classes point at these infos and the infos' MROs point back at the classes. Only addresses
// cross over, so both arrays can still be constant-initialised.
constinit const std::array<ClassInfo, kBuiltinClassCount> kBuiltinInfos = builtin_infos();

namespace {
constinit const auto kFunctionsByName = functions_by_name();
}  // namespace

std::span<const NodeClass* const> builtin_functions() { return kFunctionsByName; }

// The caller must have set info.mro first, as the rules are looked up along it. With an empty MRO
// nothing is written. A run-time class derived from a built-in one picks up that class's rule when
// the search reaches its id.
void derive_rules(ClassInfo& info) {
  std::vector<uint32_t> ids;
  ids.reserve(info.mro.size());
  for (const NodeClass* cls : info.mro) ids.push_back(cls->id());
  derive_rules_of(ids, info);
}

}  // namespace sqlkit::detail
