/*
 * Checks the red-black tree's insert balancing and erase against a std::set given the same keys.
 * The tree neither allocates nor compares: the fixture owns the records, finds the place for a new
 * node itself and hands the linked node over for balancing. After chosen steps a recursive walk
 * proves the links, colours, black heights and key order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "utl.h"

namespace {

// A caller's record with its node embedded first.
struct Rec {
  utl_rb_node node;
  int key;
};

// Valid only while node stays the first member, at offset 0.
Rec* rec_of(utl_rb_node* n) { return reinterpret_cast<Rec*>(n); }

class RbTree : public ::testing::Test {
 protected:
  static constexpr int KEYS = 1000;
  void SetUp() override {
    // The tree points into this vector, so it must not be resized once a node is linked.
    recs_.resize(KEYS);
    // The key equals the index, which lets insert and erase find a record without searching.
    for (int i = 0; i < KEYS; i++) recs_[i] = Rec{{nullptr, nullptr, nullptr, 0}, i};
  }

  // The caller's part of an insert: link as a red leaf, then let the tree balance.
  void insert(int key) {
    Rec* r = &recs_[key];
    r->node = {nullptr, nullptr, nullptr, UTL_RB_RED};
    // link addresses the pointer to be filled, so an empty tree and a free child slot need no
    // separate cases.
    utl_rb_node** link = &root_;
    utl_rb_node* parent = nullptr;
    while (*link) {
      parent = *link;
      link = key < rec_of(parent)->key ? &parent->left : &parent->right;
    }
    r->node.parent = parent;
    *link = &r->node;
    // Balancing may put another node at the top, hence the address of root_.
    utl_rb_insert_fix(&r->node, &root_);
  }
  // The key must be in the tree, since the node's own links are used without a search.
  void erase(int key) { utl_rb_erase(&recs_[key].node, &root_); }

  // Black height of the subtree, checking links, colours and order on the way.
  int check(const utl_rb_node* n, const utl_rb_node* parent, std::vector<int>& keys) {
    if (n == nullptr) return 1;
    // gtest's ASSERT macros need a void function, so the walk uses EXPECT and goes on after a
    // failure.
    EXPECT_EQ(n->parent, parent);
    EXPECT_TRUE(n->colour == UTL_RB_RED || n->colour == UTL_RB_BLACK);
    if (n->colour == UTL_RB_RED) {
      EXPECT_FALSE(n->left && n->left->colour == UTL_RB_RED) << "red under red";
      EXPECT_FALSE(n->right && n->right->colour == UTL_RB_RED) << "red under red";
    }
    int hl = check(n->left, n, keys);
    // Pushed between the two subtrees, the keys come out in ascending order if the tree is
    // ordered.
    keys.push_back(rec_of(const_cast<utl_rb_node*>(n))->key);
    int hr = check(n->right, n, keys);
    EXPECT_EQ(hl, hr) << "black heights differ at " << keys.back();
    // A missing child counts 1, so a black node with two red leaves gives 1 + 1 = 2.
    return hl + (n->colour == UTL_RB_BLACK ? 1 : 0);
  }
  void verify(const std::set<int>& model) {
    std::vector<int> keys;
    if (root_) {
      EXPECT_EQ(root_->colour, UTL_RB_BLACK);
      EXPECT_EQ(root_->parent, nullptr);
    }
    check(root_, nullptr, keys);
    ASSERT_EQ(keys, std::vector<int>(model.begin(), model.end()));
  }

  std::vector<Rec> recs_;
  utl_rb_node* root_ = nullptr;
};

TEST_F(RbTree, RandomInsertsAndErasesMatchASet) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> pick(0, KEYS - 1);
  std::set<int> model;
  for (int op = 0; op < 4000; op++) {
    int k = pick(rng);
    if (model.count(k)) {
      erase(k);
      model.erase(k);
    } else {
      insert(k);
      model.insert(k);
    }
    if (op % 20 == 0 || op > 3980) {
      verify(model);
      // A failed ASSERT in verify leaves only verify, so the loop has to stop itself.
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
  EXPECT_GT(model.size(), 100u);
}

TEST_F(RbTree, SortedInsertsThenEraseEverything) {
  std::set<int> model;
  // Ascending keys are the worst case for an unbalanced tree: each would hang to the right of the
  // last.
  for (int k = 0; k < KEYS; k++) {
    insert(k);
    model.insert(k);
  }
  verify(model);
  std::vector<int> order(model.begin(), model.end());
  std::mt19937 rng(99);
  std::shuffle(order.begin(), order.end(), rng);
  for (size_t i = 0; i < order.size(); i++) {
    erase(order[i]);
    model.erase(order[i]);
    if (i % 50 == 0) verify(model);
  }
  EXPECT_EQ(root_, nullptr);
}

TEST_F(RbTree, EraseTheRootAndNodesWithTwoChildren) {
  std::set<int> model;
  for (int k : {50, 30, 70, 20, 40, 60, 80, 35, 45}) {
    insert(k);
    model.insert(k);
  }
  verify(model);
  // The list is built before the first erase, so the root's key comes from the full tree.
  for (int k : {rec_of(root_)->key, 30, 40, 70}) {
    erase(k);
    model.erase(k);
    verify(model);
  }
}

}  // namespace
