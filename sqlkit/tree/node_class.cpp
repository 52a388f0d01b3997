/*
 * Holds the registry of node classes, made of a constant built-in table and the classes added at
 * run time, and answers lookups by name, key, id and SQL name. Registration runs under an
 * exclusive lock: it assembles the class's storage, linearises its ancestors, derives names and
 * flags, and publishes the pointer last. Lookups by name or key take a shared lock, while lookups
 * by id read an atomic slot and function lookups read a map that is fixed once built. Published
 * classes are never freed, so the pointers and string views handed out stay valid.
 */
#include "sqlkit/tree/node_class.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/class_info.hpp"

namespace sqlkit {

namespace {

using detail::ClassInfo;
using detail::kBuiltinClassCount;
using detail::kBuiltinClasses;

using detail::kMaxClasses;

// Id -> class; slots are written once, then read without locks.
std::atomic<const NodeClass*> g_classes[kMaxClasses];

// Vectors the C3 merge reuses from class to class.
struct MroScratch {
  // The MRO of each base in declaration order, then the list of bases itself.
  std::vector<std::span<const NodeClass* const>> sequences;
  // For each sequence, the index of its first class not yet chosen.
  std::vector<size_t> heads;
  std::vector<const NodeClass*> out;
};

// Python's C3 linearisation, kept in `arena`; nullopt when the bases admit no consistent order.
std::optional<std::span<const NodeClass* const>> c3_mro(const NodeClass* cls,
                                                        std::span<const NodeClass* const> bases,
                                                        Arena& arena, MroScratch& scratch) {
  // Copies both runs into the arena, because the result must outlive the scratch vectors and the
  // caller's temporaries.
  auto keep = [&arena](std::span<const NodeClass* const> first,
                       std::span<const NodeClass* const> rest) {
    auto* items = static_cast<const NodeClass**>(arena.allocate(
        (first.size() + rest.size()) * sizeof(const NodeClass*), alignof(const NodeClass*)));
    std::copy(first.begin(), first.end(), items);
    std::copy(rest.begin(), rest.end(), items + first.size());
    return std::span<const NodeClass* const>(items, first.size() + rest.size());
  };
  if (bases.size() == 1) {
    // One base: the class, then its base's order (what the merge gives, without the work).
    return keep({&cls, 1}, bases[0]->mro());
  }
  // A class without bases comes here too: its only sequence is empty, so the first round returns
  // the class alone. For D(B, C) with B and C both deriving from A, the sequences are [B, A], [C,
  // A] and [B, C]. B is taken first; A must then wait because C still precedes it, so C follows
  // and the order is D, B, C, A.
  auto& sequences = scratch.sequences;
  sequences.clear();
  for (const NodeClass* base : bases) sequences.push_back(base->mro());
  // Makes the declared order of the bases a constraint of its own.
  sequences.push_back(bases);
  auto& out = scratch.out;
  out.assign(1, cls);
  auto& heads = scratch.heads;
  heads.assign(sequences.size(), 0);
  for (;;) {
    bool empty = true;
    const NodeClass* chosen = nullptr;
    // The earliest sequence with an acceptable head wins, which favours the bases declared first.
    for (size_t s = 0; s < sequences.size() && chosen == nullptr; ++s) {
      if (heads[s] >= sequences[s].size()) continue;
      empty = false;
      const NodeClass* candidate = sequences[s][heads[s]];
      // What is left of a base's MRO is its ancestors not yet chosen, and the candidate is not
      // chosen yet: its ancestry bits answer for the tail without a search.
      bool in_tail = false;
      for (size_t t = 0; t < bases.size() && !in_tail; ++t) {
        in_tail = heads[t] < sequences[t].size() && sequences[t][heads[t]] != candidate &&
                  bases[t]->is_subclass_of(candidate);
      }
      // The list of bases is not the MRO of a class, so ancestry bits say nothing about its order
      // and its tail is searched instead.
      size_t last = bases.size();
      auto tail_begin = sequences[last].begin() + static_cast<std::ptrdiff_t>(heads[last]) + 1;
      in_tail = in_tail ||
                (heads[last] < sequences[last].size() &&
                 std::find(tail_begin, sequences[last].end(), candidate) != sequences[last].end());
      if (!in_tail) chosen = candidate;
    }
    if (empty) return keep(out, {});
    // Classes remain, but each head sits in the tail of another sequence. X(A, B) with B deriving
    // from A ends here: A has to follow B by B's order and precede it by the declared one.
    if (chosen == nullptr) return std::nullopt;
    out.push_back(chosen);
    // The chosen class may head several sequences; it leaves all of them at once, so it cannot be
    // chosen again.
    for (size_t s = 0; s < sequences.size(); ++s) {
      if (heads[s] < sequences[s].size() && sequences[s][heads[s]] == chosen) ++heads[s];
    }
  }
}

// Relies on the ancestry bits, so the class must already be constructed. Classes outside Func, and
// Func itself, keep an empty list.
void derive_sql_names(const NodeClass* cls, ClassInfo& info, Arena& arena) {
  if (!cls->is_subclass_of(exp::Func) || cls == exp::Func) return;
  auto declared = cls->declared_sql_names();
  if (!declared.empty()) {
    info.sql_names = declared;  // the class's own storage lives as long as the class
    return;
  }
  // Both the text and the string_view are placed in the arena, since the span points at the view
  // and the view at the text.
  auto* name = arena.create<std::string_view>(arena.store(camel_to_snake_case(cls->name())));
  info.sql_names = std::span<const std::string_view>(name, 1);
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Owns everything a run-time class's layout merely points to. It must not move, and its strings
// and vectors must not change once the layout has been built from them.
struct RuntimeClass {
  std::string name;
  std::string key;
  std::string module;
  std::vector<const NodeClass*> bases;
  std::vector<ArgType> arg_types;
  std::vector<std::string> sql_name_storage;
  std::vector<std::string_view> sql_names;
  std::vector<uint64_t> ancestors;
  // Empty until the layout is ready. NodeClass can be neither copied nor assigned, so it is
  // constructed in place.
  std::optional<NodeClass> cls;
  ClassInfo info;
};

struct Registry {
  // Guards the count, the name maps after their first build, the arena and the merge scratch,
  // which one registration at a time may use.
  std::shared_mutex mutex;
  // The lookups by name are built on first use (many runs make no such lookup); keys view names
  // held by the classes, which live for the process.
  std::once_flag names_built;
  std::unordered_map<std::string_view, const NodeClass*> by_name;
  std::unordered_map<std::string_view, const NodeClass*> by_key;
  std::once_flag functions_built;
  std::unordered_map<std::string_view, const NodeClass*> functions;  // built-ins only: no lock
  Arena storage{64 * 1024};
  MroScratch scratch;
  // Also the next free id, as the built-ins take the ids from 0 up.
  uint32_t count = kBuiltinClassCount;

  Registry() {
    for (uint32_t id = 0; id < kBuiltinClassCount; ++id) {
      // Relaxed is enough: the constructor runs while a function-local static is initialised, and
      // other threads wait for that to finish.
      g_classes[id].store(&kBuiltinClasses[id], std::memory_order_relaxed);
    }
  }

  // Before any use of by_name or by_key (classes registered at run time come after).
  void build_name_maps() {
    std::call_once(names_built, [this] {
      by_name.reserve(kBuiltinClassCount * 2);
      by_key.reserve(kBuiltinClassCount * 2);
      for (uint32_t id = 0; id < kBuiltinClassCount; ++id) {
        const NodeClass* cls = &kBuiltinClasses[id];
        by_name.emplace(cls->name(), cls);
        by_key[cls->key()] = cls;  // Expression takes "expression" from Expr
      }
    });
  }

  void build_functions() {
    std::call_once(functions_built, [this] {
      const auto all = detail::builtin_functions();
      functions.reserve(all.size() * 2);
      for (const NodeClass* cls : all) {
        for (std::string_view sql_name : cls->sql_names()) {
          // When two classes claim one SQL name, the later in the list keeps it.
          functions[sql_name] = cls;
        }
      }
    });
  }

  const NodeClass* add(std::string_view name, const std::vector<const NodeClass*>& bases,
                       const std::vector<ArgType>& arg_types, const NodeClassOptions& options) {
    for (const NodeClass* base : bases) {
      if (base == nullptr) throw std::invalid_argument("node class base is null");
    }
    // Has to come before the new entry: filling the maps afterwards would let a built-in overwrite
    // the key of a class registered at run time.
    build_name_maps();
    std::unique_lock lock(mutex);
    auto existing = by_name.find(name);
    // An unlisted class never enters the maps, so a taken name does not matter to it.
    if (options.listed && existing != by_name.end() && !options.replace) {
      throw std::invalid_argument("node class '" + std::string(name) + "' is already registered");
    }
    if (count >= kMaxClasses) throw std::length_error("too many node classes");
    auto* rc = new RuntimeClass();  // lives for the process, as classes do
    // The count goes up only on success, so a registration that fails leaves its id to the next
    // one.
    uint32_t id = count;
    rc->name = std::string(name);
    rc->key = ascii_lower(name);
    rc->module = options.module;
    rc->bases = bases;
    rc->arg_types = arg_types;
    // One bit per class id: id 70 needs two words and sets bit 6 of word 1. Bases are registered
    // earlier and have smaller ids, so their ancestors' bits fit as well.
    rc->ancestors.assign(id / 64 + 1, 0);
    rc->ancestors[id / 64] |= uint64_t{1} << (id % 64);
    uint16_t flags = 0;
    for (const NodeClass* base : bases) {
      for (const NodeClass* ancestor : base->mro()) {
        rc->ancestors[ancestor->id() / 64] |= uint64_t{1} << (ancestor->id() % 64);
      }
    }
    if (!bases.empty()) flags = bases.front()->flags();
    // An unset option keeps the flag inherited from the first base; an explicit false clears it.
    auto apply = [&flags](std::optional<bool> value, uint16_t bit) {
      if (value) flags = *value ? (flags | bit) : (flags & ~bit);
    };
    apply(options.is_var_len_args, kFlagVarLenArgs);
    apply(options.hash_raw_args, kFlagHashRawArgs);
    // A list that is given but empty stops the inheritance, so a function class falls back to the
    // name derived from its own. Inheriting takes only declared names, never a base's derived
    // default.
    if (options.sql_names) {
      rc->sql_name_storage = *options.sql_names;
    } else if (!bases.empty()) {
      for (std::string_view n : bases.front()->declared_sql_names()) {
        rc->sql_name_storage.emplace_back(n);
      }
    }
    // Views are taken only once the storage is complete, because a growing vector would move the
    // strings under them.
    for (const std::string& n : rc->sql_name_storage) rc->sql_names.push_back(n);
    // The two derived flags are masked out of what the first base passed on; they are worked out
    // afresh for this class further down.
    NodeClass::Layout layout{
        .name = rc->name,
        .key = rc->key,
        .bases = rc->bases.data(),
        .arg_types = rc->arg_types.data(),
        .sql_names = rc->sql_names.data(),
        .module = rc->module,
        .ancestors = rc->ancestors.data(),
        .id = id,
        .base_count = static_cast<uint16_t>(rc->bases.size()),
        .arg_count = static_cast<uint16_t>(rc->arg_types.size()),
        .sql_name_count = static_cast<uint16_t>(rc->sql_names.size()),
        .ancestor_words = static_cast<uint16_t>(rc->ancestors.size()),
        .flags = static_cast<uint16_t>(flags & ~(kFlagInitHook | kFlagRequiredArgs)),
        .info = &rc->info,
    };
    // A first construction, without the derived flags, gives the merge and the name derivation a
    // class to work with. The second one below reuses the same storage, so the pointer already
    // standing first in the MRO remains right.
    rc->cls.emplace(layout);
    const NodeClass* cls = &*rc->cls;
    auto mro = c3_mro(cls, cls->bases(), storage, scratch);
    if (!mro) {
      // Nothing refers to the class yet, neither a slot nor a map, so it can still be freed.
      delete rc;
      throw std::invalid_argument("node class '" + std::string(name) +
                                  "': no consistent method resolution order for its bases");
    }
    rc->info.mro = *mro;
    detail::derive_rules(rc->info);
    derive_sql_names(cls, rc->info, storage);
    // The derived flags need the order just derived; the class is not published yet.
    layout.flags |= detail::derived_flags(rc->info, rc->arg_types);
    rc->cls.emplace(layout);
    rc->info.renderer = options.renderer;
    // Starts at 1 because entry 0 is the class itself; the nearest ancestor with a renderer
    // supplies it.
    for (size_t i = 1; i < rc->info.mro.size() && rc->info.renderer == nullptr; ++i) {
      rc->info.renderer = rc->info.mro[i]->info().renderer;
    }
    ++count;
    // The release store pairs with the acquire load in node_class_by_id: a reader that sees the
    // pointer also sees the finished class. Everything the class exposes must therefore be filled
    // in above this line.
    g_classes[id].store(cls, std::memory_order_release);
    if (options.listed) {
      // On a replacement the map keeps its old key, a view into the earlier class's name, which is
      // one reason classes are not freed. The earlier class can still be reached by its id.
      by_name[rc->name] = cls;
      by_key[rc->key] = cls;
    }
    return cls;
  }
};

Registry& registry() {
  // Classes live as long as the process; tearing the registry down at exit is wasted work.
  static Registry& instance = *new Registry();
  return instance;
}

}  // namespace

// Looks only at the class's own list. Registration does not merge in the arguments of the bases,
// so a run-time class has to list all that it accepts.
bool NodeClass::has_arg_type(ArgKey key) const {
  for (const ArgType& a : arg_types()) {
    if (a.key == key) return true;
  }
  return false;
}

// A key the class does not list counts as not required.
bool NodeClass::is_required(ArgKey key) const {
  for (const ArgType& a : arg_types()) {
    if (a.key == key) return a.required;
  }
  return false;
}

std::string NodeClass::python_repr() const {
  std::string qualified =
      module().empty() ? std::string(name()) : std::string(module()) + "." + std::string(name());
  return "<class '" + qualified + "'>";
}

std::span<const NodeClass* const> NodeClass::mro() const { return info().mro; }

NodeRenderer NodeClass::renderer() const { return info().renderer; }

std::span<const std::string_view> NodeClass::sql_names() const { return info().sql_names; }

std::string_view NodeClass::sql_name() const {
  auto names = sql_names();
  return names.empty() ? std::string_view() : names.front();
}

const NodeClass* register_node_class(std::string_view name,
                                     const std::vector<const NodeClass*>& bases,
                                     const std::vector<ArgType>& arg_types,
                                     const NodeClassOptions& options) {
  return registry().add(name, bases, arg_types, options);
}

const NodeClass* find_node_class(std::string_view name) {
  Registry& r = registry();
  r.build_name_maps();
  std::shared_lock lock(r.mutex);
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : it->second;
}

const NodeClass* find_node_class_by_key(std::string_view key) {
  Registry& r = registry();
  r.build_name_maps();
  std::shared_lock lock(r.mutex);
  auto it = r.by_key.find(key);
  return it == r.by_key.end() ? nullptr : it->second;
}

const NodeClass* find_function(std::string_view sql_name) {
  Registry& r = registry();
  // No lock is needed after this call, since the map is not changed again.
  r.build_functions();
  auto it = r.functions.find(sql_name);
  return it == r.functions.end() ? nullptr : it->second;
}

std::span<const NodeClass* const> all_functions() { return detail::builtin_functions(); }

size_t node_class_count() {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  return r.count;
}

const NodeClass* node_class_by_id(uint32_t id) {
  // Called for its effect: the first call fills the built-in slots. A slot whose id is not yet in
  // use still holds null.
  registry();
  return id < kMaxClasses ? g_classes[id].load(std::memory_order_acquire) : nullptr;
}

std::string camel_to_snake_case(std::string_view name) {
  auto is_upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  // Counts the capitals after the first character, each of which needs an underscore before it.
  // The empty name is kept apart because begin() + 1 would run past its end.
  size_t breaks = name.empty() ? 0 : std::count_if(name.begin() + 1, name.end(), is_upper);
  // Sized once: the registry derives hundreds of these at start-up.
  std::string out(name.size() + breaks, '_');
  size_t o = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // Stepping over a position leaves the underscore the string was filled with. Each capital
    // breaks, also within a run: "ArrayAgg" gives "ARRAY_AGG", but "JSONExtract" gives
    // "J_S_O_N_EXTRACT".
    if (i > 0 && is_upper(c)) ++o;
    out[o++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace sqlkit
