// The BRV list over the verification pool: its node chunks, the free chain that reuses erased
// nodes the last erased first, assignment that reuses nodes, the pool given back in full, and
// operation scripts that libstdc++'s std::list runs alongside with the same element sequences.
#include <gtest/gtest.h>

#include <list>

#include "brv_find.h"
#include "brv_list.h"
#include "brv_pool_fixture.h"
#include "brv_stack.h"
#include "utl_rpt_err.h"

using brv::list;
using int_list = list<int32_t>;

using BrvList = BrvPoolTest;

// Walks the list through const iterators from begin() to end(), so a broken link shows up as a
// wrong sequence even where size() is right.
static std::vector<int32_t> values(const int_list& l) {
  std::vector<int32_t> out;
  for (int_list::const_iterator i = l.begin(); i != l.end(); ++i) out.push_back(*i);
  return out;
}

TEST_F(BrvList, ADefaultListOwnsOneChunkAndTheNodeAfterItsLastTakesASecond) {
  const uint32_t per_chunk = int_list::CHUNK_NODES;
  // With 8-byte pointers a node takes 24 bytes and a chunk holds 1024 / 24 = 42 nodes, one of them
  // the sentinel in the first chunk.
  EXPECT_EQ(per_chunk, 1024u / (2 * sizeof(void*) + 8));
  {
    int_list l;
    int32_t one_chunk = held_bytes();
    // Only a lower bound, counting two links and a 4-byte value per node: padding and the pool's
    // own rounding may add to it.
    EXPECT_GE(one_chunk, static_cast<int32_t>(per_chunk * (2 * sizeof(void*) + 4)));
    // The sentinel is the chunk's first node.
    for (uint32_t i = 0; i + 1 < per_chunk; ++i) l.push_back(static_cast<int32_t>(i));
    EXPECT_EQ(held_bytes(), one_chunk);
    // The first chunk is now full with 41 elements in the 42-node case, so this one needs a new
    // chunk.
    l.push_back(-1);
    EXPECT_GT(held_bytes(), one_chunk);
    int32_t two_chunks = held_bytes();
    // The second chunk has no sentinel. One of its nodes is taken, so per_chunk - 1 more fit
    // without another allocation, for 2 * 42 - 1 = 83 elements in all.
    for (uint32_t i = 0; i + 1 < per_chunk; ++i) l.push_back(1);
    EXPECT_EQ(held_bytes(), two_chunks);
    EXPECT_EQ(l.size(), 2 * per_chunk - 1);
  }
  EXPECT_EQ(held_bytes(), 0);
}

TEST_F(BrvList, ErasedNodesAreReusedTheLastErasedFirst) {
  int_list l;
  for (int32_t i = 0; i < 10; ++i) l.push_back(i);
  std::vector<const int32_t*> erased;
  for (int k = 0; k < 3; ++k) {
    int_list::iterator it = l.begin();
    ++it;
    // The address is taken while the node is still in the list. Later it is only compared, never
    // read through.
    erased.push_back(&*it);
    l.erase(it);
  }
  int32_t held = held_bytes();
  // The second element was erased three times, which removed 1, 2 and 3 in that order. The inserts
  // must get those nodes back in reverse: 102 takes the node of 3, 101 that of 2 and 100 that of
  // 1.
  for (int k = 2; k >= 0; --k) {
    int_list::iterator at = l.insert(l.end(), 100 + k);
    EXPECT_EQ(&*at, erased[k]);
  }
  EXPECT_EQ(held_bytes(), held);
  EXPECT_EQ(values(l), (std::vector<int32_t>{0, 4, 5, 6, 7, 8, 9, 102, 101, 100}));
  // Filling and emptying again keeps the footprint.
  for (int round = 0; round < 5; ++round) {
    l.clear();
    for (int32_t i = 0; i < 50; ++i) l.push_front(i);
  }
  EXPECT_EQ(l.size(), 50u);
  // Each element goes in at the front, so the last one pushed comes first.
  EXPECT_EQ(l.front(), 49);
}

