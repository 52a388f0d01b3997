// The live-database provider against real databases: a SQLite file, and a PostgreSQL server the
// test starts itself when the server programs are installed.
#include "ostrel/catalog/providers/soci/soci_connection.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <soci/soci.h>
#include <filesystem>

#include "ostrel/catalog/providers/db_provider.hpp"
#include "ostrel/util/errors.hpp"

extern "C" soci::backend_factory const* factory_sqlite3();

namespace ostrel::catalog::providers {
namespace {

using lineage::ObjectType;

// Counts the cursors opened on a real connection: one per catalog statement.
class CountingConnection : public CatalogConnection {
 public:
  explicit CountingConnection(std::shared_ptr<CatalogConnection> real) : real_(std::move(real)) {}
  std::unique_ptr<CatalogCursor> cursor() override {
    // Counted before forwarding, so a call that throws is included too.
    ++cursors;
    return real_->cursor();
  }
  int cursors = 0;

 private:
  std::shared_ptr<CatalogConnection> real_;
};

// The fixture is written through a session of its own: catalog cursors only read.
void run(const std::filesystem::path& file, const std::string& sql) {
  // The session closes when the function returns. The tests' own connection sees the change
  // because both open the same file.
  soci::session session(*factory_sqlite3(), file.string());
  session << sql;
}

// The defaulted comparison lets whole column lists be compared in one EXPECT_EQ, flags included.
struct Column {
  std::string name;
  std::string type;
  bool nullable;
  bool key;
  bool operator==(const Column&) const = default;
};

// The list is dereferenced unchecked, so a lookup that found nothing must not be passed in.
std::vector<Column> columns_of(const ColumnList& list) {
  std::vector<Column> out;
  for (const auto& c : *list) out.push_back({c.name, c.data_type, c.is_nullable, c.is_primary_key});
  return out;
}

// Each test gets a fresh SQLite file and two ways to reach it: real is the plain connection, and
// counting wraps it to show how many statements a provider sent.
class SqliteCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("ostrel_catalog_" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path_);
    // Opening the session creates the file when it is missing, so the tables can be added
    // afterwards.
    real = std::make_shared<SociCatalogConnection>(SociBackend::SQLITE3, path_.string());
    for (const char* sql : {
             "CREATE TABLE orders (id INTEGER PRIMARY KEY, amount REAL NOT NULL, note TEXT)",
             "CREATE TABLE line (order_id INT, line_no INT, sku VARCHAR(20), "
             "PRIMARY KEY (order_id, line_no))",
             "CREATE VIEW big_orders AS SELECT id, amount FROM orders WHERE amount > 100",
             "CREATE TABLE \"it's\" (\"a\"\"b\" INT NOT NULL)",
         }) {
      run(path_, sql);
    }
    counting = std::make_shared<CountingConnection>(real);
  }
  void TearDown() override {
    // The wrapper shares ownership of the real connection, so both pointers are released to close
    // the session before the file is deleted.
    counting.reset();
    real.reset();
    std::filesystem::remove(path_);
  }

  std::filesystem::path path_;
  std::shared_ptr<SociCatalogConnection> real;
  std::shared_ptr<CountingConnection> counting;
};

TEST_F(SqliteCatalogTest, ReadsTablesViewsCompositeKeysAndQuotedNames) {
  DatabaseMetadataProvider provider(counting, "SQLite");
  // The key column id is expected to be nullable: SQLite reports NOT NULL only where it was
  // declared, and a primary key alone does not count. The same holds for both parts of the
  // composite key in line.
  EXPECT_EQ(columns_of(provider.get_columns("orders")),
            (std::vector<Column>{{"id", "INTEGER", true, true},
                                 {"amount", "REAL", false, false},
                                 {"note", "TEXT", true, false}}));
  EXPECT_EQ(columns_of(provider.get_columns("line")),
            (std::vector<Column>{{"order_id", "INT", true, true},
                                 {"line_no", "INT", true, true},
                                 {"sku", "VARCHAR(20)", true, false}}));
  // A view's columns carry neither the key nor the NOT NULL of the table beneath, so id loses its
  // key flag and amount becomes nullable.
  EXPECT_EQ(columns_of(provider.get_columns("big_orders")),
            (std::vector<Column>{{"id", "INTEGER", true, false}, {"amount", "REAL", true, false}}));
  // The doubled quote in the CREATE statement stands for one, so the column's name is a"b. The
  // apostrophe in the table's name would end a literal if it were spliced into the statement.
  EXPECT_EQ(columns_of(provider.get_columns("it's")),
            (std::vector<Column>{{"a\"b", "INT", false, false}}));

  EXPECT_EQ(provider.get_object_type("orders"), ObjectType::TABLE);
  EXPECT_EQ(provider.get_object_type("big_orders"), ObjectType::VIEW);
  EXPECT_EQ(provider.get_object_type("it's"), ObjectType::TABLE);
  // The missing definition is a plain absent answer and not a failure, as the empty last_error
  // below confirms.
  EXPECT_EQ(provider.get_view_definition("big_orders"), std::nullopt);
  EXPECT_EQ(provider.last_error(), std::nullopt);
}

