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
