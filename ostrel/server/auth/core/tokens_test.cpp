/*
 * Tests tokens, the bearer header and the source of the signing secret without a server. Small
 * helpers take tokens apart and build ones that create_access_token cannot make, so contents are
 * checked independently of the code under test. The secret tests each get a fresh data directory
 * and a log sink, and they call load_secret_key directly because secret_key remembers its first
 * answer for the whole process.
 */
#include "ostrel/server/auth/core/tokens.hpp"

#include <jwt.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::auth::core {
namespace {

namespace fs = std::filesystem;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

// Passed explicitly in the token tests, so none of them fixes the process-wide secret.
constexpr std::string_view KEY = "key-one";

// Encodes without padding, as tokens need it. The letter "a" is 0x61: its top six bits, 24, give
// "Y", and the two left over are shifted up to 16, giving "Q".
std::string base64url(std::string_view data) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::uint32_t n = 0;
  int bits = 0;
  for (unsigned char c : data) {
    // Old bits run off the top of n; that is harmless, as only the lowest ones not yet written are
    // read.
    n = (n << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out.push_back(ALPHABET[(n >> bits) & 0x3F]);
    }
  }
  if (bits > 0) out.push_back(ALPHABET[(n << (6 - bits)) & 0x3F]);
  return out;
}

// Expects only characters of the alphabet, without padding. "YQ" gives 24 and 16, twelve bits in
// all; the top eight are 97, "a", and the four left over are dropped.
std::string base64url_decode(std::string_view text) {
  static constexpr std::string_view ALPHABET =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::uint32_t n = 0;
  int bits = 0;
  for (char c : text) {
    n = (n << 6) | static_cast<std::uint32_t>(ALPHABET.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((n >> bits) & 0xFF));
    }
  }
  return out;
}

// Keeps empty pieces, so "a.b." gives three, the last one empty.
std::vector<std::string> parts(const std::string& token) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t dot = token.find('.'); dot != std::string::npos; dot = token.find('.', start)) {
    out.push_back(token.substr(start, dot - start));
    start = dot + 1;
  }
  out.push_back(token.substr(start));
  return out;
}

// Reads the middle piece without checking the signature, so claims can be seen whatever key signed
// them.
Json claims_of(const std::string& token) { return Json::parse(base64url_decode(parts(token)[1])); }

std::int64_t now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Signed with libjwt directly, to make tokens the issuing function would never make.
std::string signed_with(jwt_alg_t alg, std::string_view key, const Json& claims) {
  jwt_t* jwt = nullptr;
  jwt_new(&jwt);
  jwt_add_grants_json(jwt, claims.dump().c_str());
  jwt_set_alg(jwt, alg, reinterpret_cast<const unsigned char*>(key.data()),
              static_cast<int>(key.size()));
  char* text = jwt_encode_str(jwt);
  std::string out = text;
  // The text was allocated by the C library and has been copied above, so it is released with
  // free.
  free(text);
  jwt_free(jwt);
  return out;
}

TEST(AccessTokens, IssuedWithSortedHeaderAndExpiryReplacingTheCallers) {
  // An expiry of 5 is long past: if it were kept, the decoding at the end of this test would fail.
  const Json data = {{"sub", "u1"}, {"exp", 5}};
  const std::int64_t before = now();
  const std::string token = create_access_token(data, std::nullopt, KEY);
  const std::vector<std::string> pieces = parts(token);
  ASSERT_EQ(pieces.size(), 3u);
  // Compares the exact text, so the order of the header's fields and the lack of blanks count too.
  EXPECT_EQ(base64url_decode(pieces[0]), R"({"alg":"HS256","typ":"JWT"})");
  const Json claims = claims_of(token);
  EXPECT_EQ(claims["sub"], "u1");
  // The clock may tick during the test, so the expiry is held between a time taken before signing
  // and one taken after.
  EXPECT_GE(claims["exp"].get<std::int64_t>(), before + 24 * 3600);
  EXPECT_LE(claims["exp"].get<std::int64_t>(), now() + 24 * 3600);
  EXPECT_EQ(data["exp"], 5);
  // Zero falls back to the full day instead of expiring at once.
  const Json zero = claims_of(create_access_token(data, std::chrono::seconds(0), KEY));
  EXPECT_GE(zero["exp"].get<std::int64_t>(), before + 24 * 3600);
  const Json hour = claims_of(create_access_token(data, std::chrono::minutes(60), KEY));
  EXPECT_LE(hour["exp"].get<std::int64_t>(), now() + 3600);
  ASSERT_TRUE(decode_access_token(token, KEY));
  EXPECT_EQ(decode_access_token(token, KEY)->user_id, "u1");
}

