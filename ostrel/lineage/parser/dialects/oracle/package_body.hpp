#pragma once
// A package body followed fragment by fragment: its procedures and functions are routines of
// their own, named under the package, while the subprograms declared inside a member stay the
// member's. The block words (DECLARE, BEGIN, END) tell the two apart.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::oracle_text {

// The package's name when `header_upper` (upper case, without its IS or AS) is CREATE [OR
// REPLACE] [EDITIONABLE|NONEDITIONABLE] PACKAGE BODY [IF NOT EXISTS] name.
std::optional<std::string> package_body_name(std::string_view header,
                                             std::string_view header_upper);

// One per script; no lock.
class PackageBody {
 public:
  void open(std::string name);
  // Any other CREATE ends the package.
  void close();
  bool is_open() const { return !name_.empty(); }

  // A PROCEDURE or FUNCTION header (without its IS or AS) that leads into a body: for a member
  // of the package, the CREATE header that makes it a routine named under the package.
  std::optional<std::string> enter_subprogram(std::string_view header);
  // Block words at the start of a statement: DECLARE opens a block, BEGIN the body of the block
  // or subprogram last opened (or a block of its own), END (but END IF, LOOP, CASE) closes one.
  void follow_block_words(std::string_view statement);
  void begin();

 private:
  std::string name_;
  // The open subprograms and blocks, innermost last; true while awaiting their BEGIN.
  std::vector<bool> awaiting_begin_;
};

}  // namespace ostrel::lineage::parser::oracle_text
