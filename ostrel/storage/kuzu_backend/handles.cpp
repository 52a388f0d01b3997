/*
 * Wraps Kuzu's C API so that stores on one path share one open database, and a write keeps the
 * statements of other connections out while it runs. Parameters go through to_value into a
 * prepared statement, and results come back through from_value as JSON rows. A statement asks
 * running() for a hold on the database's StatementGate: it gets a shared one of its own, or relies
 * on the one a WriteScope or ReadScope already took for the connection. A Transaction takes no
 * hold, so the WriteScope has to be opened before it and outlive it, rollback included.
 */
#include "ostrel/storage/kuzu_backend/handles.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace ostrel::storage::kuzu {
namespace fs = std::filesystem;

namespace {

// Takes ownership of a string Kuzu allocated: copies it, then frees it. The fallback stands in for
// null only; an empty message stays empty.
std::string take_message(char* message, const char* fallback) {
  if (message == nullptr) return fallback;
  std::string text(message);
  kuzu_destroy_string(message);
  return text;
}

// Frees the value on scope exit, also when bind throws. A copy would free it twice.
struct OwnedValue {
  kuzu_value* value;
  ~OwnedValue() { kuzu_value_destroy(value); }
};

kuzu_value* null_of(kuzu_data_type_id type_id) {
  kuzu_logical_type type{};
  kuzu_data_type_create(type_id, nullptr, 0, &type);
  kuzu_value* value = kuzu_value_create_null_with_data_type(&type);
  kuzu_data_type_destroy(&type);
  return value;
}

// Declared early because struct_of and to_value call each other.
kuzu_value* to_value(const ParamValue& param);

// Takes over the elements and destroys them whether or not the list was built, so the caller's
// pointers are dead afterwards. Both callers deal with an empty input before they get here.
kuzu_value* list_of(std::vector<kuzu_value*>& elements) {
  kuzu_value* list = nullptr;
  const kuzu_state state = kuzu_value_create_list(elements.size(), elements.data(), &list);
  for (kuzu_value* element : elements) kuzu_value_destroy(element);
  if (state != KuzuSuccess) throw KuzuError("could not build a list parameter");
  return list;
}

// Pairs fields and record by position: fields {id, n} with record {"a", 3} give {id: "a", n: 3}.
// The record needs at least as many entries as there are fields, since record[i] is unchecked. The
// names point into list.fields, which has to stay unchanged until the struct is built.
kuzu_value* struct_of(const RecordList& list, const std::vector<Scalar>& record) {
  std::vector<const char*> names;
  std::vector<kuzu_value*> values;
  for (std::size_t i = 0; i < list.fields.size(); ++i) {
    names.push_back(list.fields[i].c_str());
    values.push_back(std::visit([](const auto& v) { return to_value(ParamValue(v)); }, record[i]));
  }
  kuzu_value* out = nullptr;
  const kuzu_state state =
      kuzu_value_create_struct(names.size(), names.data(), values.data(), &out);
  for (kuzu_value* value : values) kuzu_value_destroy(value);
  if (state != KuzuSuccess) throw KuzuError("could not build a struct parameter");
  return out;
}

kuzu_value* to_value(const ParamValue& param) {
  struct Visitor {
    kuzu_value* operator()(const std::string& text) {
      return kuzu_value_create_string(text.c_str());
    }
    kuzu_value* operator()(std::int64_t number) { return kuzu_value_create_int64(number); }
    kuzu_value* operator()(double number) { return kuzu_value_create_double(number); }
    kuzu_value* operator()(NullOf type) {
      // Anything but STRING becomes an INT64 null, so a new NullOf member needs its own case here.
      return null_of(type == NullOf::STRING ? KUZU_STRING : KUZU_INT64);
    }
    kuzu_value* operator()(const std::vector<std::string>& texts) {
      if (texts.empty()) {
        // An empty list still needs its element type.
        kuzu_logical_type element{};
        kuzu_data_type_create(KUZU_STRING, nullptr, 0, &element);
        kuzu_logical_type list{};
        kuzu_data_type_create(KUZU_LIST, &element, 0, &list);
        kuzu_value* value = kuzu_value_create_default(&list);
        kuzu_data_type_destroy(&list);
        kuzu_data_type_destroy(&element);
        return value;
      }
      std::vector<kuzu_value*> elements;
      elements.reserve(texts.size());
      for (const auto& text : texts) elements.push_back(kuzu_value_create_string(text.c_str()));
      return list_of(elements);
    }
    kuzu_value* operator()(const RecordList& list) {
      // Field names alone do not tell the field types, so unlike an empty string list this one
      // cannot be given a default value; callers have to skip the statement when there are no
      // records.
      if (list.records.empty()) throw KuzuError("an empty record list has no type");
      std::vector<kuzu_value*> elements;
      elements.reserve(list.records.size());
      for (const auto& record : list.records) elements.push_back(struct_of(list, record));
      return list_of(elements);
    }
  };
  return std::visit(Visitor{}, param);
}

Json from_value(kuzu_value* value) {
  // Comes before the type switch, so a null of any column type becomes JSON null.
  if (kuzu_value_is_null(value)) return nullptr;
  kuzu_logical_type type{};
  kuzu_value_get_data_type(value, &type);
  const kuzu_data_type_id id = kuzu_data_type_get_id(&type);
  kuzu_data_type_destroy(&type);
  switch (id) {
    case KUZU_STRING: {
      char* text = nullptr;
      if (kuzu_value_get_string(value, &text) != KuzuSuccess) throw KuzuError("bad string value");
      return take_message(text, "");
    }
    case KUZU_INT64: {
      std::int64_t number = 0;
      kuzu_value_get_int64(value, &number);
      return number;
    }
    case KUZU_DOUBLE: {
      double number = 0;
      kuzu_value_get_double(value, &number);
      return number;
    }
    case KUZU_BOOL: {
      bool flag = false;
      kuzu_value_get_bool(value, &flag);
      return flag;
    }
    default:
      // Other types come back as Kuzu's text for them: an INT32 7 becomes the string "7", not a
      // number. A query that needs a number has to return INT64 or DOUBLE.
      return take_message(kuzu_value_to_string(value), "");
  }
}

}  // namespace