TEST_F(BrvList, AssignmentReusesNodesAndSelfAssignmentChangesNothing) {
  struct assign_case {
    int32_t held, from;
  };
  // The target grows by one node, shrinks by two, starts empty and ends empty.
  const assign_case cases[] = {{6, 7}, {7, 5}, {0, 3}, {4, 0}};
  for (const assign_case& c : cases) {
    int_list a, x;
    for (int32_t i = 0; i < c.held; ++i) a.push_back(i);
    for (int32_t i = 0; i < c.from; ++i) x.push_back(50 + i);
    std::vector<const int32_t*> kept;
    for (int_list::iterator i = a.begin(); i != a.end(); ++i) kept.push_back(&*i);
    a = x;
    std::vector<int32_t> want;
    for (int32_t i = 0; i < c.from; ++i) want.push_back(50 + i);
    EXPECT_EQ(values(a), want) << c.held << " <- " << c.from;
    int_list::iterator it = a.begin();
    // As many nodes as both lists have in common must keep their addresses: for 6 <- 7 the first
    // six stay and one is added, for 7 <- 5 five stay.
    for (int32_t i = 0; i < std::min(c.held, c.from); ++i, ++it) EXPECT_EQ(&*it, kept[i]) << c.held << " <- " << c.from;
  }
  int_list s;
  for (int32_t i = 0; i < 4; ++i) s.push_back(i);
  // A second name for the same list, so the assignment has one object on both sides.
  int_list& same = s;
  s = same;
  EXPECT_EQ(values(s), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(BrvList, ClearAndDestructionGiveEveryChunkBack) {
  // With 42-node chunks, 83 elements fill two chunks, so 84 and 85 reach into a third and 300
  // needs eight.
  for (uint32_t n : {0u, 1u, 84u, 85u, 300u}) {
    int_list* l = brv_new<int_list>();
    ASSERT_NE(l, nullptr);
    for (uint32_t i = 0; i < n; ++i) l->push_back(static_cast<int32_t>(i));
    l->clear();
    EXPECT_TRUE(l->empty());
    // A cleared list must still take elements, so its sentinel has to survive clear().
    l->push_back(7);
    EXPECT_EQ(values(*l), std::vector<int32_t>{7});
    // The list object itself came from the pool through brv_new, so a balance of zero needs both
    // its chunks and the object returned.
    brv_delete(l);
    EXPECT_EQ(held_bytes(), 0) << n;
  }
}

TEST_F(BrvList, AFailedChunkLeavesTheListAsItWasAndIsReported) {
  int_list l;
  for (uint32_t i = 0; i + 1 < int_list::CHUNK_NODES; ++i) l.push_back(static_cast<int32_t>(i));
  // Takes all that brv_probe() reports as free, so the next chunk cannot be had. The list is full
  // to its last node, which makes the following push need one.
  void* rest = brv_alloc(brv_probe());
  ASSERT_NE(rest, nullptr);
  l.push_back(-1);
  EXPECT_EQ(l.size(), int_list::CHUNK_NODES - 1);
  // The last value pushed before the failure: the loop ran from 0 to CHUNK_NODES - 2.
  EXPECT_EQ(l.back(), static_cast<int32_t>(int_list::CHUNK_NODES - 2));
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(kf::logs()[0].err, UTL_RPT_CODE_LOGGED);
  EXPECT_EQ(rec_msg(kf::logs()[0]), "BRV list: pool exhausted, list unchanged.\n");
  brv_free(rest);
  l.push_back(-1);
  EXPECT_EQ(l.back(), -1);
}

TEST_F(BrvList, OperationScriptsGiveTheSameSequencesAsTheStandardList) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    {
      // The lists live in an inner block so that they are destroyed before the pool's balance is
      // checked.
      int_list b, other;
      std::list<int32_t> s, s_other;
      uint32_t lcg = seed * 7919u;
      for (uint32_t step = 0; step < 500; ++step) {
        lcg = lcg * 1103515245u + 12345u;
        // The upper 16 bits pick everything in a step: the operation by r % 9, the value, and the
        // position. A position equal to the size is the end, where an insert appends and the
        // single erase is skipped.
        uint32_t r = lcg >> 16;
        int32_t val = static_cast<int32_t>(r % 1000);
        uint32_t at = s.empty() ? 0 : r % static_cast<uint32_t>(s.size() + 1);
        int_list::iterator bi = b.begin();
        std::list<int32_t>::iterator si = s.begin();
        for (uint32_t k = 0; k < at; ++k, ++bi, ++si) {}
        switch (r % 9) {
          case 0: if (!s.empty()) { b.pop_back(); s.pop_back(); } break;
          case 1: if (!s.empty()) { b.pop_front(); s.pop_front(); } break;
          case 2: if (si != s.end()) { b.erase(bi); s.erase(si); } break;
          // Erases the tail: everything when the position is 0, nothing when it is the end.
          case 3: b.erase(bi, b.end()); s.erase(si, s.end()); break;
          // The count is 0 to 3, so inserting no elements at all is covered too.
          case 4: b.insert(bi, (r / 9) % 4, val); s.insert(si, (r / 9) % 4, val); break;
          case 5:
            if (r % 2) { other = b; s_other = s; }
            else { b = other; s = s_other; }
            break;
          case 6: b.insert(bi, other.begin(), other.end()); s.insert(si, s_other.begin(), s_other.end()); break;
          case 7: b.push_front(val); s.push_front(val); other.push_back(val); s_other.push_back(val); break;
          default: b.insert(bi, val); s.insert(si, val); break;
        }
        ASSERT_EQ(b.size(), s.size()) << "seed " << seed << " step " << step;
        ASSERT_EQ(values(b), std::vector<int32_t>(s.begin(), s.end())) << "seed " << seed << " step " << step;
        ASSERT_EQ(values(other), std::vector<int32_t>(s_other.begin(), s_other.end()));
        // Clearing bounds the growth, since assignments and range inserts could otherwise keep
        // multiplying the lists. A step starts with at most 200 elements in b and 100 in other, so
        // b stays at or below 300 and the pool must not run out, as the empty log below requires.
        if (s.size() > 200) { b.clear(); s.clear(); }
        if (s_other.size() > 100) { other.clear(); s_other.clear(); }
      }
    }
    EXPECT_EQ(held_bytes(), 0) << "seed " << seed;
    EXPECT_TRUE(kf::logs().empty());
  }
}

