// The BRV vector over the verification pool: growth, exact-size copies, reserve, assignment that
// keeps or replaces the storage, a failed allocation, and operation scripts that libstdc++'s
// std::vector runs alongside with the same element sequences.
#include <gtest/gtest.h>

#include <vector>

#include "brv_pool_fixture.h"
#include "brv_vector.h"
#include "utl_rpt_err.h"

using brv::vector;

using BrvVector = BrvPoolTest;

TEST_F(BrvVector, FirstGrowthTakesRoomFor1024BytesThenDoubles) {
  {
    vector<int32_t> v;
    EXPECT_EQ(v.capacity(), 0u);
    EXPECT_EQ(v.begin(), nullptr);
    v.push_back(7);
    // 1024 bytes hold 256 values of 4 bytes. The vector gets this room with its first element, and
    // has no storage at all before that.
    EXPECT_EQ(v.capacity(), 256u);
    const int32_t* first = v.begin();
    for (int32_t i = 0; i < 10; ++i) v.push_back(i);
    EXPECT_EQ(v.capacity(), 256u);
    EXPECT_EQ(v.begin(), first);
    while (v.size() < 256) v.push_back(1);
    // The 257th element is the first that does not fit, so the storage doubles and the elements
    // move; the first and last are read back to show that they came along.
    v.push_back(2);
    EXPECT_EQ(v.capacity(), 512u);
    EXPECT_EQ(v.size(), 257u);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v.back(), 2);
  }
  {
    vector<char> c;
    c.push_back('a');
    EXPECT_EQ(c.capacity(), 1024u);
    vector<void*> p;
    p.push_back(nullptr);
    // The first block is measured in bytes, not elements, so the capacity follows the element
    // size: 1024 for char, fewer for pointers.
    EXPECT_EQ(p.capacity(), 1024u / sizeof(void*));
  }
  EXPECT_EQ(held_bytes(), 0);
}

TEST_F(BrvVector, CopiesAndReserveAllocateExactly) {
  vector<int32_t> ten;
  // Reserving first fixes the capacity at 10; the first push would otherwise have taken 256.
  ten.reserve(10);
  for (int32_t i = 0; i < 10; ++i) ten.push_back(i);
  vector<int32_t> copy(ten);
  EXPECT_EQ(copy.capacity(), 10u);
  // The range is half open: elements 2, 3 and 4.
  vector<int32_t> part(ten.begin() + 2, ten.begin() + 5);
  EXPECT_EQ(part.capacity(), 3u);
  EXPECT_EQ(part[0], 2);
  vector<int32_t> fives(4u, 5);
  EXPECT_EQ(fives.capacity(), 4u);
  EXPECT_EQ(fives.back(), 5);

  // reserve at or below the capacity changes nothing.
  const int32_t* at = ten.begin();
  ten.reserve(10);
  ten.reserve(3);
  EXPECT_EQ(ten.begin(), at);
  EXPECT_EQ(ten.capacity(), 10u);

  ten.reserve(500);
  EXPECT_EQ(ten.capacity(), 500u);
  EXPECT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten[9], 9);
  // Both the free room and the held bytes are noted, since filling up to the reserved 500 must not
  // touch the pool.
  uint32_t free_before = brv_probe();
  int32_t held_before = held_bytes();
  while (ten.size() < 500) ten.push_back(1);
  EXPECT_EQ(brv_probe(), free_before);
  EXPECT_EQ(held_bytes(), held_before);
  EXPECT_EQ(ten.capacity(), 500u);
}

TEST_F(BrvVector, ClearAndEraseKeepTheStorage) {
  vector<int32_t> v;
  for (int32_t i = 0; i < 10; ++i) v.push_back(i);
  const int32_t* at = v.begin();
  v.erase(v.begin() + 3);
  // The first erase removed the 3 and closed the gap. This one drops 0 and 1, which leaves the
  // seven values below.
  v.erase(v.begin(), v.begin() + 2);
  const int32_t left[] = {2, 4, 5, 6, 7, 8, 9};
  ASSERT_EQ(v.size(), 7u);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(v[i], left[i]) << i;
  v.clear();
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.begin(), at);
  EXPECT_EQ(v.capacity(), 256u);
}

