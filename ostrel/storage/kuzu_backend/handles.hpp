#pragma once
// Owning wrappers over Kuzu's C handles. A failed call throws KuzuError with Kuzu's own message;
// values reach queries only as bound parameters.
#include <kuzu.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage::kuzu {

class KuzuError : public InternalError {
 public:
  using InternalError::InternalError;
};

// A typed null, since Kuzu infers a parameter's type from its first bound value.
enum class NullOf { STRING, INT64 };
using Scalar = std::variant<std::string, std::int64_t, double, NullOf>;
// A LIST of STRUCTs with the same fields, for statements that UNWIND many records at once.
struct RecordList {
  std::vector<std::string> fields;
  std::vector<std::vector<Scalar>> records;
};
using ParamValue =
    std::variant<std::string, std::int64_t, double, NullOf, std::vector<std::string>, RecordList>;
using Params = std::vector<std::pair<std::string, ParamValue>>;

// One record of a result: column name, as RETURN writes it, to value, in column order.
using Row = Json;

// Shared by the statements of reads, held alone by a write. A waiting write goes before reads
// that come after it: with reads always under way it would otherwise wait for ever.
class StatementGate {
 public:
  void lock();
  void unlock();
  void lock_shared();
  void unlock_shared();
  bool write_waiting();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t readers_ = 0;
  std::size_t writers_waiting_ = 0;
  bool writing_ = false;
};

// A database whose buffer pool holds at most `buffer_pool_bytes`, where Kuzu's default is most of
// the machine's memory. A save copies its rows in batches sized to the pool.
class Database {
 public:
  static constexpr std::uint64_t DEFAULT_BUFFER_POOL_BYTES = std::uint64_t{1} << 30;

  Database(const std::filesystem::path& path, std::uint64_t buffer_pool_bytes);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  kuzu_database* handle() { return &db_; }

  // Set when rows of a failed save could not be removed: saves then take the transactional
  // path until the next open removes them.
  std::atomic<bool> bulk_load_blocked{false};

  // Reads hold this shared for each statement, a WriteScope holds it alone.
  StatementGate& statements() { return statements_; }
  // Whether the write-ahead log has grown past the size Kuzu would checkpoint at.
  bool checkpoint_due() const;
  std::uint64_t buffer_pool_bytes() const { return buffer_pool_bytes_; }

 private:
  StatementGate statements_;
  std::uint64_t checkpoint_threshold_ = 0;
  std::uint64_t buffer_pool_bytes_ = 0;
  std::filesystem::path wal_path_;
  kuzu_database db_{};
};

// Kuzu allows one open database per file in a process: stores open at once on one path share
// it, keyed by canonical path; it closes when the last of them goes, and an open meanwhile waits
// until it has closed. `on_open` runs when this call opened the database, before any other store
// of the process can use it; the pool size is the first opener's.
std::shared_ptr<Database> open_shared_database(
    const std::filesystem::path& path, std::uint64_t buffer_pool_bytes,
    const std::function<void(std::shared_ptr<Database>)>& on_open);

class QueryResult {
 public:
  explicit QueryResult(kuzu_query_result result) : result_(result) {}
  ~QueryResult();
  QueryResult(QueryResult&& other) noexcept;
  QueryResult(const QueryResult&) = delete;
  QueryResult& operator=(const QueryResult&) = delete;
  QueryResult& operator=(QueryResult&&) = delete;

  // Reads the result to its end.
  std::vector<Row> rows();

 private:
  kuzu_query_result result_{};
};

class PreparedStatement {
 public:
  explicit PreparedStatement(kuzu_prepared_statement statement) : statement_(statement) {}
  ~PreparedStatement();
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;

  void bind(const std::string& name, const ParamValue& value);
  kuzu_prepared_statement* handle() { return &statement_; }

 private:
  kuzu_prepared_statement statement_{};
};

class ReadScope;

class Connection {
 public:
  explicit Connection(std::shared_ptr<Database> database);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  QueryResult query(const std::string& text);
  // Kuzu's worker threads for the statements that follow.
  void set_threads(std::uint64_t threads);
  std::unique_ptr<PreparedStatement> prepare(const std::string& text);
  // Folds the write-ahead log into the database; only inside a WriteScope.
  void checkpoint();
  QueryResult execute(PreparedStatement& statement);
  // Prepares, binds and runs in one step.
  QueryResult execute(const std::string& text, const Params& params);

 private:
  friend class WriteScope;
  friend class ReadScope;
  // Statements of a WriteScope's or ReadScope's connection run under its hold.
  std::shared_lock<StatementGate> running();

  std::shared_ptr<Database> database_;  // outlives the connection
  kuzu_connection conn_{};
  bool writing_ = false;
  ReadScope* reading_ = nullptr;
};

// A read of many statements on one connection, under one shared hold: it waits for a write
// once, not before each of its statements. A write that comes meanwhile waits until the read has
// held the gate for `hold`, then goes between two of its statements.
class ReadScope {
 public:
  static constexpr std::chrono::milliseconds DEFAULT_HOLD{200};

  explicit ReadScope(Connection& connection, std::chrono::milliseconds hold = DEFAULT_HOLD);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  friend class Connection;
  // Before each statement: lets a waiting write go once the hold is due.
  void make_way();

  Connection& connection_;
  std::chrono::milliseconds hold_;
  std::shared_lock<StatementGate> shared_;
  std::chrono::steady_clock::time_point held_since_;
};

// A write of the store, on one connection. Kuzu runs one write transaction at a time and fails
// any other at once; its commit may checkpoint, which waits for every other transaction to end
// while their commits wait for it, until it fails the write. So while a WriteScope lives no
// statement of another connection of the database runs: writes wait for each other, reads wait
// for the write.
class WriteScope {
 public:
  explicit WriteScope(Connection& connection);
  ~WriteScope();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

 private:
  static StatementGate& gate_of(Connection& connection);

  Connection& connection_;
  std::unique_lock<StatementGate> alone_;
};

// Runs a write transaction that commits in `commit()` and rolls back when left without it.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace ostrel::storage::kuzu
