#pragma once
// Amazon Redshift: sqlkit's own Redshift dialect under "redshift"; nothing of the system's.
#include "sqlkit/dialects/redshift.hpp"

namespace ostrel::lineage::parser::dialects {

using BaseRedshift = sqlkit::Redshift;

// Makes sure sqlkit's Redshift dialect is registered and built under "redshift", once per
// process; safe from any thread.
void register_redshift_dialect();

}  // namespace ostrel::lineage::parser::dialects
