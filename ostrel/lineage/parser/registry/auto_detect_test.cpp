/*
 * Checks which adapter auto_detect picks from small registries whose adapters have chosen names
 * and parser dialects. The fixture's add registers an adapter and hands it back, so a test can
 * compare it with the result and read its base_dialect_calls. auto_detect asks a candidate for its
 * base dialect just before parsing with it, so a count of zero means that the candidate was not
 * tried. The last two tests use the process-wide registry instead.
 */
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/base/test_adapters.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

using test_support::TestAdapter;

class AutoDetectTest : public ::testing::Test {
 protected:
  std::shared_ptr<const TestAdapter> add(std::string name, std::string base_dialect) {
    auto adapter = std::make_shared<const TestAdapter>(std::move(name), std::move(base_dialect));
    reg_.register_(adapter);
    return adapter;
  }
  DialectRegistry reg_;
};

TEST_F(AutoDetectTest, FingerprintsNarrowTheCandidates) {
  auto mysql = add("mysql", "mysql");
  auto oracle = add("oracle", "oracle");
  auto dameng = add("dameng", "oracle");
  // The rownum fingerprint leaves dameng and oracle. dameng sorts first and its oracle grammar
  // reads the text without an error, so the loop stops before oracle; mysql is filtered out
  // beforehand.
  EXPECT_EQ(reg_.auto_detect("select id from emp where rownum < 5"), dameng);
  EXPECT_EQ(mysql->base_dialect_calls, 0);
  EXPECT_EQ(oracle->base_dialect_calls, 0);
}

TEST_F(AutoDetectTest, HintsWithoutAdaptersLeaveEveryNameACandidate) {
  auto first = add("aaa", "");
  add("zzz", "");
  // "::" hints at postgres-family names, none of which is registered.
  EXPECT_EQ(reg_.auto_detect("SELECT 1::INT"), first);
}

TEST_F(AutoDetectTest, FirstErrorFreeCandidateStopsDetection) {
  auto broken = add("aaa", "no_such_dialect");
  auto clean = add("bbb", "");
  auto later = add("ccc", "");
  EXPECT_EQ(reg_.auto_detect("SELECT 1"), clean);
  EXPECT_EQ(broken->base_dialect_calls, 1);
  EXPECT_EQ(later->base_dialect_calls, 0);
}

TEST_F(AutoDetectTest, FewestErrorsWinAndTiesGoToTheEarlierName) {
  add("aaa", "no_such_dialect");     // 999
  auto two_errors = add("bbb", "");  // "SELECT (" gives two parse errors
  add("ccc", "");                    // the same count: not strictly fewer
  EXPECT_EQ(reg_.auto_detect("SELECT ("), two_errors);
}

TEST_F(AutoDetectTest, EveryCandidateUnreadableGivesTheFirst) {
  auto first = add("aaa", "no_such_dialect");
  add("bbb", "");
  // A tokenizer error counts like an unknown dialect.
  EXPECT_EQ(reg_.auto_detect("SELECT 'unterminated"), first);
}

TEST_F(AutoDetectTest, ParseWithAutoUsesTheDetectedAdapter) {
  add("aaa", "no_such_dialect");
  add("bbb", "postgres");
  // aaa counts 999 and bbb 0, so "auto" settles on bbb. A dialect given by name skips detection
  // and is looked up in lower case.
  NormalizedAST record = reg_.parse("SELECT 1", "auto");
  EXPECT_EQ(record.dialect, "bbb");
  EXPECT_EQ(record.statements.size(), 1u);
  EXPECT_EQ(reg_.parse("SELECT 1", "BBB").dialect, "bbb");
}

TEST(DefaultRegistryDetection, EmptyAndPlainTextsGoToTheFirstName) {
  auto reg = get_default_registry();
  const std::string first = reg->canonical_names().front();
  // No fingerprint matches either text, so every name competes, and a later name could win only
  // with strictly fewer errors.
  EXPECT_EQ(reg->auto_detect("")->name(), first);
  EXPECT_EQ(reg->auto_detect("SELECT a FROM t")->name(), first);
}

TEST(DefaultRegistryDetection, CastFingerprintPicksThePostgresFamily) {
  auto reg = get_default_registry();
  std::string name = reg->auto_detect("SELECT a::INT FROM t")->name();
  EXPECT_TRUE(name == "kingbase" || name == "postgres" || name == "redshift") << name;
}

}  // namespace
}  // namespace ostrel::lineage::parser
