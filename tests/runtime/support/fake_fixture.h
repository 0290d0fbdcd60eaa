// A test on the kernel test double: every test starts from a fresh double, the test thread
// calling as task 9 of process 2.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "krnl_fake.h"

class FakeKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(9);
    kf::set_msg_size(9, 204);
  }
  void TearDown() override { kf::reset(); }
};

// The record's file name and message as texts.
inline std::string rec_file(const HWM_err_rprt_type& r) { return std::string(r.file_name, strnlen(r.file_name, 21)); }
inline std::string rec_msg(const HWM_err_rprt_type& r) { return std::string(r.msg, strnlen(r.msg, 100)); }
