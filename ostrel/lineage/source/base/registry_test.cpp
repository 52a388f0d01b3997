/*
 * Checks alias lookup, detection and listing of SourceRegistry with small test adapters instead of
 * real ones. Each test builds its own registry, so the process-wide one stays untouched. The stub
 * counts how often detection asks it and then defers to the base class's extension check, which
 * lets a test verify both the answer and the way it was reached.
 */
#include "ostrel/lineage/source/base/registry.hpp"

#include <gtest/gtest.h>

#include "ostrel/util/errors.hpp"

namespace ostrel::lineage::source {
namespace {

// An adapter whose names and extensions a test chooses; it records the inputs it was asked about.
class StubAdapter : public SourceAdapter {
 public:
  StubAdapter(std::string name, std::vector<std::string> aliases,
              std::vector<std::string> extensions = {})
      : name_(std::move(name)), aliases_(std::move(aliases)), extensions_(std::move(extensions)) {}

  std::string name() const override { return name_; }
  std::vector<std::string> aliases() const override { return aliases_; }
  std::vector<std::string> supported_extensions() const override { return extensions_; }
  SourceResult parse(const SourceInput&) const override { return {}; }
  bool can_handle(const SourceInput& source) const override {
    // Counted before the check, so a refusal is recorded too.
    ++asked;
    return SourceAdapter::can_handle(source);
  }

  // Mutable because can_handle is const; tests read it through the pointer they kept when
  // registering.
  mutable int asked = 0;

