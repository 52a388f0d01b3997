/*
 * Tests the registry from its map up to the process-wide instance. The first tests fill local
 * registries with NamedAdapter objects and check lookup, replacement and the error texts; others
 * check the fingerprints, the standard dialects and the loading of units through a fake lookup.
 * The DefaultRegistry tests share process state, so those that need a fresh build call
 * reset_default_registry first. Load warnings pile up across tests, so a test notes their number
 * beforehand and looks only at what follows.
 */
#include "ostrel/lineage/parser/registry/registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ostrel/util/errors.hpp"

namespace ostrel::lineage::parser {
namespace {

// Overrides just the name and the aliases, the two things the map and its listings depend on; the
// rest is inherited from DialectAdapter.
class NamedAdapter : public DialectAdapter {
 public:
  NamedAdapter(std::string name, std::vector<std::string> aliases)
      : name_(std::move(name)), aliases_(std::move(aliases)) {}
  std::string name() const override { return name_; }
  std::vector<std::string> aliases() const override { return aliases_; }

 private:
  std::string name_;
  std::vector<std::string> aliases_;
};

std::shared_ptr<const DialectAdapter> adapter(std::string name, std::vector<std::string> aliases) {
  return std::make_shared<const NamedAdapter>(std::move(name), std::move(aliases));
}

// Returns "no error" when the lookup succeeds, so that a missing exception shows up as a text
// mismatch in the calling test.
std::string key_error_text(const DialectRegistry& reg, std::string_view dialect) {
  try {
    reg.get(dialect);
  } catch (const MissingKey& error) {
    return error.what();
  }
  return "no error";
}

TEST(DialectRegistry, LooksNamesUpCaseInsensitively) {
  DialectRegistry reg;
  auto tsql = adapter("tsql", {"tsql", "SQL Server", "mssql"});
  reg.register_(tsql);
  reg.register_(adapter("mysql", {"mysql", "tidb"}));
  for (std::string_view name : {"TSQL", "tsql", "sql server", "SQL SERVER", "MsSql"}) {
    EXPECT_EQ(reg.get(name), tsql) << name;
  }
  // available() lists the five alias keys, lower-cased and sorted, while canonical_names() gives
  // the two adapters behind them.
  EXPECT_EQ(reg.available(),
            (std::vector<std::string>{"mssql", "mysql", "sql server", "tidb", "tsql"}));
  EXPECT_EQ(reg.canonical_names(), (std::vector<std::string>{"mysql", "tsql"}));
  // Lookup changes case and nothing else: the underscore does not match the space in "sql server".
  // The message keeps the caller's spelling and lists canonical names, not aliases.
  EXPECT_EQ(key_error_text(reg, "Sql_Server"),
            "No adapter for dialect 'Sql_Server'. Available: ['mysql', 'tsql']");
}

TEST(DialectRegistry, LaterRegistrationTakesAliasesOver) {
  DialectRegistry reg;
  reg.register_(adapter("first", {"first", "shared"}));
  auto second = adapter("second", {"second", "shared"});
  reg.register_(second);
  // Without aliases no key points to this adapter, so "hidden" is missing from the names below.
  reg.register_(adapter("hidden", {}));
  EXPECT_EQ(reg.get("shared"), second);
  EXPECT_EQ(reg.canonical_names(), (std::vector<std::string>{"first", "second"}));

  reg.register_(adapter("third", {"first"}));
  // "first" lost its only remaining alias and vanished.
  EXPECT_EQ(reg.canonical_names(), (std::vector<std::string>{"second", "third"}));
}

TEST(DialectRegistry, EmptyRegistry) {
  DialectRegistry reg;
  EXPECT_TRUE(reg.available().empty());
  EXPECT_TRUE(reg.canonical_names().empty());
  EXPECT_EQ(key_error_text(reg, "mysql"), "No adapter for dialect 'mysql'. Available: []");
  // With no names there are no candidates, so detection ends with no best adapter and throws,
  // whatever the text is.
  EXPECT_THROW(reg.auto_detect("SELECT 1"), InternalError);
  try {
    reg.auto_detect("");
  } catch (const InternalError& error) {
    EXPECT_STREQ(error.what(), "No adapters registered.");
  }
}

TEST(DialectHints, UnionOfEveryMatchingRow) {
  EXPECT_TRUE(hint_dialects("SELECT a FROM t").empty());
  // Two alternatives of the same row match here, CONNECT BY and PRIOR, and its names still appear
  // once.
  EXPECT_EQ(hint_dialects("select * from emp connect by prior id = mgr"),
            (std::set<std::string>{"dameng", "gaussdb", "oracle"}));
  // The cast row gives four names and the backtick row three, with none in common, hence seven.
  EXPECT_EQ(hint_dialects("SELECT x::int FROM `t`"),
            (std::set<std::string>{"doris", "gaussdb", "kingbase", "mysql", "postgres", "redshift",
                                   "starrocks"}));
  // The SEPARATOR pattern also wants an opening quote after the word, which the ';' literal
  // provides.
  EXPECT_EQ(hint_dialects("GROUP_CONCAT(a SEPARATOR ';')"),
            (std::set<std::string>{"doris", "gbase", "mysql", "starrocks"}));
  // The parenthesis after "with" keeps the isolation-level row from matching, so db2 and dameng
  // are not added.
  EXPECT_EQ(hint_dialects("select top 10 * from t with (nolock)"),
            (std::set<std::string>{"teradata", "tsql"}));
  EXPECT_EQ(hint_dialects("SELECT * FROM t WITH ur"), (std::set<std::string>{"dameng", "db2"}));
  // Word boundaries: no hint inside longer words; comments count.
  EXPECT_TRUE(hint_dialects("SELECT finale, going FROM t").empty());
  EXPECT_EQ(hint_dialects("-- FINAL\nSELECT 1"), (std::set<std::string>{"clickhouse"}));
  // \w and \b are Unicode-aware, as in the reference's patterns.
  EXPECT_TRUE(hint_dialects("SELECT éGO FROM t").empty());
  EXPECT_EQ(hint_dialects("SELECT @@rowcöunt"), (std::set<std::string>{"sybase", "tsql"}));
}

TEST(StandardDialects, ClassNamesAndCoverage) {
  EXPECT_EQ(StandardAdapter(*find_dialect_profile("oceanbase_oracle")->standard).class_name(),
            "_StandardOceanbase_OracleAdapter");
  EXPECT_EQ(StandardAdapter(*find_dialect_profile("hive")->standard).class_name(),
            "_StandardHiveAdapter");

  // From here on, register_standard_dialects has to respect a canonical name that is already a
  // key.
  DialectRegistry reg;
  // Covered through an alias of another adapter: the row is skipped.
  reg.register_(adapter("oceanbase", {"oceanbase", "oceanbase_oracle"}));
  register_standard_dialects(reg);
  EXPECT_EQ(reg.get("oceanbase_oracle")->name(), "oceanbase");
  auto hive = reg.get("HiveQL");
  EXPECT_EQ(hive->name(), "hive");
  EXPECT_EQ(hive->base_dialect(), "hive");
  // StandardAdapter does not override preprocess_sql, so the inherited one is at work and returns
  // the text unchanged.
  EXPECT_EQ(hive->preprocess_sql("SET x = 1;"), "SET x = 1;");
  EXPECT_EQ(reg.get("opengauss")->base_dialect(), "postgres");
  // The oceanbase adapter takes the place of the skipped oceanbase_oracle row: eleven standard
  // rows and this one adapter make twelve.
  EXPECT_EQ(reg.canonical_names().size(), 12u);
}

// Fake units for the load loop.
std::shared_ptr<const DialectAdapter> make_alpha() { return adapter("alpha", {"alpha"}); }
std::shared_ptr<const DialectAdapter> make_broken() { throw InvalidValue("cannot build"); }
std::shared_ptr<const DialectAdapter> make_beta() { return adapter("beta", {"beta"}); }

TEST(AdapterUnits, FailingUnitKeepsWhatItRegisteredAndIsReported) {
  // make_broken throws after alpha is registered, which ends the unit before make_beta; the beta
  // found in the registry below comes from "good".
  const std::vector<AdapterFactory> partly = {&make_alpha, &make_broken, &make_beta};
  // An empty list differs from a null result: "empty" leaves no warning, while "missing" does.
  const std::vector<AdapterFactory> none = {};
  const std::vector<AdapterFactory> good = {&make_beta};
  AdapterUnitLookup lookup = [&](std::string_view unit) -> const std::vector<AdapterFactory>* {
    if (unit == "partly") return &partly;
    if (unit == "empty") return &none;
    if (unit == "good") return &good;
    return nullptr;
  };
  std::size_t before = adapter_load_warnings().size();
  DialectRegistry reg;
  const std::array<std::string_view, 4> units = {"partly", "missing", "empty", "good"};
  load_adapter_units(reg, units, lookup);

  EXPECT_EQ(reg.canonical_names(), (std::vector<std::string>{"alpha", "beta"}));
  std::vector<std::string> warnings = adapter_load_warnings();
  // Two of the four units report a problem, in the order in which the units were loaded: "partly"
  // and then "missing".
  ASSERT_EQ(warnings.size(), before + 2);
  EXPECT_EQ(warnings[before],
            "Could not load adapter from ostrel.lineage.parser.partly: cannot build");
  EXPECT_EQ(warnings[before + 1],
            "Could not load adapter from ostrel.lineage.parser.missing: No module named "
            "'ostrel.lineage.parser.missing'");
}

TEST(DefaultRegistry, BuiltOnceAndRebuiltAfterReset) {
  auto first = get_default_registry();
  EXPECT_EQ(get_default_registry(), first);
  reset_default_registry();
  auto second = get_default_registry();
  // first still holds the old registry, so its memory cannot be reused and the two addresses are
  // bound to differ.
  EXPECT_NE(second, first);
  // A rebuild makes new adapters too; the registries do not share them.
  EXPECT_NE(second->get("hive"), first->get("hive"));
  // The old registry stays usable for whoever holds it.
  EXPECT_EQ(first->get("hive")->name(), "hive");
}

TEST(DefaultRegistry, ConcurrentFirstCallersGetTheOneFinishedRegistry) {
  reset_default_registry();
  constexpr int kThreads = 8;
  // Sized in advance so that each thread writes to its own element: no lock is needed, and the
  // vector never reallocates under a running thread.
  std::vector<std::shared_ptr<const DialectRegistry>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&seen, t] { seen[t] = get_default_registry(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(seen[t]->canonical_names(), seen[0]->canonical_names());
  }
}

TEST(DefaultRegistry, UnitsNotBuiltAreReportedAndStandardRowsFillIn) {
  // Forces a build after the count below is taken, so that this build's warnings are the ones that
  // follow it.
  reset_default_registry();
  std::size_t before = adapter_load_warnings().size();
  auto reg = get_default_registry();
  std::vector<std::string> warnings = adapter_load_warnings();
  std::vector<std::string> built;
  // Which units are compiled in can differ between builds, so the test asks the same lookup that
  // the registry uses and derives its expectations from the answer.
  for (std::string_view unit : ADAPTER_MODULES) {
    if (find_adapter_unit(unit) != nullptr) built.emplace_back(unit);
  }
  // One warning for each unit not found: with 24 units and none built, that is 24 more than
  // before.
  ASSERT_EQ(warnings.size(), before + ADAPTER_MODULES.size() - built.size());
  if (find_adapter_unit("hive") == nullptr) {
    // The search starts at the earlier count, since a previous build in this process may have left
    // the same line.
    EXPECT_NE(std::find(warnings.begin() + before, warnings.end(),
                        "Could not load adapter from ostrel.lineage.parser.hive: No module named "
                        "'ostrel.lineage.parser.hive'"),
              warnings.end());
    // The cast shows that the standard row supplied "hive", and not some other adapter holding
    // that alias.
    auto hive = std::dynamic_pointer_cast<const StandardAdapter>(reg->get("hive"));
    ASSERT_NE(hive, nullptr);
    EXPECT_EQ(hive->aliases(), (std::vector<std::string>{"hive", "hiveql"}));
  }
  if (built.empty()) {
    EXPECT_EQ(reg->canonical_names(),
              (std::vector<std::string>{"clickhouse", "gbase", "highgo", "hive", "kingbase",
                                        "oceanbase_oracle", "oscar", "postgres", "presto", "spark",
                                        "starrocks", "trino"}));
    // oracle has a unit but no standard row, so without its unit nothing answers to the name.
    EXPECT_THROW(reg->get("oracle"), MissingKey);
  }
  // "AUTO" is an ordinary name: no detection, the key error.
  EXPECT_THROW(reg->parse("SELECT 1", "AUTO"), MissingKey);
}

}  // namespace
}  // namespace ostrel::lineage::parser
