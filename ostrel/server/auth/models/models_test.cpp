/*
 * Pins down what the account records accept, refuse and write back. Bodies go through a record's
 * from_json inside failures(), which turns a ValidationError into short comparable texts and a
 * successful build into an empty list. create_body() supplies a body that is valid as it stands,
 * so the one key a test changes decides the outcome. The address table at the end calls
 * validate_email directly, where a refusal arrives as InvalidValue instead of ValidationError.
 */
#include "ostrel/server/auth/models/models.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/server/auth/models/email_str.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::server::auth::models {
namespace {

using catalog::Permission;
using catalog::Role;
using ::testing::ElementsAre;

// The located fields of a failed build, "field" or "field.index".
std::vector<std::string> failures(const std::function<void()>& build) {
  // Only ValidationError is turned into a list; any other exception escapes and fails the calling
  // test.
  try {
    build();
  } catch (const ValidationError& error) {
    std::vector<std::string> out;
    // Joins place and kind, so a short name reads "username:string_too_short" and a bad second
    // list item "custom_permissions.1:enum".
    for (const FieldError& e : error.errors()) out.push_back(e.field + ":" + e.type);
    return out;
  }
  return {};
}

// Keys in changes replace the valid ones or are added to them. The default password has exactly
// the 8 characters required, so it never adds a failure of its own.
Json create_body(Json changes) {
  Json body = {{"username", "alice"}, {"email", "alice@example.com"}, {"password", "12345678"}};
  for (const auto& [key, value] : changes.items()) body[key] = value;
  return body;
}

TEST(AuthRecords, UserNameBoundsCountCharacters) {
  struct Case {
    std::string name;
    bool passes;
  };
  // The last two rows tell characters from bytes: two accented letters take 4 bytes in UTF-8, so a
  // byte count would let them past the minimum of 3.
  for (const Case& c : std::vector<Case>{{"ab", false},
                                         {"abc", true},
                                         {std::string(50, 'x'), true},
                                         {std::string(51, 'x'), false},
                                         {"\u00e9\u00e8\u00ea", true},
                                         {"\u00e9\u00e8", false}}) {
    const bool created = failures([&] {
                           UserCreate::from_json(create_body({{"username", c.name}}));
                         }).empty();
    const bool updated = failures([&] { UserUpdate::from_json({{"username", c.name}}); }).empty();
    EXPECT_EQ(created, c.passes) << c.name;
    EXPECT_EQ(updated, c.passes) << c.name;
  }
  // Null means "leave unchanged" in an update, so the length bounds are not applied to it.
  EXPECT_TRUE(failures([] { UserUpdate::from_json({{"username", nullptr}}); }).empty());
  EXPECT_THAT(failures([] {
                UserCreate::from_json(create_body({{"username", "ab"}}));
              }),
              ElementsAre("username:string_too_short"));
}

// The fill constructor of std::string repeats a single char, while an accented letter is two bytes
// in UTF-8; this repeats the whole sequence.
std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// bcrypt hashes 72 bytes: a longer password would match any other with the same start.
TEST(AuthRecords, PasswordsNeedEightCharactersAndAtMostSeventyTwoBytes) {
  // The minimum counts characters and the maximum counts bytes. 36 accented letters make 72 bytes
  // and pass; 37 make 74 and are refused, although 37 characters is far below 72.
  for (const auto& [password, passes] :
       std::vector<std::pair<std::string, bool>>{{"1234567", false},
                                                 {"12345678", true},
                                                 {std::string(72, 'p'), true},
                                                 {std::string(73, 'p'), false},
                                                 {std::string(1 << 20, 'p'), false},
                                                 {repeated("\u00e9", 36), true},
                                                 {repeated("\u00e9", 37), false}}) {
    // The same password goes through creation, update and reset, so the three ways of setting one
    // cannot drift apart in their limits.
    EXPECT_EQ(failures([&] {
                UserCreate::from_json(create_body({{"password", password}}));
              }).empty(),
              passes);
    EXPECT_EQ(failures([&] { UserUpdate::from_json({{"password", password}}); }).empty(), passes);
    EXPECT_EQ(failures([&] {
                PasswordResetRequest::from_json({{"new_password", password}});
              }).empty(),
              passes);
  }
  const LoginRequest login = LoginRequest::from_json({{"username", ""}, {"password", ""}});
  EXPECT_EQ(login.username, "");
  // Empty texts pass above, but absent keys do not. Both are reported, in this order, so the build
  // goes on after its first failure.
  EXPECT_THAT(failures([] { LoginRequest::from_json(Json::object()); }),
              ElementsAre("username:missing", "password:missing"));
}

TEST(AuthRecords, RolesAreReadByValueOnlyAndUndeclaredKeysIgnored) {
  EXPECT_EQ(UserCreate::from_json(create_body({})).role, Role::VIEWER);
  EXPECT_EQ(UserCreate::from_json(create_body({{"role", "admin"}})).role, Role::ADMIN);
  // "ADMIN" resembles the enumerator, but only the stored value "admin" is accepted; case matters.
  EXPECT_THAT(failures([] {
                UserCreate::from_json(create_body({{"role", "ADMIN"}}));
              }),
              ElementsAre("role:enum"));
  const UserCreate extra =
      UserCreate::from_json(create_body({{"status", "disabled"}, {"hashed_password", "$2b$x"}}));
  // The undeclared status and hash are dropped, and the declared password is missing as well,
  // because the JSON form is the one inherited from UserBase.
  EXPECT_EQ(extra.to_json(), Json({{"username", "alice"}, {"email", "alice@example.com"}}));
}

TEST(AuthRecords, UpdateHoldsOnlyWhatWasGiven) {
  const UserUpdate empty = UserUpdate::from_json(Json::object());
  // Tests whether each optional holds a value, not what the value is, so a field wrongly filled
  // with an empty text would be caught too.
  EXPECT_FALSE(empty.username || empty.email || empty.password || empty.role || empty.status ||
               empty.avatar_url || empty.custom_permissions);
  // An empty list and an empty text must arrive as set values. If they were read as absent, an
  // update could not clear the permissions or the avatar.
  const UserUpdate given =
      UserUpdate::from_json({{"custom_permissions", Json::array()}, {"avatar_url", ""}});
  ASSERT_TRUE(given.custom_permissions);
  EXPECT_TRUE(given.custom_permissions->empty());
  EXPECT_EQ(given.avatar_url, "");
  EXPECT_THAT(failures([] {
                // The index counts from zero: "asset:read" is item 0 and passes, "asset:fly" is
                // item 1 and is named in the failure.
                UserUpdate::from_json({{"custom_permissions", {"asset:read", "asset:fly"}}});
              }),
              ElementsAre("custom_permissions.1:enum"));
  // Only the domain is lowercased; the part before the at sign keeps its capital B.
  EXPECT_EQ(UserUpdate::from_json({{"email", "Bob@Example.ORG"}}).email, "Bob@example.org");
}

TEST(AuthRecords, EmailFailuresNameTheReasonNeverTheInput) {
  try {
    UserCreate::from_json(create_body({{"email", "secret-text-without-at"}}));
    FAIL();
  } catch (const ValidationError& error) {
    // An assertion that ends the test, since the lines below index the first error.
    ASSERT_EQ(error.errors().size(), 1u);
    EXPECT_EQ(error.errors()[0].field, "email");
    EXPECT_THAT(error.errors()[0].message,
                ::testing::StartsWith("value is not a valid email address: "));
    EXPECT_EQ(error.errors()[0].message.find("secret-text"), std::string::npos);
  }
}

TEST(AuthRecords, TokenAndAuditDefaults) {
  EXPECT_EQ(Token::from_json({{"access_token", "t"}}).token_type, "bearer");
  // Leaves out user_id and the other optional keys too, yet only user_id is reported: the others
  // may be absent.
  const Json entry = {
      {"id", "e1"}, {"action", "login"}, {"created_at", "2026-01-02T03:04:05+00:00"}};
  EXPECT_THAT(failures([&] { AuditLogResponse::from_json(entry); }),
              ElementsAre("user_id:missing"));
  Json with_null = entry;
  with_null["user_id"] = nullptr;
  AuditLogResponse a = AuditLogResponse::from_json(with_null);
  const AuditLogResponse b = AuditLogResponse::from_json(with_null);
  // Changes one record's default details to show that two records built from the same input do not
  // share one object.
  a.details["k"] = 1;
  EXPECT_TRUE(b.details.empty());
  EXPECT_FALSE(a.user_id);
  EXPECT_FALSE(a.to_json().contains("user_agent"));
}

TEST(AuthRecords, AccountsReachRepliesWithTheNineResponseFieldsOnly) {
  catalog::User user;
  user.id = "u1";
  user.username = "carol";
  user.email = "admin@ostrel.invalid";  // stored placeholders are not checked again
  user.hashed_password = "$2b$12$abcdefghijklmnopqrstuuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01";
  user.custom_permissions = {Permission::USER_READ};
  const UserInDB in_db = UserInDB::from_user(user);
  EXPECT_EQ(in_db.version, 1);
  // UserInDB inherits to_json from UserResponse, so the hash and the custom permissions set above
  // have no way into this reply.
  const Json reply = in_db.to_json();
  std::vector<std::string> keys;
  for (const auto& [key, value] : reply.items()) keys.push_back(key);
  // ElementsAre also fixes the order of the keys, so moving a field in to_json breaks this test.
  EXPECT_THAT(keys, ElementsAre("username", "email", "id", "role", "status", "avatar_url",
                                "last_login_at", "created_at", "updated_at"));
  // Searches the whole serialised text, which would find the hash under any key or nested inside
  // another value.
  EXPECT_EQ(reply.dump().find("$2b$"), std::string::npos);
  EXPECT_EQ(reply["role"], "viewer");
  EXPECT_TRUE(reply["last_login_at"].is_null());
  EXPECT_EQ(in_db.to_user().custom_permissions, user.custom_permissions);
  // Read from outside, the same address is checked and refused.
  EXPECT_THROW(UserInDB::from_json(reply), ValidationError);
  // Swapping in an ordinary address is the only change needed for the same reply to be accepted.
  Json outside = reply;
  outside["email"] = "carol@example.com";
  const UserInDB read = UserInDB::from_json(outside);
  // The reply carries no custom permissions, so a record read back from it has an empty list,
  // unlike the one that went through to_user().
  EXPECT_TRUE(read.custom_permissions.empty());
  EXPECT_EQ(read.to_json(), outside);
}

TEST(EmailAddresses, NormalisedOrRefused) {
  struct Case {
    std::string input;
    std::string normalized;  // empty: refused
  };
  // Accepted rows show a display name dropped, outer spaces trimmed and the domain lowercased,
  // non-ASCII letters included. The long refused rows sit just past a limit: 65 characters before
  // the at sign where 64 are allowed, a domain label of 64 where 63 are allowed, and 2040 + 12 =
  // 2052 characters in total against 2048.
  const std::vector<Case> cases{
      {"user@example.com", "user@example.com"},
      {"User.Name+tag@EXAMPLE.Com", "User.Name+tag@example.com"},
      {"John Doe <john@example.com>", "john@example.com"},
      {"\"Doe, John\" <john@example.com>", "john@example.com"},
      {"  spaced@example.com  ", "spaced@example.com"},
      {"a@B\u00fccher.de", "a@b\u00fccher.de"},
      {"\u7528\u6237@example.com", "\u7528\u6237@example.com"},
      {"no-at-sign", ""},
      {"@example.com", ""},
      {"a@", ""},
      {"a@localhost", ""},
      {"a@host.invalid", ""},
      {"a@x.local", ""},
      {"a@x.test", ""},
      {".a@example.com", ""},
      {"a.@example.com", ""},
      {"a..b@example.com", ""},
      {"a b@example.com", ""},
      {"a@-example.com", ""},
      {"a@example..com", ""},
      {"a@example.c0m1", ""},
      {"a@[192.0.2.1]", ""},
      {std::string(65, 'l') + "@example.com", ""},
      {"a@" + std::string(64, 'd') + ".com", ""},
      {std::string(2040, 'x') + "@example.com", ""},
  };
  for (const Case& c : cases) {
    // An accepted address is never empty, so the empty text can stand for a refusal.
    if (c.normalized.empty()) {
      EXPECT_THROW(validate_email(c.input), InvalidValue) << c.input;
    } else {
      EXPECT_EQ(validate_email(c.input), c.normalized) << c.input;
    }
  }
  try {
    // This text has no at sign either; the exact message shows that the length is judged first.
    validate_email(std::string(2049, 'a'));
    FAIL();
  } catch (const InvalidValue& error) {
    EXPECT_STREQ(error.what(), "Length must not exceed 2048 characters");
  }
}

}  // namespace
}  // namespace ostrel::server::auth::models