TEST(AccessTokens, RefusedUnlessSignedWellWithPassingClaims) {
  // Serves both as an expiry still ahead and as an "nbf" not yet reached.
  const std::int64_t later = now() + 600;
  struct Case {
    std::string name;
    std::string token;
  };
  // Put together by hand; the dot at the end of that case leaves the signature empty.
  const std::string header_none = base64url(R"({"alg":"none","typ":"JWT"})");
  const std::string good_claims = base64url(Json({{"sub", "u1"}, {"exp", later}}).dump());
  // Most rows differ from a good token in a single point, so a row that is accepted shows which
  // check is gone. The HS512 row and the two about a bad or absent "exp" use signed_with, because
  // create_access_token signs with HS256 and sets "exp" itself.
  const std::vector<Case> refused{
      {"another secret", create_access_token({{"sub", "u1"}}, std::nullopt, "key-two")},
      {"expired", create_access_token({{"sub", "u1"}}, std::chrono::minutes(-1), KEY)},
      {"unsigned", header_none + "." + good_claims + "."},
      {"HS512", signed_with(JWT_ALG_HS512, KEY, {{"sub", "u1"}, {"exp", later}})},
      {"audience", create_access_token({{"sub", "u1"}, {"aud", "x"}}, std::nullopt, KEY)},
      {"at_hash", create_access_token({{"sub", "u1"}, {"at_hash", "x"}}, std::nullopt, KEY)},
      {"nbf ahead", create_access_token({{"sub", "u1"}, {"nbf", later}}, std::nullopt, KEY)},
      {"iat text", create_access_token({{"sub", "u1"}, {"iat", "x"}}, std::nullopt, KEY)},
      {"sub number", create_access_token({{"sub", 7}}, std::nullopt, KEY)},
      {"sub null", create_access_token({{"sub", nullptr}}, std::nullopt, KEY)},
      {"jti number", create_access_token({{"sub", "u1"}, {"jti", 3}}, std::nullopt, KEY)},
      {"no sub", create_access_token({{"name", "x"}}, std::nullopt, KEY)},
      {"exp text", signed_with(JWT_ALG_HS256, KEY, {{"sub", "u1"}, {"exp", "99999999999"}})},
      {"no exp", signed_with(JWT_ALG_HS256, KEY, {{"sub", "u1"}})},
      {"not a token", "not-a-token"},
      {"empty", ""},
  };
  for (const Case& c : refused) EXPECT_FALSE(decode_access_token(c.token, KEY)) << c.name;
  const auto empty_sub =
      decode_access_token(create_access_token({{"sub", ""}}, std::nullopt, KEY), KEY);
  // An empty subject is still text and decodes; finding no such account is left to
  // get_current_user.
  ASSERT_TRUE(empty_sub);
  EXPECT_EQ(empty_sub->user_id, "");
  EXPECT_TRUE(decode_access_token(
      create_access_token({{"sub", "u1"}, {"nbf", now() - 5}, {"iat", now()}}, std::nullopt, KEY),
      KEY));
}

