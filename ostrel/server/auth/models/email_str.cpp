/*
 * Checks an e-mail address and rewrites it to one normal form, throwing InvalidValue at the first
 * rule it breaks. validate_email unwraps a display name, splits the text at its last @-sign, and
 * gives the left side to check_local_part and the right side to check_domain. The domain is turned
 * into ASCII first, because the label, length and reserved-name rules are defined on that form,
 * and is turned back into Unicode at the end. The local part keeps its spelling and case.
 */
#include "ostrel/server/auth/models/email_str.hpp"

#include <idn2.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::server::auth::models {
namespace {

// The units differ: the whole address and the local part are measured in characters, the domain
// and its labels in bytes of the ASCII form.
constexpr std::size_t MAX_ADDRESS_LENGTH = 254;
constexpr std::size_t MAX_LOCAL_PART_LENGTH = 64;
constexpr std::size_t MAX_DOMAIN_LENGTH = 253;
constexpr std::size_t MAX_LABEL_LENGTH = 63;

// Domains reserved for special use cannot receive mail from the world.
constexpr std::array<std::string_view, 6> SPECIAL_USE_DOMAINS{"arpa",      "invalid", "local",
                                                              "localhost", "onion",   "test"};

[[noreturn]] void refuse(const std::string& reason) { throw InvalidValue(reason); }

// "Name <addr>" or "\"Quoted name\" <addr>", with blanks around.
const Regex& display_name_form() {
  // Group 1 is a plain name, group 2 a quoted one and group 3 the address between the angle
  // brackets, the only one used. The pattern is compiled once, on first use.
  static const Regex pattern(
      R"re(\s*(?:((?:[\w!#$%&'*+\-/=?^_`{|}~]+\s+)*[\w!#$%&'*+\-/=?^_`{|}~]+)|"((?:[^"]|\\")+)")?\s*<(.+)>\s*)re");
  return pattern;
}

bool is_atext(char c) {
  // Compares ranges directly, so the result does not depend on the locale as isalnum would.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

void check_local_part(std::string_view local) {
  // Must come first: front() and back() below need a character to look at.
  if (local.empty()) refuse("There must be something before the @-sign.");
  if (local.front() == '.') refuse("An email address cannot start with a period.");
  if (local.back() == '.') {
    refuse("An email address cannot have a period immediately before the @-sign.");
  }
  if (local.find("..") != std::string_view::npos) {
    refuse("An email address cannot have two periods in a row.");
  }
  // ASCII bytes move the offset on by hand; for the others the decoder moves it past the whole
  // character.
  std::size_t offset = 0;
  while (offset < local.size()) {
    const char c = local[offset];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (c != '.' && !is_atext(c)) {
        refuse("The email address contains invalid characters before the @-sign.");
      }
      ++offset;
      continue;
    }
    // Letters beyond ASCII are allowed (SMTPUTF8); blanks and controls of any script are not.
    const char32_t cp = text::decode(local, offset);
    // U+FFFD is the replacement character, U+0080 to U+009F are control codes, and U+200B and
    // U+FEFF are invisible, so two addresses could look alike and differ.
    if (cp == 0xFFFD || text::is_space(cp) || (cp >= 0x80 && cp < 0xA0) || cp == 0x200B ||
        cp == 0xFEFF) {
      refuse("The email address contains invalid characters before the @-sign.");
    }
  }
  // Counted in characters: 70 letters give "6 characters too many", whatever their size in UTF-8.
  const std::size_t length = text::length(local);
  if (length > MAX_LOCAL_PART_LENGTH) {
    refuse("The email address is too long before the @-sign (" +
           std::to_string(length - MAX_LOCAL_PART_LENGTH) + " characters too many).");
  }
}

struct FreeIdn2 {
  void operator()(char* p) const { idn2_free(p); }
};
using Idn2Text = std::unique_ptr<char, FreeIdn2>;

// The ASCII form of the domain, after the UTS 46 mapping (which also folds case).
std::string ascii_domain(const std::string& domain) {
  // A plain ASCII domain needs only lower-casing and does not go through libidn2.
  bool ascii = true;
  for (char c : domain) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return text::lower(domain);
  char* out = nullptr;
  // Nontransitional processing keeps letters such as the German sharp s: "faß.de" becomes
  // "xn--fa-hia.de", not "fass.de".
  const int rc =
      idn2_lookup_u8(reinterpret_cast<const uint8_t*>(domain.c_str()),
                     reinterpret_cast<uint8_t**>(&out), IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  // Takes ownership before the result is checked, so the buffer is released even when refuse
  // throws.
  Idn2Text owned(out);
  if (rc != IDN2_OK) {
    refuse(std::string("The part after the @-sign contains invalid characters (") +
           idn2_strerror(rc) + ").");
  }
  return std::string(owned.get());
}

std::string unicode_domain(const std::string& ascii) {
  // Without an "xn--" there is nothing to decode. A domain typed in its ASCII form is decoded as
  // well, so "xn--mnchen-3ya.de" and "münchen.de" end up as the same text.
  if (ascii.find("xn--") == std::string::npos) return ascii;
  char* out = nullptr;
  const int rc = idn2_to_unicode_8z8z(ascii.c_str(), &out, 0);
  Idn2Text owned(out);
  if (rc != IDN2_OK) refuse("The part after the @-sign is not valid IDNA.");
  return std::string(owned.get());
}

// Needs a domain that is not empty. The three period checks come before the loop because they rule
// out empty labels, on which front() and back() would be undefined.
void check_labels(std::string_view domain) {
  if (domain.front() == '.') {
    refuse("An email address cannot have a period immediately after the @-sign.");
  }
  if (domain.back() == '.') refuse("An email address cannot end with a period.");
  if (domain.find("..") != std::string_view::npos) {
    refuse("An email address cannot have two periods in a row.");
  }
  std::size_t start = 0;
  // For "ab.de" the labels start at 0 and 3; the last one ends at 5, start becomes 6 and the loop
  // stops.
  while (start <= domain.size()) {
    std::size_t end = domain.find('.', start);
    if (end == std::string_view::npos) end = domain.size();
    const std::string_view label = domain.substr(start, end - start);
    if (label.size() > MAX_LABEL_LENGTH) {
      refuse("After the @-sign, periods cannot be separated by so many characters (" +
             std::to_string(label.size() - MAX_LABEL_LENGTH) + " characters too many).");
    }
    if (label.front() == '-') {
      refuse("An email address cannot have a hyphen immediately after the @-sign or a period.");
    }
    if (label.back() == '-') {
      refuse("An email address cannot have a hyphen immediately before a period or the end.");
    }
    for (char c : label) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
      if (!ok) refuse("The part after the @-sign contains invalid characters.");
    }
    start = end + 1;
  }
}

std::string check_domain(std::string_view domain_text) {
  if (domain_text.empty()) refuse("There must be something after the @-sign.");
  if (domain_text.front() == '[') {
    refuse("A bracketed IP address after the @-sign is not allowed here.");
  }
  const std::string ascii = ascii_domain(std::string(domain_text));
  // Asked again after the conversion, since the mapping can drop characters and check_labels
  // relies on at least one.
  if (ascii.empty()) refuse("There must be something after the @-sign.");
  check_labels(ascii);
  if (ascii.size() > MAX_DOMAIN_LENGTH) refuse("The email address is too long after the @-sign.");
  const std::size_t last_dot = ascii.rfind('.');
  if (last_dot == std::string::npos) {
    refuse("The part after the @-sign is not valid. It should have a period.");
  }
  const char last = ascii.back();
  if (!(last >= 'a' && last <= 'z')) {
    refuse("The part after the @-sign is not valid. It is not within a valid top-level domain.");
  }
  for (std::string_view special : SPECIAL_USE_DOMAINS) {
    // The added period makes the match cover whole labels: "mail.test" is refused, "mail.mytest"
    // is not.
    if (ascii == special || text::ends_with(ascii, "." + std::string(special))) {
      refuse(
          "The part after the @-sign is a special-use or reserved name that cannot be used with "
          "email.");
    }
  }
  return unicode_domain(ascii);
}

}  // namespace

std::string validate_email(std::string_view value) {
  // Bounds the input before the pattern and the conversions work on it.
  if (text::length(value) > MAX_EMAIL_LENGTH) {
    refuse("Length must not exceed " + std::to_string(MAX_EMAIL_LENGTH) + " characters");
  }
  std::string address(value);
  if (auto m = display_name_form().fullmatch(value)) address = m->group(3);
  // Stripped after the unwrapping, so blanks just inside the angle brackets go too.
  address = text::strip(address);
  const std::size_t at = address.rfind('@');
  if (at == std::string::npos) refuse("An email address must have an @-sign.");
  // A view into `address`, which must stay unchanged until the normalised text is built.
  const std::string_view local = std::string_view(address).substr(0, at);
  check_local_part(local);
  const std::string domain = check_domain(std::string_view(address).substr(at + 1));
  std::string normalized = std::string(local) + "@" + domain;
  // Measured on the result, so a display name does not count and the domain counts in its Unicode
  // form.
  const std::size_t length = text::length(normalized);
  if (length > MAX_ADDRESS_LENGTH) {
    refuse("The email address is too long (" + std::to_string(length - MAX_ADDRESS_LENGTH) +
           " characters too many).");
  }
  return normalized;
}

}  // namespace ostrel::server::auth::models
