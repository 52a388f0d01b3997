/*
 * Plays the server's side of a Bolt conversation on a loopback port. A background thread accepts
 * one connection at a time, reads the handshake and then handles message after message until
 * GOODBYE or a closed socket. RUN calls the script and keeps its reply until PULL sends the
 * records; after a failure, requests are ignored until RESET. The test thread reads the recorded
 * requests through a mutex. Framing and packing are the same functions the client uses, so a
 * mistake in them would not show up here.
 */
#pragma once
// A scripted Bolt 5 server on a local port for tests: it answers the handshake, log-on and
// transaction messages as a server does, replies to each statement from the test's script, and
// keeps every request it received.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/storage/bolt/connection.hpp"

namespace ostrel::storage::bolt::testing {

// RUN is answered with the fields and PULL with the records. When a failure is set, it answers the
// RUN and the other two are not sent.
struct StubReply {
  std::vector<std::string> fields{};
  std::vector<List> records{};
  // A FAILURE instead of a result: (code, message).
  std::optional<std::pair<std::string, std::string>> failure{};
};

struct StubOptions {
  // The version the handshake agrees on: [0, 0, minor, major].
  std::array<unsigned char, 4> version{0, 0, 4, 5};
  // Credentials accepted at log-on; others get Neo.ClientError.Security.Unauthorized.
  std::string user = "neo4j";
  std::string password = "secret";
};

class StubBoltServer {
 public:
  using Script = std::function<StubReply(const std::string& query, const Map& parameters)>;

  // The port is left at 0, so the system picks a free one and getsockname reads it back. The
  // socket listens before the thread starts, so a client may connect as soon as the constructor
  // returns.
  explicit StubBoltServer(Script script, StubOptions options = {})
      : script_(std::move(script)), options_(std::move(options)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StubBoltServer() {
    // The shutdown makes a blocked accept fail on Linux, which ends the thread. A conversation
    // under way is not interrupted, so clients must be closed first or the join keeps waiting.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }

  std::string uri() const { return "bolt://127.0.0.1:" + std::to_string(port_); }
  // Every message received, across connections, in order.
  std::vector<Structure> requests() const {
    // A copy is returned because the server thread may append to the list while the caller reads.
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // The tags of the requests, for checking the conversation's shape.
  std::vector<std::uint8_t> tags() const {
    std::vector<std::uint8_t> out;
    for (const Structure& request : requests()) out.push_back(request.tag);
    return out;
  }
  std::vector<std::string> queries() const {
    std::vector<std::string> out;
    for (const Structure& request : requests()) {
      // The first field of a RUN is the query text and the second its parameters.
      if (request.tag == message::RUN) out.push_back(request.fields[0].as_string());
    }
    return out;
  }

 private:
  bool read_exact(int fd, char* out, std::size_t size) {
    while (size > 0) {
      // recv may deliver less than asked, so the loop goes on until the size is reached; zero
      // means that the client closed the connection.
      long got = recv(fd, out, size, 0);
      if (got <= 0) return false;
      out += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

  std::optional<Structure> read_message(int fd) {
    std::string body;
    for (;;) {
      unsigned char size_bytes[2];
      if (!read_exact(fd, reinterpret_cast<char*>(size_bytes), 2)) return std::nullopt;
      std::size_t size = (size_bytes[0] << 8) | size_bytes[1];
      if (size == 0) break;
      std::size_t start = body.size();
      body.resize(start + size);
      if (!read_exact(fd, body.data() + start, size)) return std::nullopt;
    }
    Unpacker unpacker(body);
    return unpacker.next().as_structure();
  }

  void reply(int fd, std::uint8_t tag, std::vector<Value> fields) {
    std::string framed = chunk_message(Structure{.tag = tag, .fields = std::move(fields)});
    // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE would
    // end the test process.
    send(fd, framed.data(), framed.size(), MSG_NOSIGNAL);
  }

  void serve() {
    for (;;) {
      // Further clients wait in the listen queue until the current conversation is over.
      int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      // Replies are small separate writes; without this option the system may hold one back until
      // the previous one is acknowledged.
      int no_delay = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
      converse(fd);
      close(fd);
    }
  }

  void converse(int fd) {
    // Four bytes of magic and four proposals of four bytes each. Their content is not examined:
    // the version from the options is sent back whatever the client proposed.
    char handshake[20];
    if (!read_exact(fd, handshake, sizeof handshake)) return;
    send(fd, options_.version.data(), options_.version.size(), MSG_NOSIGNAL);
    // Belongs to this connection alone and follows the same rule as failed_ in Connection.
    bool failed = false;
    StubReply pending;
    while (std::optional<Structure> request = read_message(fd)) {
      {
        // Recorded before handling, so ignored requests and GOODBYE show up as well. The lock ends
        // with this block, which lets a script call requests() without a deadlock.
        std::lock_guard lock(mutex_);
        requests_.push_back(*request);
      }
      if (request->tag == message::GOODBYE) return;
      // Handled ahead of the failed check, since otherwise RESET would be ignored too and the
      // connection could not recover.
      if (request->tag == message::RESET) {
        failed = false;
        reply(fd, message::SUCCESS, {Value(Map{})});
        continue;
      }
      if (failed) {
        reply(fd, message::IGNORED, {});
        continue;
      }
      auto fail = [&](const std::string& code, const std::string& text) {
        failed = true;
        reply(fd, message::FAILURE, {Value(Map{{"code", code}, {"message", text}})});
      };
      // Null for messages whose first field is no map, such as RUN with its query text.
      const Map* extra = request->fields.empty() || !request->fields[0].is_map()
                             ? nullptr
                             : &request->fields[0].as_map();
      // The credentials come with LOGON, or with HELLO when the minor version is 0, which matches
      // what Connection sends.
      if (request->tag == message::LOGON ||
          (request->tag == message::HELLO && options_.version[2] == 0)) {
        const Value& user = *Value(*extra).find("principal");
        const Value& password = *Value(*extra).find("credentials");
        if (user.as_string() != options_.user || password.as_string() != options_.password) {
          fail("Neo.ClientError.Security.Unauthorized", "The client is unauthorized.");
          continue;
        }
      }
      if (request->tag == message::RUN) {
        pending = script_(request->fields[0].as_string(), request->fields[1].as_map());
        if (pending.failure) {
          fail(pending.failure->first, pending.failure->second);
          continue;
        }
        List fields;
        for (const std::string& field : pending.fields) fields.emplace_back(field);
        reply(fd, message::SUCCESS, {Value(Map{{"fields", Value(fields)}})});
        continue;
      }
      if (request->tag == message::PULL) {
        // All records go out whatever n the PULL asks for. Clearing the reply afterwards leaves a
        // second PULL with none.
        for (const List& record : pending.records) reply(fd, message::RECORD, {Value(record)});
        pending = {};
      }
      // HELLO, LOGON, BEGIN, COMMIT and ROLLBACK end here with an empty summary, as does PULL
      // after its records.
      reply(fd, message::SUCCESS, {Value(Map{})});
    }
  }

  Script script_;
  StubOptions options_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Guards requests_, which both threads use; mutable lets the const accessors lock it.
  mutable std::mutex mutex_;
  std::vector<Structure> requests_;
};

}  // namespace ostrel::storage::bolt::testing
