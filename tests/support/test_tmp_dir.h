// A directory of one test's own under the test framework's temporary directory: made with mkdtemp,
// so that two test programs, or two runs of one on the same machine, never write the same file,
// and removed with everything in it when the test is done. A directory that holds pictures of a
// failure for a person to look at is kept.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class test_tmp_dir {
 public:
  enum keep_mode { REMOVE, KEEP };

  explicit test_tmp_dir(keep_mode keep = REMOVE) : keep_(keep) {
    std::string t = ::testing::TempDir();
    if (t.empty() || t.back() != '/') t += '/';
    t += "orl_test_XXXXXX";
    if (mkdtemp(t.data())) path_ = t;
    else ADD_FAILURE() << "no temporary directory under " << ::testing::TempDir();
  }
  ~test_tmp_dir() {
    if (keep_ == KEEP || path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  test_tmp_dir(const test_tmp_dir&) = delete;
  test_tmp_dir& operator=(const test_tmp_dir&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file in the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  keep_mode keep_;
};
