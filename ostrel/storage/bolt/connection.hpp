#pragma once
// One Bolt 5 conversation with a server: version handshake, log-on, statements with named
// parameters (auto-commit or inside an explicit transaction) and their records.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/bolt/address.hpp"
#include "ostrel/storage/bolt/packstream.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::storage::bolt {

class Transport;

// The server's FAILURE: its code ("Neo.ClientError.Security.Unauthorized") and message.
class BoltFailure : public InternalError {
 public:
  BoltFailure(std::string code, std::string message)
      : InternalError(code + ": " + message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

struct Credentials {
  std::string user;
  std::string password;
};

// What a statement returned: the names of its columns and its records in the server's order.
struct Result {
  std::vector<std::string> fields;
  std::vector<List> records;

  // The value of column `name` in `record`; throws MissingKey when the statement returned no such
  // column.
  const Value& get(const List& record, std::string_view name) const;
};

namespace message {
inline constexpr std::uint8_t HELLO = 0x01;
inline constexpr std::uint8_t GOODBYE = 0x02;
inline constexpr std::uint8_t RESET = 0x0F;
inline constexpr std::uint8_t RUN = 0x10;
inline constexpr std::uint8_t BEGIN = 0x11;
inline constexpr std::uint8_t COMMIT = 0x12;
inline constexpr std::uint8_t ROLLBACK = 0x13;
inline constexpr std::uint8_t PULL = 0x3F;
inline constexpr std::uint8_t LOGON = 0x6A;
inline constexpr std::uint8_t SUCCESS = 0x70;
inline constexpr std::uint8_t RECORD = 0x71;
inline constexpr std::uint8_t IGNORED = 0x7E;
inline constexpr std::uint8_t FAILURE = 0x7F;
}  // namespace message

// Frames of the Bolt stream: a message cut into chunks of at most 65,535 bytes, each behind its
// two-byte size, and ended by an empty chunk.
std::string chunk_message(const Structure& message);

class Connection {
 public:
  static constexpr int kTimeoutSeconds = 30;

  // Connects and logs on; a refused log-on throws the server's failure, never the password.
  Connection(const BoltAddress& address, const Credentials& credentials);
  // Says goodbye when it still can; never throws.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The negotiated protocol version, as major * 10 + minor (54 for 5.4).
  int version() const { return version_; }

  // A statement committed by itself in `database`.
  Result run(std::string_view query, Map parameters, const std::string& database);

  void begin(const std::string& database);
  // A statement of the open transaction.
  Result run_in_transaction(std::string_view query, Map parameters);
  void commit();
  // Ends the open transaction without its changes, also after a failure.
  void rollback();

 private:
  void send(std::uint8_t tag, std::vector<Value> fields);
  Structure receive();
  // Reads the reply to one request: its records, then its summary. A FAILURE resets the
  // connection, so that it stays usable, and throws.
  Map await_summary(std::vector<List>* records);
  Result run_with(std::string_view query, Map parameters, Map extra);

  std::unique_ptr<Transport> transport_;
  int version_ = 0;
  bool failed_ = false;
};

}  // namespace ostrel::storage::bolt