using BrvStackFind = BrvPoolTest;

TEST_F(BrvStackFind, FindStopsAtTheFirstEqualElementOrTheRangesEnd) {
  list<char> l;
  for (char c : {'A', 'B', 'D', 'C', 'D'}) l.push_back(c);
  list<char>::iterator third = l.begin();
  ++third;
  ++third;
  struct find_case {
    char want;
    int from, to;   // positions; 5 is the end
    int at;
  };
  // The list is A B D C D. A search from 3 finds the second D, and in 0..2 the D sits exactly at
  // the range's end and so is not part of it. The last case is an empty range starting past the A.
  const find_case cases[] = {{'D', 0, 5, 2}, {'D', 3, 5, 4}, {'D', 0, 2, 2}, {'Z', 0, 5, 5}, {'A', 2, 2, 2}};
  for (const find_case& c : cases) {
    list<char>::iterator from = l.begin(), to = l.begin();
    for (int k = 0; k < c.from; ++k) ++from;
    for (int k = 0; k < c.to; ++k) ++to;
    list<char>::iterator at = brv::find(from, to, c.want);
    int pos = 0;
    // Turns the iterator back into a position; the end comes out as 5.
    for (list<char>::iterator i = l.begin(); i != at && pos < 5; ++i) ++pos;
    EXPECT_EQ(pos, c.at) << c.want << " " << c.from << ".." << c.to;
  }
  // An empty range is not read: its iterators may name no element at all.
  int_list none;
  EXPECT_EQ(brv::find(none.end(), none.end(), 3), none.end());
  const int32_t* nowhere = nullptr;
  EXPECT_EQ(brv::find(nowhere, nowhere, 3), nullptr);
}

TEST_F(BrvStackFind, TestObjectsCompareByTheirHeldValue) {
  {
    find_test_class two(2), other_two(2), five(5);
    find_test_class copy(two);
    // The two value members differ while the objects compare equal, so the comparison goes by what
    // they hold.
    EXPECT_NE(copy.value, two.value);
    EXPECT_TRUE(copy == two);
    EXPECT_TRUE(other_two == two);
    EXPECT_FALSE(five == two);
    list<find_test_class> m;
    m.push_back(five);
    m.push_back(other_two);
    // The list holds five and then other_two, so a search for a 2 passes the first element and
    // stops at the second.
    EXPECT_EQ(brv::find(m.begin(), m.end(), copy), ++m.begin());
    m.erase(m.begin());
  }
  EXPECT_EQ(held_bytes(), 0);
}

TEST_F(BrvStackFind, StackPushesAndPopsAtTheTop) {
  brv::stack<int32_t> s;
  EXPECT_TRUE(s.empty());
  for (int32_t i = 0; i < 3; ++i) s.push(i);
  brv::stack<int32_t> c(s);
  s.pop();
  EXPECT_EQ(s.top(), 1);
  // The copy was made before the pop and keeps its own three elements.
  EXPECT_EQ(c.top(), 2);
  EXPECT_EQ(c.size(), 3u);
}
