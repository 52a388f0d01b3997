#pragma once
// One data directory and one signing secret for the whole test program: the user store and the
// secret are process-wide, fixed by their first use.
#include <string>

#include "ostrel/server/testing/temp_dir.hpp"

namespace ostrel::server::auth::core::testing {

inline constexpr const char* TEST_SECRET = "test-signing-secret";

struct AuthTestEnvironment {
  server::testing::TempDir data;
  server::testing::ScopedEnv data_env{"OSTREL_DATA_DIR", data.path().c_str()};
  server::testing::ScopedEnv secret_env{"OSTREL_SECRET_KEY", TEST_SECRET};
  server::testing::ScopedEnv no_admin{"OSTREL_ADMIN_PASSWORD", nullptr};
};

inline AuthTestEnvironment& auth_test_environment() {
  static AuthTestEnvironment environment;
  return environment;
}

}  // namespace ostrel::server::auth::core::testing