TEST_F(BrvVector, AssignmentKeepsTheStorageWhenItFitsAndReplacesItExactlyOtherwise) {
  struct assign_case {
    int32_t held, from;
    bool same_block;
    uint32_t capacity;
  };
  // Every target starts with room for 256. Six elements fit whether it held fewer, more or none.
  // 1026 do not fit, and the new block has exactly that size, not the 2048 that x reached by
  // doubling.
  const assign_case cases[] = {{5, 6, true, 256}, {10, 6, true, 256}, {0, 6, true, 256}, {5, 1026, false, 1026}};
  for (const assign_case& c : cases) {
    vector<int32_t> a, x;
    // One push and a clear give the target its storage, so the case that holds nothing still has a
    // block to keep.
    a.push_back(-1);
    a.clear();
    for (int32_t i = 0; i < c.held; ++i) a.push_back(i);
    for (int32_t i = 0; i < c.from; ++i) x.push_back(100 + i);
    const int32_t* at = a.begin();
    a = x;
    EXPECT_EQ(a.begin() == at, c.same_block) << c.held << " <- " << c.from;
    EXPECT_EQ(a.capacity(), c.capacity) << c.held << " <- " << c.from;
    ASSERT_EQ(a.size(), static_cast<uint32_t>(c.from));
    for (int32_t i = 0; i < c.from; ++i) ASSERT_EQ(a[i], 100 + i);
  }
  {
    vector<int32_t> self;
    self.push_back(3);
    // Both sides of the assignment name the same vector, whose element must survive it.
    vector<int32_t>& same = self;
    self = same;
    EXPECT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0], 3);
  }
  EXPECT_EQ(held_bytes(), 0);
}

TEST_F(BrvVector, AFailedAllocationLeavesTheVectorAsItWasAndIsReported) {
  vector<int32_t> v;
  // Fills the first block to its last place, so the next push has to grow.
  for (int32_t i = 0; i < 256; ++i) v.push_back(i);
  // Take everything else the pool has.
  void* rest = brv_alloc(brv_probe());
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(brv_probe(), 0u);
  v.push_back(256);
  // The push, this reserve and the copy below each fail on their own and log one report, hence
  // three records. The copy ends up empty.
  v.reserve(1000);
  vector<int32_t> x(v);
  EXPECT_EQ(x.size(), 0u);
  EXPECT_EQ(v.size(), 256u);
  EXPECT_EQ(v.capacity(), 256u);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(v[i], i);
  ASSERT_EQ(kf::logs().size(), 3u);
  for (const HWM_err_rprt_type& r : kf::logs()) {
    EXPECT_EQ(r.err, UTL_RPT_CODE_LOGGED);
    EXPECT_EQ(rec_msg(r), "BRV vector: pool exhausted, vector unchanged.\n");
  }
  EXPECT_TRUE(kf::kills().empty());
  brv_free(rest);
  // With the room back, the same push succeeds and doubles the capacity, so the earlier failures
  // left the vector usable.
  v.push_back(256);
  EXPECT_EQ(v.capacity(), 512u);
  EXPECT_EQ(v.back(), 256);
}

// A deterministic operation script, run on the BRV vector and on std::vector side by side.
TEST_F(BrvVector, OperationScriptsGiveTheSameSequencesAsTheStandardVector) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    {
      // The vectors are destroyed at the end of this block, before the balance of the pool is
      // checked.
      vector<int32_t> b, other;
      std::vector<int32_t> s, s_other;
      uint32_t lcg = seed;
      for (uint32_t step = 0; step < 600; ++step) {
        lcg = lcg * 1103515245u + 12345u;
        uint32_t r = lcg >> 16;
        int32_t val = static_cast<int32_t>(r % 1000);
        switch (r % 10) {
          case 0:
            if (!s.empty()) { b.pop_back(); s.pop_back(); }
            break;
          case 1:
            if (!s.empty()) {
              // The index is always below the size, so it names an element and never the end.
              uint32_t at = r % static_cast<uint32_t>(s.size());
              b.erase(b.begin() + at);
              s.erase(s.begin() + at);
            }
            break;
          case 2:
            if (!s.empty()) {
              uint32_t from = r % static_cast<uint32_t>(s.size());
              // The end lies between from and the vector's end, both included. With 10 elements
              // and from = 4 the length is 0 to 6, so empty ranges and whole tails both occur.
              uint32_t to = from + (r / 7) % static_cast<uint32_t>(s.size() - from + 1);
              b.erase(b.begin() + from, b.begin() + to);
              s.erase(s.begin() + from, s.begin() + to);
            }
            break;
          case 3:
            if (r % 5 == 0) { b.clear(); s.clear(); }
            break;
          case 4:
            // Only the elements are compared after a step, not the capacities, as the two vectors
            // need not grow alike.
            b.reserve(val);
            s.reserve(val);
            break;
          case 5:
            if (r % 3 == 0) { other = b; s_other = s; }
            else { b = other; s = s_other; }
            break;
          default:
            b.push_back(val);
            s.push_back(val);
            // The second pair gets the negated value, so the two sequences differ and an
            // assignment between them shows.
            other.push_back(-val);
            s_other.push_back(-val);
            break;
        }
        ASSERT_EQ(b.size(), s.size()) << "seed " << seed << " step " << step;
        for (uint32_t i = 0; i < s.size(); ++i) ASSERT_EQ(b[i], s[i]) << "seed " << seed << " step " << step;
        ASSERT_EQ(other.size(), s_other.size());
        for (uint32_t i = 0; i < s_other.size(); ++i) ASSERT_EQ(other[i], s_other[i]);
      }
    }
    EXPECT_EQ(held_bytes(), 0) << "seed " << seed;
    EXPECT_TRUE(kf::logs().empty());
  }
}