std::shared_ptr<Database> open_shared_database(
    const fs::path& path, std::uint64_t buffer_pool_bytes,
    const std::function<void(std::shared_ptr<Database>)>& on_open) {
  static std::mutex guard;
  static std::condition_variable closed;
  static std::map<std::string, std::weak_ptr<Database>> open;
  // Resolves relative parts and symbolic links, so different spellings of one path meet in one map
  // entry; the file itself need not exist yet.
  const std::string key = fs::weakly_canonical(fs::absolute(path)).string();
  std::unique_lock lock(guard);
  // A database whose last store just went may still be closing: a second one on its files
  // would run beside it, so the next open waits until it is gone.
  closed.wait(lock, [&] {
    const auto found = open.find(key);
    return found == open.end() || !found->second.expired();
  });
  if (const auto found = open.find(key); found != open.end()) return found->second.lock();
  // The deleter runs once the last reference is gone, when the map's weak pointer has already
  // expired. It closes the database under the guard and erases the entry before it wakes the
  // waiting opens, so they find no entry and open afresh.
  std::shared_ptr<Database> database(new Database(key, buffer_pool_bytes),
                                     [key](Database* closing) {
                                       std::lock_guard closing_lock(guard);
                                       delete closing;
                                       const auto found = open.find(key);
                                       if (found != open.end() && found->second.expired())
                                         open.erase(found);
                                       closed.notify_all();
                                     });
  open[key] = database;
  try {
    // Runs with the guard still held, so the callback must not call open_shared_database itself:
    // the mutex is not recursive.
    on_open(database);
  } catch (...) {
    // Unwinding destroys `database` before `lock`. If that was the last reference, its deleter
    // locks the guard, which would deadlock if this thread still held it.
    lock.unlock();
    throw;
  }
  return database;
}

QueryResult::~QueryResult() {
  if (result_._query_result != nullptr) kuzu_query_result_destroy(&result_);
}

QueryResult::QueryResult(QueryResult&& other) noexcept : result_(other.result_) {
  // Leaves the source with a null handle, which its destructor skips; otherwise both would destroy
  // one result.
  other.result_ = kuzu_query_result{};
}