 private:
  std::string name_;
  std::vector<std::string> aliases_;
  std::vector<std::string> extensions_;
};

// Builds a new stub on each call, so a test that compares identity must keep the pointer it
// registered.
std::shared_ptr<StubAdapter> procedure_stub() {
  return std::make_shared<StubAdapter>(
      "stored_procedure",
      std::vector<std::string>{"stored_procedure", "sp", "proc", "procedure", "plsql", "tsql_proc"},
      std::vector<std::string>{".sql", ".prc", ".pks", ".pkb", ".proc", ".fnc", ".trg"});
}

TEST(SourceRegistryTest, GetIgnoresLetterCaseOfTheAlias) {
  SourceRegistry registry;
  auto adapter = procedure_stub();
  registry.register_(adapter);
  for (const char* name : {"SP", "Sp", "sp", "TSQL_PROC", "stored_procedure"}) {
    // Compares pointers: each spelling must lead to the same instance.
    EXPECT_EQ(registry.get(name), adapter) << name;
  }
  EXPECT_EQ(registry.list_adapters(), std::vector<std::string>{"stored_procedure"});
}

TEST(SourceRegistryTest, UnknownNameListsTheCanonicalNames) {
  SourceRegistry registry;
  try {
    registry.get("x");
    FAIL();
  } catch (const MissingKey& error) {
    // With nothing registered the list still prints its brackets.
    EXPECT_STREQ(error.what(), "No SourceAdapter registered for 'x'. Available: []");
  }
  registry.register_(procedure_stub());
  // Registered second but expected first in the message, because the names are sorted.
  registry.register_(std::make_shared<StubAdapter>("dbt", std::vector<std::string>{"dbt"}));
  try {
    // Lookup changes letter case only. The space is not turned into an underscore, so this misses
    // "stored_procedure", and the message repeats the name as it was typed.
    registry.get("Stored Procedure");
    FAIL();
  } catch (const MissingKey& error) {
    EXPECT_STREQ(error.what(),
                 "No SourceAdapter registered for 'Stored Procedure'. Available: ['dbt', "
                 "'stored_procedure']");
  }
}

TEST(SourceRegistryTest, DetectGoesByTheLowerCasedPathsExtension) {
  SourceRegistry registry;
  auto adapter = procedure_stub();
  registry.register_(adapter);
  // Has no extensions, so it must not claim any of the inputs below.
  registry.register_(std::make_shared<StubAdapter>("plain", std::vector<std::string>{"plain"}));
  struct Case {
    const char* content;
    const char* path;
    bool detected;
  };
  // Only the end of the path counts: "proc.sql.bak" fails although it contains ".sql", and the dot
  // in "dir.x" does no harm.
  const Case cases[] = {
      {"", "LOAD.PKB", true},      {"", "dir.x/proc.sql", true},
      {"", "proc.sql.bak", false}, {"CREATE PROCEDURE p", "", false},
      {"", "noext", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registry.detect(SourceInput(c.content, c.path)) == adapter, c.detected) << c.path;
  }
  EXPECT_EQ(registry.detect(SourceInput("", "a.txt")), nullptr);
}

TEST(SourceRegistryTest, CapitalExtensionsNeverMatch) {
  // The path is lowered to "a.sql" but the extension stays ".SQL", so even an identical spelling
  // fails.
  StubAdapter adapter("x", {"x"}, {".SQL"});
  EXPECT_FALSE(adapter.can_handle(SourceInput("", "A.SQL")));
}

TEST(SourceRegistryTest, OverlappingAliasesMoveToTheLaterAdapter) {
  SourceRegistry registry;
  auto a = std::make_shared<StubAdapter>("a", std::vector<std::string>{"a", "x"},
                                         std::vector<std::string>{".a"});
  auto b = std::make_shared<StubAdapter>("b", std::vector<std::string>{"b", "x"},
                                         std::vector<std::string>{".b"});
  registry.register_(a);
  // Takes over "x" in place, so the key order is now a, x, b with adapter b holding the last two.
  registry.register_(b);
  EXPECT_EQ(registry.get("x"), b);
  EXPECT_EQ(registry.list_adapters(), (std::vector<std::string>{"a", "b"}));
  // Key "a" asks adapter a, which refuses "f.b"; key "x" then reaches adapter b, which accepts
  // before key "b" is visited.
  EXPECT_EQ(registry.detect(SourceInput("", "f.b")), b);
  EXPECT_EQ(a->asked, 1);  // asked first, once
  EXPECT_EQ(b->asked, 1);
}

TEST(SourceRegistryTest, EachCanonicalNameIsAskedOnce) {
  SourceRegistry registry;
  auto first = std::make_shared<StubAdapter>("same", std::vector<std::string>{"one", "two"});
  // Would accept "f.sql", but shares its canonical name with the first adapter and is therefore
  // skipped.
  auto second = std::make_shared<StubAdapter>("same", std::vector<std::string>{"three"},
                                              std::vector<std::string>{".sql"});
  registry.register_(first);
  registry.register_(second);
  EXPECT_EQ(registry.detect(SourceInput("", "f.sql")), nullptr);
  EXPECT_EQ(first->asked, 1);
  EXPECT_EQ(second->asked, 0);
}

TEST(SourceRegistryTest, AnAdapterLeftWithoutKeysDropsOut) {
  SourceRegistry registry;
  registry.register_(std::make_shared<StubAdapter>("a", std::vector<std::string>{"x"}));
  // "X" is filed as "x", taking the only key of adapter a.
  registry.register_(std::make_shared<StubAdapter>("b", std::vector<std::string>{"X", "b"}));
  EXPECT_EQ(registry.list_adapters(), std::vector<std::string>{"b"});
}

class NoArgumentAdapter : public SourceAdapter {
 public:
  std::string name() const override { return "noarg"; }
  std::vector<std::string> aliases() const override { return {"noarg", "NA"}; }
  SourceResult parse(const SourceInput&) const override { return {}; }
};

TEST(SourceRegistryTest, ShorthandRegistersOneInstanceUnderEveryAlias) {
  SourceRegistry registry;
  registry.adapter<NoArgumentAdapter>();
  // Equal pointers show that one instance was built and filed under both aliases, with "NA"
  // lowered on filing.
  EXPECT_EQ(registry.get("na"), registry.get("NOARG"));
  // The class does not override supported_extensions, and the empty default matches no path.
  EXPECT_EQ(registry.detect(SourceInput("", "f.sql")), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::source
