#pragma once
// Statement texts that reach warnings show no password a statement carries (CREATE SERVER ...
// OPTIONS (PASSWORD '...'), ALTER USER ... PASSWORD '...').
#include <string>
#include <string_view>

namespace ostrel::lineage::resolver {

// The text with the quoted value after every PASSWORD keyword replaced by '********'.
std::string mask_passwords(std::string_view text);

}  // namespace ostrel::lineage::resolver