// Consumes the result, so a second call returns no rows. Columns sharing a name share one JSON
// key, and the rightmost value wins.
std::vector<Row> QueryResult::rows() {
  const std::uint64_t width = kuzu_query_result_get_num_columns(&result_);
  std::vector<std::string> names;
  names.reserve(width);
  for (std::uint64_t i = 0; i < width; ++i) {
    char* name = nullptr;
    kuzu_query_result_get_column_name(&result_, i, &name);
    names.push_back(take_message(name, ""));
  }
  std::vector<Row> rows;
  while (kuzu_query_result_has_next(&result_)) {
    kuzu_flat_tuple tuple{};
    if (kuzu_query_result_get_next(&result_, &tuple) != KuzuSuccess) {
      throw KuzuError("could not read a result record");
    }
    Row row = Json::object();
    for (std::uint64_t i = 0; i < width; ++i) {
      kuzu_value value{};
      kuzu_flat_tuple_get_value(&tuple, i, &value);
      row[names[i]] = from_value(&value);
      kuzu_value_destroy(&value);
    }
    kuzu_flat_tuple_destroy(&tuple);
    rows.push_back(std::move(row));
  }
  return rows;
}

PreparedStatement::~PreparedStatement() { kuzu_prepared_statement_destroy(&statement_); }

void PreparedStatement::bind(const std::string& name, const ParamValue& value) {
  OwnedValue owned{to_value(value)};
  if (kuzu_prepared_statement_bind_value(&statement_, name.c_str(), owned.value) != KuzuSuccess) {
    throw KuzuError("could not bind the parameter " + name);
  }
}

Connection::Connection(std::shared_ptr<Database> database) : database_(std::move(database)) {
  if (kuzu_connection_init(database_->handle(), &conn_) != KuzuSuccess) {
    throw KuzuError("Could not open a Kuzu connection");
  }
  // The store's statements are small: handing them to Kuzu's worker threads costs more than it
  // wins, most of all on a busy machine (a 10,000-node save takes 1.8 s instead of 3).
  kuzu_connection_set_max_num_thread_for_exec(&conn_, 1);
}

// The body runs before database_ lets go of its reference, so the Kuzu connection is closed while
// its database is still open.
Connection::~Connection() { kuzu_connection_destroy(&conn_); }

void Connection::set_threads(std::uint64_t threads) {
  kuzu_connection_set_max_num_thread_for_exec(&conn_, threads);
}

QueryResult Connection::query(const std::string& text) {
  kuzu_query_result result{};
  const auto hold = running();
  const kuzu_state state = kuzu_connection_query(&conn_, text.c_str(), &result);
  // Takes ownership before the check, so a failed result is freed too. `result` still refers to
  // the same handle and serves to read the error message.
  QueryResult owned(result);
  if (state != KuzuSuccess || !kuzu_query_result_is_success(&result)) {
    throw KuzuError(take_message(kuzu_query_result_get_error_message(&result), "query failed"));
  }
  return owned;
}

std::unique_ptr<PreparedStatement> Connection::prepare(const std::string& text) {
  kuzu_prepared_statement raw{};
  {
    // The hold ends with this block. A prepare followed by an execute thus takes the gate twice,
    // and a write may run between them unless a scope holds it.
    const auto hold = running();
    kuzu_connection_prepare(&conn_, text.c_str(), &raw);
  }
  auto statement = std::make_unique<PreparedStatement>(raw);
  if (!kuzu_prepared_statement_is_success(statement->handle())) {
    throw KuzuError(take_message(kuzu_prepared_statement_get_error_message(statement->handle()),
                                 "prepare failed"));
  }
  return statement;
}

QueryResult Connection::execute(PreparedStatement& statement) {
  kuzu_query_result result{};
  const auto hold = running();
  const kuzu_state state = kuzu_connection_execute(&conn_, statement.handle(), &result);
  QueryResult owned(result);
  if (state != KuzuSuccess || !kuzu_query_result_is_success(&result)) {
    throw KuzuError(take_message(kuzu_query_result_get_error_message(&result), "query failed"));
  }
  return owned;
}

void StatementGate::lock() {
  std::unique_lock hold(mutex_);
  // Counted before waiting, which stops new readers at once. With two readers inside, the writer
  // waits for both to leave while a third queues behind it.
  ++writers_waiting_;
  changed_.wait(hold, [this] { return !writing_ && readers_ == 0; });
  --writers_waiting_;
  writing_ = true;
}