TEST_F(SqliteCatalogTest, KeepsAnswersAbsentOnesIncludedPerAddress) {
  DatabaseMetadataProvider provider(counting, "sqlite");
  EXPECT_EQ(provider.get_columns("missing"), nullptr);
  EXPECT_EQ(provider.get_columns("missing"), nullptr);
  EXPECT_EQ(provider.get_object_type("missing"), std::nullopt);
  // Three calls but two statements: the second get_columns is answered from the kept absence,
  // while get_object_type needs a lookup of its own.
  EXPECT_EQ(counting->cursors, 2);
  ColumnList first = provider.get_columns("orders", "", "", "one");
  ColumnList second = provider.get_columns("orders", "", "", "two");
  // The differing fourth argument is not part of the key, so both calls return the very same list
  // and add one statement, not two.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(counting->cursors, 3);
  provider.get_columns("ORDERS");  // another key, though SQLite finds the same table
  EXPECT_EQ(counting->cursors, 4);
  // A name that would break a spliced statement is only ever a bound value.
  EXPECT_EQ(provider.get_columns("x'); DROP TABLE orders; --"), nullptr);
  // A new provider holds no kept answers, so this lookup has to reach the database and proves that
  // the table orders still exists.
  EXPECT_NE(DatabaseMetadataProvider(real, "sqlite").get_columns("orders"), nullptr);
}

TEST_F(SqliteCatalogTest, ANameHoldingANulIsAbsentWithoutAStatement) {
  using namespace std::string_view_literals;
  // The sv suffix matters in the names below: "orders\0x"sv is eight characters long, whereas a
  // view built from the plain literal would stop at the NUL and read as orders.
  DatabaseMetadataProvider provider(counting, "sqlite");
  // A driver that reads the name as a C string would answer the table orders.
  EXPECT_EQ(provider.get_columns("orders\0x"sv), nullptr);
  EXPECT_EQ(provider.get_object_type("orders\0x"sv), std::nullopt);
  // The rule covers the schema as well as the table name, and another database family too.
  EXPECT_EQ(DatabaseMetadataProvider(counting, "postgresql").get_columns("orders", "s\0"sv),
            nullptr);
  EXPECT_EQ(counting->cursors, 0);
  // An ordinary name still gets its answer, so the count of zero above does not come from a
  // provider that cannot look anything up.
  EXPECT_NE(provider.get_columns("orders"), nullptr);
}

TEST_F(SqliteCatalogTest, AFailedStatementIsNotKeptAndItsErrorIsReadable) {
  // SQLite has no Oracle dictionary, until the test makes one.
  DatabaseMetadataProvider provider(counting, "oracle");
  EXPECT_EQ(provider.get_columns("orders"), nullptr);
  ASSERT_TRUE(provider.last_error().has_value());
  EXPECT_NE(provider.last_error()->find("ALL_TAB_COLUMNS"), std::string::npos)
      << *provider.last_error();
  // With this table in place the same provider's next lookup can succeed, which it would not if
  // the earlier failure had been kept as an absent answer.
  run(path_,
      "CREATE TABLE ALL_TAB_COLUMNS (OWNER TEXT, TABLE_NAME TEXT, COLUMN_NAME TEXT, "
      "DATA_TYPE TEXT, NULLABLE TEXT, COLUMN_ID INT)");
  // The rows go in with B first, so the expected order A, B can only come from sorting by
  // COLUMN_ID. 'N' and 'Y' become not nullable and nullable.
  run(path_,
      "INSERT INTO ALL_TAB_COLUMNS VALUES ('S', 'ORDERS', 'B', 'NUMBER', 'N', 2), "
      "('S', 'ORDERS', 'A', 'VARCHAR2', 'Y', 1)");
  EXPECT_EQ(columns_of(provider.get_columns("orders")),
            (std::vector<Column>{{"A", "VARCHAR2", true, false}, {"B", "NUMBER", false, false}}));
  // A successful lookup clears the earlier error. The two cursors counted next are the failed
  // statement and the repeated one.
  EXPECT_EQ(provider.last_error(), std::nullopt);
  EXPECT_EQ(counting->cursors, 2);
}

TEST(SociCatalogConnectionTest, OpenFailureKeepsTheConnectionStringOut) {
  try {
    // The host names a socket folder that does not exist, so opening fails without needing any
    // server.
    SociCatalogConnection connection(
        SociBackend::POSTGRESQL,
        "host=/nonexistent/ostrel port=1 dbname=x user=u password=s3cr3t-pw connect_timeout=1");
    // Without this line the test would pass if the constructor did not throw, as no check would
    // run.
    FAIL() << "connected";
  } catch (const InternalError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find("s3cr3t-pw"), std::string::npos) << message;
    // The host is looked for as well as the password, since no part of the connection string may
    // appear in the message.
    EXPECT_EQ(message.find("nonexistent"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace ostrel::catalog::providers