TEST(BearerScheme, ReadsTheTokenOrRefusesWithNotAuthenticated) {
  httplib::Request req;
  EXPECT_THROW(oauth2_scheme(req), api::routers::HttpError);
  // Covers a lower-case scheme, a second blank before the token and one after it.
  req.set_header("Authorization", "bearer  abc ");
  EXPECT_EQ(oauth2_scheme(req), "abc");
  httplib::Request basic;
  basic.set_header("Authorization", "Basic dXNlcjpwdw==");
  try {
    oauth2_scheme(basic);
    // Reached only if nothing was thrown; the catch block is there to read status, detail and
    // headers.
    FAIL();
  } catch (const api::routers::HttpError& error) {
    EXPECT_EQ(error.status(), 401);
    EXPECT_EQ(error.detail(), "Not authenticated");
    ASSERT_EQ(error.headers().size(), 1u);
    EXPECT_EQ(error.headers()[0],
              std::make_pair(std::string("WWW-Authenticate"), std::string("Bearer")));
  }
}

class SigningSecret : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps the last 20 messages in memory, more than any test here causes.
    sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(20);
    log_ = logging_config::logger("ostrel.server.auth");
    log_->sinks().push_back(sink_);
  }
  // The logger outlives the test, so the sink must come off again. pop_back removes the right one
  // only as long as no test adds another after it.
  void TearDown() override { log_->sinks().pop_back(); }

  fs::path secret_file() const { return data_.path() / ".secret_key"; }
  // Returns messages of every level the sink received, so an empty result means the logger was
  // silent.
  std::vector<std::string> warnings() const { return sink_->last_formatted(); }
  void write_file(const std::string& content) const { std::ofstream(secret_file()) << content; }

  TempDir data_;
  // Must stay below data_, whose path it reads; in reverse order of destruction it also goes
  // before the directory does.
  ScopedEnv data_env_{"OSTREL_DATA_DIR", data_.path().c_str()};
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> log_;
};

TEST_F(SigningSecret, ConfiguredValueIsUsedWithItsBlanksAndTouchesNothing) {
  ScopedEnv secret("OSTREL_SECRET_KEY", "  padded secret ");
  EXPECT_EQ(load_secret_key(), "  padded secret ");
  // A configured secret returns before the file is looked at, so none is created.
  EXPECT_FALSE(fs::exists(secret_file()));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(SigningSecret, GeneratedOnceIntoAnOwnerOnlyFileThenReadBack) {
  ScopedEnv secret("OSTREL_SECRET_KEY", "");  // empty counts as unset
  const std::string first = load_secret_key();
  EXPECT_TRUE(Regex("[0-9a-f]{64}").fullmatch(first));
  struct stat info {};
  ASSERT_EQ(::stat(secret_file().c_str(), &info), 0);
  // Owner read and write only, since whoever reads this file can sign tokens.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_THAT(warnings()[0], ::testing::HasSubstr("OSTREL_SECRET_KEY not set \u2014 generated a "
                                                  "random key at " +
                                                  secret_file().string()));
  // The log may name the path but must not contain the secret.
  EXPECT_EQ(warnings()[0].find(first), std::string::npos);
  const std::string token = create_access_token({{"sub", "u1"}}, std::nullopt, first);

  // The next start reads the same secret, silently: earlier tokens still pass.
  const std::string second = load_secret_key();
  EXPECT_EQ(second, first);
  // Still the one warning from the first call, so reading the file back logged nothing.
  EXPECT_EQ(warnings().size(), 1u);
  EXPECT_TRUE(decode_access_token(token, second));
}

TEST_F(SigningSecret, FileIsTrimmedAndABlankOneReplaced) {
  ScopedEnv secret("OSTREL_SECRET_KEY", nullptr);
  write_file("kept-secret\n");
  EXPECT_EQ(load_secret_key(), "kept-secret");
  EXPECT_TRUE(warnings().empty());
  // Trimming leaves nothing, so this file is treated like a missing one.
  write_file(" \n\t ");
  const std::string replaced = load_secret_key();
  EXPECT_EQ(replaced.size(), 64u);
  std::ifstream in(secret_file());
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file holds exactly the returned secret, without a newline at the end.
  EXPECT_EQ(content, replaced);
  EXPECT_EQ(warnings().size(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(secret_file().c_str(), &info), 0);
  // Checked again because write_file created this file with ordinary permissions, and the
  // replacement must not inherit them.
  EXPECT_EQ(info.st_mode & 0777, 0600);
}

}  // namespace
}  // namespace ostrel::server::auth::core
