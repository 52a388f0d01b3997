#pragma once
// The authentication core: password hashes, tokens, account operations and request checks.
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/server/auth/core/user_accounts.hpp"
#include "ostrel/util/password/password_hash.hpp"
