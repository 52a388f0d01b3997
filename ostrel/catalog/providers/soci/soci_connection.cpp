/*
 * Opens SOCI sessions for three database kinds and runs catalog statements on them, handing back
 * rows as optional text. A connection owns one session and lends it by reference to each cursor it
 * makes, so a cursor must not outlive its connection. Executing a statement renumbers its markers,
 * binds the values in order and reads the complete result into the cursor, from which fetch_all
 * then moves it out. Errors while opening are rethrown as InternalError, with the connection
 * string left out or the password masked.
 */
#include "ostrel/catalog/providers/soci/soci_connection.hpp"

#include <soci/soci.h>

#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

// The backends' factories; their headers would drag in every client library's headers.
extern "C" {
soci::backend_factory const* factory_sqlite3();
soci::backend_factory const* factory_postgresql();
soci::backend_factory const* factory_mysql();
}

namespace ostrel::catalog::providers {
namespace {

const soci::backend_factory& factory_of(SociBackend backend) {
  switch (backend) {
    case SociBackend::SQLITE3:
      return *factory_sqlite3();
    case SociBackend::POSTGRESQL:
      return *factory_postgresql();
    case SociBackend::MYSQL:
      return *factory_mysql();
  }
  // Reached only by a value outside the enumerators, for instance one made by a cast.
  throw InvalidValue("unknown SOCI backend");
}

const char* backend_name(SociBackend backend) {
  switch (backend) {
    case SociBackend::SQLITE3:
      return "sqlite3";
    case SociBackend::POSTGRESQL:
      return "postgresql";
    case SociBackend::MYSQL:
      return "mysql";
  }
  return "unknown";
}

// "?" markers become SOCI's ":v1", ":v2", ... in order; the catalog statements hold no literals.
std::string numbered_markers(const std::string& sql) {
  // For example, "a = ? AND b = ?" becomes "a = :v1 AND b = :v2". Every question mark counts as a
  // marker, even one inside a quoted literal.
  std::string out;
  int next = 1;
  for (char c : sql) {
    if (c == '?') {
      out += ":v" + std::to_string(next++);
    } else {
      out += c;
    }
  }
  return out;
}

CatalogValue text_form(const soci::row& row, std::size_t index) {
  // The null check must come first, because SOCI throws when a null is read as a plain value.
  if (row.get_indicator(index) == soci::i_null) return std::nullopt;
  switch (row.get_properties(index).get_data_type()) {
    case soci::dt_string:
    case soci::dt_xml:
    case soci::dt_blob:
      return row.get<std::string>(index);
    case soci::dt_integer:
      return std::to_string(row.get<int>(index));
    case soci::dt_long_long:
      return std::to_string(row.get<long long>(index));
    case soci::dt_unsigned_long_long:
      return std::to_string(row.get<unsigned long long>(index));
    case soci::dt_double: {
      char buffer[32];
      // Seventeen significant digits let any double be read back exactly, at the price of forms
      // such as 0.10000000000000001 for 0.1. The longest result, about 24 characters, fits the
      // buffer.
      std::snprintf(buffer, sizeof buffer, "%.17g", row.get<double>(index));
      return std::string(buffer);
    }
    case soci::dt_date: {
      std::tm value = row.get<std::tm>(index);
      char buffer[32];
      std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &value);
      return std::string(buffer);
    }
  }
  return std::nullopt;
}

class SociCursor : public CatalogCursor {
 public:
  explicit SociCursor(soci::session& session) : session_(session) {}

  void execute(const CatalogStatement& statement) override {
    // Old rows and names are cleared before anything can throw, so a failed statement does not
    // leave the previous result in the cursor.
    values_ = statement.values;
    rows_.clear();
    names_.clear();
    soci::row row;
    soci::details::prepare_temp_type prepared = session_.prepare << numbered_markers(statement.sql);
    // SOCI keeps references to the bound strings, not copies, so they must live until the
    // statement has finished; the member vector sees to that. The values are bound by position,
    // the first to :v1, and so on.
    for (const std::string& value : values_) prepared, soci::use(value);
    prepared, soci::into(row);
    soci::statement running(prepared);
    // The result is described before the first fetch, so the names stand without any row.
    bool fetched = running.execute(true);
    for (std::size_t i = 0; i < row.size(); ++i) names_.push_back(row.get_properties(i).get_name());
    // A statement without a result (DDL on PostgreSQL) has no columns and nothing to fetch.
    while (fetched && row.size() > 0) {
      CatalogRow values;
      values.reserve(row.size());
      // The next fetch overwrites the same row object, so its values are turned into text before
      // moving on.
      for (std::size_t i = 0; i < row.size(); ++i) values.push_back(text_form(row, i));
      rows_.push_back(std::move(values));
      fetched = running.fetch();
    }
  }

  // Moves the rows out, so a second call without a new execute returns an empty list.
  std::vector<CatalogRow> fetch_all() override { return std::move(rows_); }

  std::vector<std::string> column_names() const override { return names_; }

  // Drops the unread rows but keeps the column names; the session belongs to the connection and
  // stays open.
  void close() override { rows_.clear(); }

 private:
  soci::session& session_;
  std::vector<std::string> values_;
  std::vector<CatalogRow> rows_;
  std::vector<std::string> names_;
};

}  // namespace

std::string soci_quoted_value(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    // Escaping happens in a single pass, so an added backslash is not escaped again: a'b\c becomes
    // 'a\'b\\c', and an empty value becomes ''.
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

SociCatalogConnection::SociCatalogConnection(SociBackend backend,
                                             const std::string& connection_string) {
  try {
    session_ = std::make_unique<soci::session>(factory_of(backend), connection_string);
  } catch (const std::exception&) {
    // The driver's message may quote the connection string, password included.
    throw InternalError(std::string("cannot open the ") + backend_name(backend) + " database");
  }
}

SociCatalogConnection::SociCatalogConnection(SociBackend backend,
                                             const std::string& connection_string,
                                             const std::string& password) {
  try {
    session_ = std::make_unique<soci::session>(factory_of(backend), connection_string);
  } catch (const std::exception& error) {
    // An empty password leaves nothing to mask, so the driver's message is passed on unchanged.
    throw InternalError(password.empty() ? std::string(error.what())
                                         : text::replace(error.what(), password, "***"));
  }
}

// Defined here because the header just declares soci::session, and unique_ptr needs the complete
// type to delete it.
SociCatalogConnection::~SociCatalogConnection() = default;

std::unique_ptr<CatalogCursor> SociCatalogConnection::cursor() {
  return std::make_unique<SociCursor>(*session_);
}

}  // namespace ostrel::catalog::providers
