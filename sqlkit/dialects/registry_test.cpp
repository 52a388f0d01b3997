/*
 * Checks lookup, settings strings, error messages and run-time registration through Dialect's
 * static functions, plus a little tokenizing and identifier handling. The tests share one
 * process-wide registry, so a key registered in one test stays there for later ones. Tests
 * therefore use keys of their own or put a replaced built-in back. Identity of instances is
 * checked by address and their class by typeid.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "sqlkit/dialect_settings/errors.hpp"
#include "sqlkit/dialects/clickhouse.hpp"
#include "sqlkit/dialects/databricks.hpp"
#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/dialects/doris.hpp"
#include "sqlkit/dialects/duckdb.hpp"
#include "sqlkit/dialects/hive.hpp"
#include "sqlkit/dialects/mysql.hpp"
#include "sqlkit/dialects/oracle.hpp"
#include "sqlkit/dialects/postgres.hpp"
#include "sqlkit/dialects/presto.hpp"
#include "sqlkit/dialects/redshift.hpp"
#include "sqlkit/dialects/spark.hpp"
#include "sqlkit/dialects/spark2.hpp"
#include "sqlkit/dialects/sqlite.hpp"
#include "sqlkit/dialects/starrocks.hpp"
#include "sqlkit/dialects/teradata.hpp"
#include "sqlkit/dialects/trino.hpp"
#include "sqlkit/dialects/tsql.hpp"

namespace sqlkit {
namespace {

// The empty key is the generic dialect. A new built-in belongs in this list, or the two tests that
// loop over it do not cover it.
const std::vector<std::string> kBuiltinKeys = {
    "",       "clickhouse", "databricks", "doris",    "duckdb",   "hive",
    "mysql",  "oracle",     "postgres",   "presto",   "redshift", "spark",
    "spark2", "sqlite",     "starrocks",  "teradata", "trino",    "tsql"};

// Catches only ValueError; another exception type escapes and fails the calling test. The fallback
// text matches no expected message, so a lookup that wrongly succeeds shows up as a mismatch.
std::string error_of(std::string_view name) {
  try {
    Dialect::get_or_raise(name);
  } catch (const ValueError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(DialectRegistry, EveryBuiltinKeyGivesItsClassOnce) {
  for (const auto& key : kBuiltinKeys) {
    const Dialect& dialect = Dialect::get_or_raise(key);
    EXPECT_EQ(dialect.name(), key);
    // Equal addresses show that the second lookup returned the cached object and did not build a
    // new one.
    EXPECT_EQ(&Dialect::get_or_raise(key), &dialect) << key;
    EXPECT_EQ(Dialect::get(key), &dialect) << key;
  }
  // typeid on a reference to a polymorphic class gives the object's real class, so a subclass
  // registered by mistake would fail here.
  EXPECT_EQ(typeid(Dialect::get_or_raise("")), typeid(Dialect));
  EXPECT_EQ(typeid(Dialect::get_or_raise("mysql")), typeid(MySQL));
  EXPECT_EQ(typeid(Dialect::get_or_raise("tsql")), typeid(TSQL));
  EXPECT_EQ(typeid(Dialect::get_or_raise("spark2")), typeid(Spark2));
  // White space around the key is ignored, as the reference strips it.
  EXPECT_EQ(&Dialect::get_or_raise(" mysql "), &Dialect::get_or_raise("mysql"));
  // Only spaces strip down to the empty key.
  EXPECT_EQ(&Dialect::get_or_raise("  "), &Dialect::get_or_raise(""));
}

TEST(DialectRegistry, RegisteredNamesHoldTheBuiltinsSorted) {
  std::vector<std::string> names = Dialect::registered_names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Looks for each built-in instead of comparing whole lists, since other tests in the same
  // process may have added keys.
  for (const auto& key : kBuiltinKeys) {
    EXPECT_NE(std::find(names.begin(), names.end(), key), names.end()) << key;
  }
}

TEST(DialectRegistry, ParentChainFollowsTheReference) {
  // T cannot be deduced from the argument, hence the explicit operator()<T> calls. Unlike typeid,
  // dynamic_cast also accepts subclasses, which is what a parent check needs.
  auto is = []<class T>(const Dialect& d) { return dynamic_cast<const T*>(&d) != nullptr; };
  const Dialect& doris = Dialect::get_or_raise("doris");
  const Dialect& starrocks = Dialect::get_or_raise("starrocks");
  const Dialect& redshift = Dialect::get_or_raise("redshift");
  const Dialect& databricks = Dialect::get_or_raise("databricks");
  const Dialect& trino = Dialect::get_or_raise("trino");
  EXPECT_TRUE(is.operator()<MySQL>(doris));
  EXPECT_TRUE(is.operator()<MySQL>(starrocks));
  EXPECT_TRUE(is.operator()<Postgres>(redshift));
  EXPECT_TRUE(is.operator()<Spark>(databricks));
  // Databricks passes for Spark, Spark2 and Hive alike, so the whole chain is covered, not just
  // the direct parent.
  EXPECT_TRUE(is.operator()<Spark2>(databricks));
  EXPECT_TRUE(is.operator()<Hive>(databricks));
  EXPECT_TRUE(is.operator()<Hive>(Dialect::get_or_raise("spark")));
  EXPECT_TRUE(is.operator()<Presto>(trino));
  for (const char* key : {"mysql", "postgres", "oracle", "tsql", "hive", "presto", "clickhouse",
                          "duckdb", "sqlite", "teradata"}) {
    const Dialect& d = Dialect::get_or_raise(key);
    // Reads as "only mysql itself may be a MySQL". For hive the cast is false and the check
    // passes; for mysql the cast is true but the key comparison is false, so it passes too.
    EXPECT_FALSE(is.operator()<MySQL>(d) && std::string(key) != "mysql") << key;
    EXPECT_FALSE(is.operator()<Postgres>(d) && std::string(key) != "postgres") << key;
    EXPECT_FALSE(is.operator()<Hive>(d) && std::string(key) != "hive") << key;
    EXPECT_FALSE(is.operator()<Presto>(d) && std::string(key) != "presto") << key;
  }
  // The chain runs one way: Spark derives from Spark2, not the reverse.
  EXPECT_FALSE(is.operator()<Spark>(Dialect::get_or_raise("spark2")));
  // Dialects compare by class.
  EXPECT_TRUE(Dialect::get_or_raise("mysql") == Dialect::get_or_raise("mysql, version=8"));
  // Doris is a subclass of MySQL and still unequal, so equality needs the same class, not a
  // related one.
  EXPECT_FALSE(Dialect::get_or_raise("mysql") == Dialect::get_or_raise("doris"));
}

TEST(DialectRegistry, UnknownKeysFailWithTheReferenceMessage) {
  // Messages from sqlglot's Dialect.get_or_raise over the same keys.
  const std::pair<const char*, const char*> cases[] = {
      {"mysq", "Unknown dialect 'mysq'. Did you mean mysql?"},
      // Keys are exact: the class registers lower-cased and lookups do not fold case.
      {"MySQL", "Unknown dialect 'MySQL'."},
      {"Mysql", "Unknown dialect 'Mysql'. Did you mean mysql?"},
      {"Mysql,", "Unknown dialect 'Mysql'. Did you mean mysql?"},
      {" mysqx", "Unknown dialect ' mysqx'. Did you mean mysql?"},
      {"postgresql", "Unknown dialect 'postgresql'. Did you mean postgres?"},
      {"spark3", "Unknown dialect 'spark3'. Did you mean spark?"},
      {"hive2", "Unknown dialect 'hive2'. Did you mean hive?"},
      {"tsq", "Unknown dialect 'tsq'. Did you mean tsql?"},
      {"foo", "Unknown dialect 'foo'."},
      {"foo, version=1.0", "Unknown dialect 'foo'."},
  };
  // "Mysql," and "foo, version=1.0" complain about the dialect and not the setting, because an
  // unregistered key returns null before any setting is applied.
  for (const auto& [name, message] : cases) EXPECT_EQ(error_of(name), message) << name;
  EXPECT_EQ(Dialect::get("MySQL"), nullptr);
  EXPECT_EQ(Dialect::get("mysql, version=1"), nullptr);  // get takes a bare key
}

TEST(DialectRegistry, SettingsStringsConfigureAnInstance) {
  const Dialect& lower = Dialect::get_or_raise("mysql, normalization_strategy = lowercase");
  EXPECT_EQ(typeid(lower), typeid(MySQL));
  EXPECT_EQ(lower.settings().normalization_strategy, NormalizationStrategy::LOWERCASE);
  // The settings string edits the instance's own copy, so the plain dialect keeps its strategy.
  EXPECT_EQ(Dialect::get_or_raise("mysql").settings().normalization_strategy,
            NormalizationStrategy::CASE_SENSITIVE);
  // The same settings give the same cache key and thus the same object.
  EXPECT_EQ(&Dialect::get_or_raise("mysql, normalization_strategy = lowercase"), &lower);
  // Strategy names are accepted in any letter case.
  EXPECT_EQ(Dialect::get_or_raise("mysql, normalization_strategy = Lowercase")
                .settings()
                .normalization_strategy,
            NormalizationStrategy::LOWERCASE);
  EXPECT_EQ(Dialect::get_or_raise("oracle, normalization_strategy=case_insensitive_uppercase")
                .settings()
                .normalization_strategy,
            NormalizationStrategy::CASE_INSENSITIVE_UPPERCASE);
  // Nothing before the comma means the generic dialect.
  EXPECT_EQ(Dialect::get_or_raise(", normalization_strategy=uppercase").name(), "");
  // More than one "=" gives no value: the class's strategy stays.
  EXPECT_EQ(
      Dialect::get_or_raise("mysql,normalization_strategy=a=b").settings().normalization_strategy,
      NormalizationStrategy::CASE_SENSITIVE);

  using Version = std::array<std::int64_t, 3>;
  // With no version given the first part is the largest 64-bit integer, so it ranks as high as any
  // version can.
  EXPECT_EQ(Dialect::get_or_raise("duckdb").settings().version, (Version{INT64_MAX, 0, 0}));
  // Missing parts are filled with 0, and in the next check the fourth part is dropped.
  EXPECT_EQ(Dialect::get_or_raise("duckdb, version=1.2").settings().version, (Version{1, 2, 0}));
  EXPECT_EQ(Dialect::get_or_raise("duckdb, version = 1.2.3.4").settings().version,
            (Version{1, 2, 3}));
  // Parts follow Python's int(): an underscore between digits is skipped, so 1_2 is 12, and a
  // leading sign is allowed.
  EXPECT_EQ(Dialect::get_or_raise("duckdb, version=1_2").settings().version, (Version{12, 0, 0}));
  EXPECT_EQ(Dialect::get_or_raise("mysql, version=-1.+2").settings().version, (Version{-1, 2, 0}));

  // Safe to hold by reference, since the configured instance stays cached in the registry.
  const auto& options =
      Dialect::get_or_raise("presto, variant_extract_is_json_extract=FALSE").settings().options;
  ASSERT_EQ(options.size(), 1u);
  // FALSE becomes a boolean whatever its case, while a word that is no boolean, like "maybe"
  // below, stays text.
  EXPECT_FALSE(std::get<bool>(options.at("variant_extract_is_json_extract")));
  EXPECT_EQ(
      std::get<std::string>(Dialect::get_or_raise("presto, variant_extract_is_json_extract=maybe")
                                .settings()
                                .options.at("variant_extract_is_json_extract")),
      "maybe");
}

TEST(DialectRegistry, BadSettingsFailWithTheReferenceMessage) {
  // A setting without "=" counts as boolean true, which explains the messages about 'bool' and
  // 'True'. The value 1 is read as true as well, so "version=1" fails, while "version=1.2" stays
  // text and works.
  const std::pair<const char*, const char*> cases[] = {
      {"mysql, foo=1", "Unknown setting 'foo'."},
      {"mysql, normalisation_strategy=lowercase",
       "Unknown setting 'normalisation_strategy'. Did you mean normalization_strategy?"},
      {"mysql,", "Unknown setting ''."},
      {"mysql, normalization_strategy=bogus", "'BOGUS' is not a valid NormalizationStrategy"},
      {"mysql, normalization_strategy", "'bool' object has no attribute 'upper'"},
      {"duckdb, version", "invalid literal for int() with base 10: 'True'"},
      {"duckdb, version=1", "invalid literal for int() with base 10: 'True'"},
      {"duckdb, version=", "invalid literal for int() with base 10: ''"},
      {"duckdb, version=x.2", "invalid literal for int() with base 10: 'x'"},
      // The version is read before the strategy.
      {"mysql, normalization_strategy=bogus, version=x",
       "invalid literal for int() with base 10: 'x'"},
      {"presto, variant_extract_is_json_extrac",
       "Unknown setting 'variant_extract_is_json_extrac'. Did you mean "
       "variant_extract_is_json_extract?"},
  };
  // Each failing lookup throws before anything is cached, so these cases do not affect one
  // another.
  for (const auto& [name, message] : cases) EXPECT_EQ(error_of(name), message) << name;
}

// A grammar's dialect: a MySQL subclass with one edit.
class CustomMySQL : public MySQL {
 public:
  // Uses MySQL's protected constructor to pass its own name and settings while borrowing MySQL's
  // tokenizer.
  CustomMySQL() : MySQL("custommysql", settings_of_class(), Tokenizer::for_dialect("mysql")) {}
  static const DialectSettings& settings_of_class() {
    static const DialectSettings s = [] {
      DialectSettings edited = MySQL::class_settings();
      // A value that MySQL does not use, so finding it proves that these settings were taken.
      edited.index_offset = 7;
      return finish_settings(std::move(edited), Tokenizer::for_dialect("mysql"));
    }();
    return s;
  }
};

// Same key and settings as Hive but a class of its own, so only typeid can tell the two apart.
class ReplacementHive : public Hive {
 public:
  ReplacementHive() : Hive("hive", Hive::class_settings(), Tokenizer::for_dialect("hive")) {}
};

TEST(DialectRegistry, RunTimeRegistrationAddsAndReplacesKeys) {
  // Holds only if nothing has registered the key earlier in this process, as no call here removes
  // one.
  EXPECT_EQ(Dialect::get("custommysql"), nullptr);
  Dialect::register_dialect<CustomMySQL>("custommysql");
  const Dialect& custom = Dialect::get_or_raise("custommysql");
  EXPECT_EQ(typeid(custom), typeid(CustomMySQL));
  EXPECT_EQ(custom.name(), "custommysql");
  EXPECT_EQ(custom.settings().index_offset, 7);
  EXPECT_EQ(custom.settings().normalization_strategy, NormalizationStrategy::CASE_SENSITIVE);
  // Settings strings work on run-time keys just as on built-in ones.
  EXPECT_EQ(Dialect::get_or_raise("custommysql, normalization_strategy=lowercase")
                .settings()
                .normalization_strategy,
            NormalizationStrategy::LOWERCASE);
  // Suggestions are drawn from the current names, so the new key is offered at once.
  EXPECT_EQ(error_of("custommysq"), "Unknown dialect 'custommysq'. Did you mean custommysql?");

  // One plain and one configured instance are taken before the replacement, so both kinds of
  // retired object are checked below.
  const Dialect& original_hive = Dialect::get_or_raise("hive");
  const Dialect& configured_hive = Dialect::get_or_raise("hive, version=3");
  Dialect::register_dialect<ReplacementHive>("hive");
  const Dialect& replaced = Dialect::get_or_raise("hive");
  EXPECT_EQ(typeid(replaced), typeid(ReplacementHive));
  // The configured instance was cached under the old class; getting the new class shows that
  // replacing a key also empties its configured instances.
  EXPECT_EQ(typeid(Dialect::get_or_raise("hive, version=3")), typeid(ReplacementHive));
  // What was handed out before stays usable.
  EXPECT_EQ(original_hive.name(), "hive");
  EXPECT_EQ(configured_hive.settings().version[0], 3);
  EXPECT_EQ(typeid(original_hive), typeid(Hive));

  // Puts the built-in back for the tests that share this registry.
  Dialect::register_dialect<Hive>("hive");
  EXPECT_EQ(typeid(Dialect::get_or_raise("hive")), typeid(Hive));
}

TEST(DialectRegistry, ConcurrentFirstLookupsShareOneInstance) {
  // A fresh key has no cached instance yet, so the threads really race to make the first one.
  Dialect::register_dialect<CustomMySQL>("concurrentmysql");
  // Sized up front so that each thread writes only its own element, with no reallocation and no
  // lock.
  std::vector<const Dialect*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    // i is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&seen, i] {
      seen[i] = &Dialect::get_or_raise(i % 2 ? "concurrentmysql" : "concurrentmysql, version=2");
    });
  }
  for (auto& t : threads) t.join();
  // Odd slots hold the plain instance and even ones the configured one, so each is compared with
  // the first of its kind: seen[5] with seen[1], seen[6] with seen[0].
  for (size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i % 2]);
  EXPECT_NE(seen[0], seen[1]);
}

TEST(Dialect, TokenizesWithItsOwnTokenizer) {
  const Dialect& mysql = Dialect::get_or_raise("mysql");
  std::vector<Token> tokens = mysql.tokenize("SELECT `a b` FROM t");
  // SELECT, the quoted name, FROM and t: the backticks delimit one identifier and are not part of
  // its text.
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[1].token_type, TokenType::IDENTIFIER);
  EXPECT_EQ(tokens[1].text, "a b");
  EXPECT_EQ(&mysql.tokenizer(), &Tokenizer::for_dialect("mysql"));
  // The generic dialect reads a backtick as an unknown character rather than a delimiter.
  std::vector<Token> generic = Dialect::get_or_raise("").tokenize("SELECT `a` FROM t");
  // Here each backtick is a token of its own, so the name takes three tokens where MySQL needs
  // one.
  ASSERT_EQ(generic.size(), 6u);
  EXPECT_EQ(generic[1].token_type, TokenType::UNKNOWN);
  EXPECT_EQ(generic[2].token_type, TokenType::VAR);
}

TEST(Dialect, IdentifierRulesUseTheInstanceSettings) {
  // The answer depends on how the dialect folds names: Oracle folds to upper case, so the
  // lower-case "foo" counts as case-sensitive, while Hive ignores case and "Foo" does not.
  EXPECT_TRUE(Dialect::get_or_raise("").case_sensitive("Foo"));
  EXPECT_FALSE(Dialect::get_or_raise("hive").case_sensitive("Foo"));
  EXPECT_TRUE(Dialect::get_or_raise("oracle").case_sensitive("foo"));
  // The settings string overrides Oracle's upper-casing, and the answer for the same text flips.
  EXPECT_FALSE(Dialect::get_or_raise("oracle, normalization_strategy=case_insensitive")
                   .case_sensitive("foo"));
}

}  // namespace
}  // namespace sqlkit