void StatementGate::unlock() {
  {
    std::lock_guard hold(mutex_);
    writing_ = false;
  }
  // Readers and writers wait on the same condition, so all are woken and each checks its own
  // predicate; readers go on waiting while another writer is queued.
  changed_.notify_all();
}

void StatementGate::lock_shared() {
  std::unique_lock hold(mutex_);
  changed_.wait(hold, [this] { return !writing_ && writers_waiting_ == 0; });
  ++readers_;
}

bool StatementGate::write_waiting() {
  std::lock_guard hold(mutex_);
  return writers_waiting_ > 0;
}

void StatementGate::unlock_shared() {
  bool last = false;
  {
    std::lock_guard hold(mutex_);
    last = --readers_ == 0;
  }
  // Only writers wait for readers_ to fall, and they need it at zero, so earlier departures wake
  // nobody.
  if (last) changed_.notify_all();
}

std::shared_lock<StatementGate> Connection::running() {
  // An empty lock holds nothing. Asking for a shared hold here would wait for ever on this
  // connection's own write. Both fields are read without a lock, so a connection's scopes and
  // statements must not run on several threads at once.
  if (writing_) return {};
  if (reading_ != nullptr) {
    reading_->make_way();
    return {};
  }
  return std::shared_lock(database_->statements());
}

void Connection::checkpoint() {
  if (!writing_) throw KuzuError("a checkpoint runs only inside a write");
  query("CHECKPOINT");
}

StatementGate& WriteScope::gate_of(Connection& connection) {
  // Its own shared hold would keep the write waiting for ever.
  if (connection.reading_ != nullptr) {
    throw KuzuError("a write cannot start inside a read scope");
  }
  return connection.database_->statements();
}

// gate_of runs before the gate is locked, so its error comes instead of a deadlock. The gate is
// not recursive: a second WriteScope on the same connection would wait for the first for ever.
WriteScope::WriteScope(Connection& connection)
    : connection_(connection), alone_(gate_of(connection)) {
  connection_.writing_ = true;
}

WriteScope::~WriteScope() { connection_.writing_ = false; }

ReadScope::ReadScope(Connection& connection, std::chrono::milliseconds hold)
    : connection_(connection),
      hold_(hold),
      shared_(connection.database_->statements()),
      held_since_(std::chrono::steady_clock::now()) {
  connection_.reading_ = this;
}

ReadScope::~ReadScope() { connection_.reading_ = nullptr; }

// With a hold of 200 ms, a statement at 150 ms runs on even if a write waits; one at 210 ms gives
// way.
void ReadScope::make_way() {
  const auto now = std::chrono::steady_clock::now();
  if (now - held_since_ < hold_ || !connection_.database_->statements().write_waiting()) return;
  shared_.unlock();
  // Blocks until the waiting writes are through, since lock_shared lets them go first. Data may
  // therefore change between two statements of one ReadScope.
  shared_.lock();
  held_since_ = std::chrono::steady_clock::now();
}

bool Database::checkpoint_due() const {
  std::error_code missing;
  const std::uintmax_t size = fs::file_size(wal_path_, missing);
  // On an error file_size returns the largest uintmax_t, which would pass the comparison, so the
  // error is tested first. A missing log means nothing is due.
  return !missing && size >= checkpoint_threshold_;
}

QueryResult Connection::execute(const std::string& text, const Params& params) {
  if (params.empty()) return query(text);
  auto statement = prepare(text);
  for (const auto& [name, value] : params) statement->bind(name, value);
  return execute(*statement);
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  // If this throws, the destructor does not run, so no ROLLBACK is sent for a transaction that
  // never began.
  connection_.query("BEGIN TRANSACTION");
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    connection_.query("ROLLBACK");
  } catch (const KuzuError&) {
    // Kuzu may already have ended the transaction that failed.
  }
}

void Transaction::commit() {
  connection_.query("COMMIT");
  // Cleared only after COMMIT succeeded; if it throws, the destructor still tries a ROLLBACK.
  open_ = false;
}

}  // namespace ostrel::storage::kuzu
