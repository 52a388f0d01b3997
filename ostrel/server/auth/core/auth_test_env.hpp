#pragma once
// One data directory and one signing secret for the whole test program: the user store and the
// secret are process-wide, fixed by their first use.
#include <string>

#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::auth::core::testing {

inline constexpr const char* TEST_SECRET = "test-signing-secret";

struct AuthTestEnvironment {
  ostrel::test_support::TempDir data;
  ostrel::test_support::ScopedEnv data_env{"OSTREL_DATA_DIR", data.path().c_str()};
  ostrel::test_support::ScopedEnv secret_env{"OSTREL_SECRET_KEY", TEST_SECRET};
  ostrel::test_support::ScopedEnv no_admin{"OSTREL_ADMIN_PASSWORD", nullptr};
};

inline AuthTestEnvironment& auth_test_environment() {
  static AuthTestEnvironment environment;
  return environment;
}

}  // namespace ostrel::server::auth::core::testing
