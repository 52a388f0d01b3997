/*
 * Runs a Bolt conversation in lockstep: a request is packed, chunked and written, and its reply is
 * read up to the summary before the next one goes out; only GOODBYE waits for nothing. The
 * constructor settles the version and logs on, so a constructed Connection is ready for
 * statements. Replies pass through receive and await_summary, which turns a server failure into an
 * exception and sets failed_. That flag steers what follows: run and begin reset the connection
 * first, run_in_transaction refuses, and rollback picks its message by it.
 */
#include "ostrel/storage/bolt/connection.hpp"

#include <algorithm>
#include <array>

#include "ostrel/storage/bolt/transport.hpp"
#include "ostrel/util/runtime/version.hpp"

namespace ostrel::storage::bolt {

namespace {

constexpr std::array<unsigned char, 4> kMagic = {0x60, 0x60, 0xB0, 0x17};
// 5.4 down to 5.0, then nothing: [reserved, range, minor, major].
constexpr std::array<unsigned char, 16> kProposals = {0, 4, 4, 5, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::size_t kMaxChunk = 0xFFFF;

// A missing or non-text entry gives an empty text, so an incomplete failure summary still becomes
// a BoltFailure.
std::string text_of(const Map& summary, std::string_view key) {
  for (const auto& [name, value] : summary) {
    if (name == key && value.is_string()) return value.as_string();
  }
  return "";
}

}  // namespace

// Columns and values match by position. A record shorter than the column list counts as lacking
// the rest, and the first of two equal names wins. The reference points into `record` and lives no
// longer than it.
const Value& Result::get(const List& record, std::string_view name) const {
  for (std::size_t i = 0; i < fields.size() && i < record.size(); ++i) {
    if (fields[i] == name) return record[i];
  }
  throw MissingKey("'" + std::string(name) + "'");
}

std::string chunk_message(const Structure& message) {
  std::string body;
  pack(Value(message), body);
  std::string framed;
  // Room for the body, a header per chunk and the end mark: a body of 70,000 bytes becomes chunks
  // of 65,535 and 4,465 behind FF FF and 11 71, 70,006 bytes in all.
  framed.reserve(body.size() + 2 * (body.size() / kMaxChunk + 2));
  for (std::size_t start = 0; start < body.size(); start += kMaxChunk) {
    std::size_t size = std::min(kMaxChunk, body.size() - start);
    framed.push_back(static_cast<char>(size >> 8));
    framed.push_back(static_cast<char>(size & 0xFF));
    framed.append(body, start, size);
  }
  framed.append(2, '\0');
  return framed;
}

Connection::Connection(const BoltAddress& address, const Credentials& credentials)
    : transport_(std::make_unique<Transport>(address, kTimeoutSeconds)) {
  std::string handshake(reinterpret_cast<const char*>(kMagic.data()), kMagic.size());
  handshake.append(reinterpret_cast<const char*>(kProposals.data()), kProposals.size());
  transport_->write(handshake);
  std::array<char, 4> agreed{};
  transport_->read_exact(agreed.data(), agreed.size());
  // The server answers [0, 0, minor, major], so 5.4 arrives as 0, 0, 4, 5 and is kept as 54.
  int major = static_cast<unsigned char>(agreed[3]);
  int minor = static_cast<unsigned char>(agreed[2]);
  if (major != 5) throw InternalError("The Bolt server speaks no protocol version 5.x");
  version_ = major * 10 + minor;

  std::string agent = "ostrel/" + std::string(runtime::VERSION);
  Map hello{{"user_agent", agent}};
  Map auth{
      {"scheme", "basic"}, {"principal", credentials.user}, {"credentials", credentials.password}};
  if (version_ >= 53) hello.emplace_back("bolt_agent", Map{{"product", agent}});
  // Version 5.0 takes the credentials inside HELLO; from 5.1 on they travel in a LOGON of their
  // own, sent once HELLO has succeeded.
  if (version_ == 50) hello.insert(hello.end(), auth.begin(), auth.end());
  send(message::HELLO, {Value(std::move(hello))});
  await_summary(nullptr);
  if (version_ >= 51) {
    send(message::LOGON, {Value(std::move(auth))});
    await_summary(nullptr);
  }
}

Connection::~Connection() {
  try {
    // No reply is awaited. An exception leaving the destructor would end the program, so a failed
    // write is swallowed.
    send(message::GOODBYE, {});
  } catch (...) {  // the server may be gone already
  }
}

void Connection::send(std::uint8_t tag, std::vector<Value> fields) {
  transport_->write(chunk_message(Structure{.tag = tag, .fields = std::move(fields)}));
}

Structure Connection::receive() {
  std::string body;
  for (;;) {
    std::array<char, 2> size_bytes{};
    transport_->read_exact(size_bytes.data(), size_bytes.size());
    // The bytes go through unsigned char because a negative char would spread its sign bits over
    // the size.
    std::size_t size = (static_cast<unsigned char>(size_bytes[0]) << 8) |
                       static_cast<unsigned char>(size_bytes[1]);
    if (size == 0) {
      if (body.empty()) continue;  // a keep-alive between messages
      break;
    }
    std::size_t start = body.size();
    body.resize(start + size);
    transport_->read_exact(body.data() + start, size);
  }
  Unpacker unpacker(body);
  Value message = unpacker.next();
  if (!message.is_structure())
    throw InternalError("Bolt server sent a message that is no structure");
  return message.as_structure();
}

Map Connection::await_summary(std::vector<List>* records) {
  for (;;) {
    Structure reply = receive();
    switch (reply.tag) {
      case message::RECORD:
        if (records != nullptr && !reply.fields.empty()) {
          records->push_back(reply.fields[0].as_list());
        }
        continue;
      case message::SUCCESS:
        return reply.fields.empty() || !reply.fields[0].is_map() ? Map{} : reply.fields[0].as_map();
      case message::IGNORED:
        throw InternalError("Bolt server ignored the request");
      case message::FAILURE: {
        Map summary =
            reply.fields.empty() || !reply.fields[0].is_map() ? Map{} : reply.fields[0].as_map();
        BoltFailure failure(text_of(summary, "code"), text_of(summary, "message"));
        // Set before the throw, so that the next request on this connection knows a RESET is due.
        failed_ = true;
        throw failure;
      }
      default:
        throw InternalError("Bolt server sent an unknown message");
    }
  }
}

Result Connection::run_with(std::string_view query, Map parameters, Map extra) {
  if (failed_) {
    // A failed request leaves the server ignoring everything until a reset.
    send(message::RESET, {});
    await_summary(nullptr);
    // Cleared only once the RESET has succeeded; if that throws, the next call tries again.
    failed_ = false;
  }
  send(message::RUN, {Value(query), Value(std::move(parameters)), Value(std::move(extra))});
  Result result;
  Map run_summary = await_summary(nullptr);
  for (const auto& [name, value] : run_summary) {
    if (name != "fields" || !value.is_list()) continue;
    for (const Value& field : value.as_list()) result.fields.push_back(field.as_string());
  }
  // An n of -1 asks for all remaining records, so one PULL finishes the statement and the whole
  // result is held in memory.
  send(message::PULL, {Value(Map{{"n", std::int64_t{-1}}})});
  await_summary(&result.records);
  return result;
}

Result Connection::run(std::string_view query, Map parameters, const std::string& database) {
  return run_with(query, std::move(parameters), Map{{"db", database}});
}

void Connection::begin(const std::string& database) {
  if (failed_) {
    send(message::RESET, {});
    await_summary(nullptr);
    failed_ = false;
  }
  send(message::BEGIN, {Value(Map{{"db", database}})});
  await_summary(nullptr);
}

Result Connection::run_in_transaction(std::string_view query, Map parameters) {
  // Without this check run_with would reset the connection, which ends the transaction, and then
  // run the statement outside it.
  if (failed_) throw InternalError("The Bolt transaction has failed already");
  return run_with(query, std::move(parameters), Map{});
}

void Connection::commit() {
  send(message::COMMIT, {});
  await_summary(nullptr);
}

void Connection::rollback() {
  // After a failure the server discards the transaction on reset; otherwise ROLLBACK does.
  send(failed_ ? message::RESET : message::ROLLBACK, {});
  // Cleared after the message is chosen but before the reply is read, so that a FAILURE in that
  // reply sets it again.
  failed_ = false;
  await_summary(nullptr);
}

}  // namespace ostrel::storage::bolt
