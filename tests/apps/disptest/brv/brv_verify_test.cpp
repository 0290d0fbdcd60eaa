// The template library's verification tests over the BRV TEST page's pool: they pass, give the
// pool back as they found it, and a failed check is reported at severity 0 and counted.
#include <gtest/gtest.h>

#include "brv_pool_fixture.h"
#include "brv_verify.h"
#include "utl_rpt_err.h"

using BrvVerify = BrvPoolTest;

TEST_F(BrvVerify, VectorAndClassTestsPassAndLeaveThePoolAsTheyFoundIt) {
  uint32_t free_before = brv_probe();
  EXPECT_EQ(brv_vec_test(), 0);
  EXPECT_EQ(held_bytes(), 0);
  EXPECT_EQ(brv_probe(), free_before);
  EXPECT_EQ(brv_class_test(), 0);
  EXPECT_EQ(held_bytes(), 0);
  EXPECT_EQ(brv_vec_test(), 0);
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(BrvVerify, EveryTestPassesAndGivesThePoolBack) {
  const int32_t numbers[] = {1, 2, 3, 4, 5, 0, 5, 2};
  for (int32_t n : numbers) {
    uint32_t free_before = brv_probe();
    EXPECT_EQ(brv_verify(n), 0) << n;
    EXPECT_EQ(held_bytes(), 0) << n;
    EXPECT_EQ(brv_probe(), free_before) << n;
  }
  for (int32_t n : {7, 6, -1}) EXPECT_EQ(brv_verify(n), n);
  EXPECT_EQ(brv_test_run(4), 0);
  EXPECT_EQ(brv_test_run(7), 7);
  EXPECT_EQ(held_bytes(), 0);
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(BrvVerify, AFailedCheckIsLoggedWithItsNumberAndCounted) {
  int32_t fails = 0;
  brv_check_failed("Verification/vec_test", 367, "BRV Requirements Error: capacity() method failure.\n", &fails);
  brv_check_failed("Verification/vec_test", 797, "BRV Test Error: reserve did not work.\n", &fails);
  EXPECT_EQ(fails, 2);
  ASSERT_EQ(kf::logs().size(), 2u);
  const HWM_err_rprt_type& r = kf::logs()[0];
  EXPECT_EQ(r.err, UTL_RPT_CODE_LOGGED);
  EXPECT_EQ(r.line_nmbr, 367u);
  // The record's module field holds the first 20 characters of the source name.
  EXPECT_EQ(rec_file(r), std::string("Verification/vec_test").substr(0, 20));
  EXPECT_EQ(rec_msg(r), "BRV Requirements Error: capacity() method failure.\n");
  EXPECT_EQ(kf::logs()[1].line_nmbr, 797u);
  EXPECT_TRUE(kf::kills().empty());
}

// With most of the pool taken, the checks that need room fail: each is logged with its test's
// source and number and counted, and the test still gives back all it took.
TEST_F(BrvVerify, ChecksThatFindTooLittleRoomAreReportedAndCounted) {
  void* most = brv_alloc(POOL_BYTES - 6000);
  ASSERT_NE(most, nullptr);
  int32_t held = held_bytes();
  int32_t fails = brv_vec_test();
  EXPECT_GT(fails, 0);
  EXPECT_EQ(held_bytes(), held);
  int32_t checks = 0;
  bool saw_reserve = false;
  for (const HWM_err_rprt_type& r : kf::logs()) {
    EXPECT_EQ(r.err, UTL_RPT_CODE_LOGGED);
    if (rec_file(r) != std::string("Verification/vec_test").substr(0, 20)) continue;
    ++checks;
    if (r.line_nmbr == 545) {
      saw_reserve = true;
      EXPECT_EQ(rec_msg(r), "BRV Requirements Error: reserve did not allocate enough space.\n");
    }
  }
  EXPECT_EQ(checks, fails);
  EXPECT_TRUE(saw_reserve);
  EXPECT_TRUE(kf::kills().empty());
  brv_free(most);
  EXPECT_EQ(held_bytes(), 0);
}

// Every test on a pool with little room left: no missing object is used, every failure is a
// logged report, and everything taken is given back.
TEST_F(BrvVerify, EveryTestSurvivesAPoolWithLittleRoom) {
  for (uint32_t room : {0u, 300u, 1500u, 4000u, 9000u}) {
    for (int32_t n = 0; n <= 5; ++n) {
      void* most = brv_alloc(POOL_BYTES - 64 - room);
      ASSERT_NE(most, nullptr);
      int32_t held = held_bytes();
      size_t logs_before = kf::logs().size();
      int32_t fails = brv_verify(n);
      EXPECT_GE(fails, 0) << "test " << n << " room " << room;
      EXPECT_EQ(held_bytes(), held) << "test " << n << " room " << room;
      int32_t checks = 0;
      for (size_t i = logs_before; i < kf::logs().size(); ++i)
        if (rec_file(kf::logs()[i]).rfind("Verification/", 0) == 0) ++checks;
      EXPECT_EQ(checks, fails) << "test " << n << " room " << room;
      brv_free(most);
    }
  }
  EXPECT_EQ(held_bytes(), 0);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(BrvVerify, TestObjectsHoldTheirValueInThePool) {
  brv_destructor_called = false;
  t_object* o = brv_new<t_object>();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(brv_in_pool(o));
  EXPECT_TRUE(brv_in_pool(o->value));
  EXPECT_EQ(o->constructed, 1);
  EXPECT_EQ(o->destroyed, 0);
  EXPECT_EQ(*o->value, 0);
  // Raw room for objects constructs and destroys none of them.
  void* room = brv_alloc(8 * sizeof(t_object));
  brv_free(room);
  EXPECT_FALSE(brv_destructor_called);
  o->~t_object();
  EXPECT_EQ(o->destroyed, 1);
  EXPECT_EQ(o->constructed, 0);
  EXPECT_TRUE(brv_destructor_called);
  brv_free(o);
  EXPECT_EQ(held_bytes(), 0);
  brv_destructor_called = false;
}
