/*
 * Exercises the path functions against real directories and the test process's own environment.
 * ScopedEnv sets a variable for one scope, and TempDir gives a fresh directory whose path has its
 * links resolved, so it compares equal to resolved results. The current directory belongs to the
 * whole process, so the tests that change it put it back themselves.
 */
#include "ostrel/util/runtime/runtime.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::runtime {
namespace {
namespace fs = std::filesystem;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

TEST(Runtime, BaseDirIsTheProgramsDirectoryAndStaysFixed) {
  const fs::path first = base_dir();
  EXPECT_EQ(first, fs::canonical("/proc/self/exe").parent_path());
  TempDir elsewhere;
  const fs::path before = fs::current_path();
  fs::current_path(elsewhere.path());
  EXPECT_EQ(base_dir(), first);
  // Must come before `elsewhere` is destroyed, which removes the directory the process stands in.
  fs::current_path(before);
}

TEST(Runtime, DataDirFollowsTheVariableAtEveryCall) {
  TempDir tmp;
  {
    ScopedEnv env("OSTREL_DATA_DIR", (tmp.path() / "a" / "b").c_str());
    EXPECT_EQ(data_dir(), tmp.path() / "a" / "b");
    EXPECT_TRUE(fs::is_directory(tmp.path() / "a" / "b"));
    EXPECT_EQ(data_dir(), tmp.path() / "a" / "b");  // an existing directory is no error
  }
  // "c" does not exist, so ".." simply cancels it and the result is "d" directly under the
  // temporary directory.
  ScopedEnv env("OSTREL_DATA_DIR", (tmp.path() / "c" / ".." / "d").c_str());
  EXPECT_EQ(data_dir(), tmp.path() / "d");
}

TEST(Runtime, EmptyVariableMeansDataBesideTheProgram) {
  ScopedEnv env("OSTREL_DATA_DIR", "");
  EXPECT_EQ(data_dir(), base_dir() / "data");
}

TEST(Runtime, RelativeAndHomeRelativeValuesAreResolved) {
  TempDir tmp;
  const fs::path before = fs::current_path();
  fs::current_path(tmp.path());
  {
    ScopedEnv env("OSTREL_DATA_DIR", "rel/data");
    EXPECT_EQ(data_dir(), tmp.path() / "rel" / "data");
  }
  fs::current_path(before);
  // Points "~" at the temporary directory, so the test creates nothing in the real home.
  ScopedEnv home("HOME", tmp.path().c_str());
  ScopedEnv env("OSTREL_DATA_DIR", "~/x/y");
  EXPECT_EQ(data_dir(), tmp.path() / "x" / "y");
  EXPECT_TRUE(fs::is_directory(tmp.path() / "x" / "y"));
}

TEST(Runtime, RegularFileInTheWayFailsWithTheFileSystemError) {
  TempDir tmp;
  std::ofstream(tmp.path() / "taken") << "x";
  ScopedEnv env("OSTREL_DATA_DIR", (tmp.path() / "taken").c_str());
  EXPECT_THROW(data_dir(), fs::filesystem_error);
  // data_file() fails inside data_dir(), before the name is joined.
  EXPECT_THROW(data_file("ostrel.db"), fs::filesystem_error);
}

TEST(Runtime, DataFileJoinsTheNameAndCreatesNoFile) {
  TempDir tmp;
  ScopedEnv env("OSTREL_DATA_DIR", tmp.path().c_str());
  EXPECT_EQ(data_file("ostrel.db"), tmp.path() / "ostrel.db");
  EXPECT_FALSE(fs::exists(tmp.path() / "ostrel.db"));
}

TEST(Runtime, ConfigAndStaticDirVariables) {
  {
    // Null unsets the variable, so the default is tested even when the caller's environment has a
    // value.
    ScopedEnv config("OSTREL_CONFIG", nullptr);
    EXPECT_EQ(config_path(), base_dir() / "ostrel.toml");
  }
  TempDir tmp;
  ScopedEnv config("OSTREL_CONFIG", (tmp.path() / "c.toml").c_str());
  EXPECT_EQ(config_path(), tmp.path() / "c.toml");
  // Covers the trailing separator that resolving a missing "x/." leaves behind and
  // expand_and_resolve() removes.
  ScopedEnv static_env("OSTREL_STATIC_DIR", (tmp.path() / "missing" / ".").c_str());
  EXPECT_EQ(static_dir(), tmp.path() / "missing");
}

TEST(Runtime, StaticDirPrefersABuiltDist) {
  ScopedEnv static_env("OSTREL_STATIC_DIR", nullptr);
  const fs::path frontend = base_dir() / "frontend";
  // The test builds this tree and deletes it at the end, so it must not run where one is already
  // present.
  if (fs::exists(frontend)) GTEST_SKIP() << "a front end lies beside the test program";
  EXPECT_EQ(static_dir(), frontend);
  fs::create_directories(frontend / "dist");
  std::ofstream(frontend / "index.html") << "";
  // An "index.html" in "frontend" and an empty "dist" change nothing; only "dist/index.html"
  // switches the result.
  EXPECT_EQ(static_dir(), frontend);
  std::ofstream(frontend / "dist" / "index.html") << "";
  EXPECT_EQ(static_dir(), frontend / "dist");
  fs::remove_all(frontend);
}

}  // namespace
}  // namespace ostrel::runtime
