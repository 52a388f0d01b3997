#pragma once
// What psql reads itself in a script: its meta-commands (\set a 1, \connect db, \i file) and
// the rows of COPY ... FROM STDIN up to the "\." line that ends them.
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::pg {

// `sql` with those lines blanked (each byte but its line breaks a space, so that positions stay
// where they were). Lines inside literals, quoted names and comments stay.
std::string blank_client_lines(std::string_view sql);

}  // namespace ostrel::lineage::parser::pg
