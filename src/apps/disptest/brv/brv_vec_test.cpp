// The vector's verification test, check by check, and the class and object test that fills a
// vector of object pointers.
#include <cstdint>

#include "brv_pool.h"
#include "brv_vector.h"
#include "brv_verify.h"

using brv::vector;

static const char SRC[] = "Verification/vec_test";

namespace {

// The failure count of one run.
struct vec_run {
  int32_t fails = 0;
  void check(bool ok, uint32_t no, const char* msg) {
    if (!ok) brv_check_failed(SRC, no, msg, &fails);
  }
};

// Both bounds are included: 0 to 9 pushes ten elements. A push that finds no room leaves the
// vector shorter, so callers test the size before they index.
void push_range(vector<int32_t>& v, int32_t from, int32_t to) {
  for (int32_t i = from; i <= to; ++i) v.push_back(i);
}
void push_down(vector<int32_t>& v, int32_t from, int32_t to) {
  for (int32_t i = from; i >= to; --i) v.push_back(i);
}
// The size is compared first, which keeps the indexing inside v; want must hold at least n
// elements.
bool reads(const vector<int32_t>& v, const int32_t* want, uint32_t n) {
  if (v.size() != n) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (v[i] != want[i]) return false;
  return true;
}

// Construction, copying and destruction (checks 116 to 271).
void construction_checks(vec_run& r) {
  vector<int32_t>* a = brv_new<vector<int32_t>>();
  if (a) r.check(a->size() == 0, 116, "BRV Requirements Error: default constructor creates a vector larger than size 0.\n");
  brv_delete(a);

  a = brv_new<vector<int32_t>>(5u, 10);
  if (!a) return;
  // An empty vector starts as false, so a constructor that got no block fails this check as well
  // as the size check.
  bool all_ten = a->size() > 0;
  for (uint32_t i = 0; i < a->size(); ++i) all_ten = all_ten && (*a)[i] == 10;
  r.check(all_ten, 134, "BRV Requirements Error: constructor does not fill with proper value.\n");
  r.check(a->size() == 5, 142, "BRV Requirements Error: incorrect vector size.\n");
  vector<int32_t>* c = brv_new<vector<int32_t>>(*a);
  if (c) {
    bool same = c->size() == a->size();
    for (uint32_t i = 0; same && i < a->size(); ++i) same = (*a)[i] == (*c)[i];
    r.check(same, 159, "BRV Requirements Error: copy constructor error.\n");
    // size() guards back(), which reads the element before the end.
    r.check(c->size() && c->back() == a->back(), 170, "BRV Requirements Error: copy constructor error.\n");
  }
  brv_delete(c);
  brv_delete(a);

  a = brv_new<vector<int32_t>>();
  if (!a) return;
  push_range(*a, 0, 9);
  // begin() + 10 is a valid end only when all ten pushes succeeded. Otherwise s stays null and
  // check 202 fails.
  vector<int32_t>* s = a->size() == 10 ? brv_new<vector<int32_t>>(a->begin(), a->begin() + 10) : nullptr;
  bool in_order = s && s->size() == 10;
  for (uint32_t i = 0; in_order && i < 10; ++i) in_order = (*s)[i] == static_cast<int32_t>(i);
  r.check(in_order, 202, "BRV Requirements Error: series fill constructor misaligned data.\n");
  brv_delete(s);
  brv_delete(a);

  // The vector object and the 1024-byte block of its first push are both taken after this probe.
  // brv_delete must return both for the last probe to match it.
  uint32_t before = brv_probe();
  a = brv_new<vector<int32_t>>();
  if (a) a->push_back(12);
  brv_probe();
  brv_delete(a);
  r.check(brv_probe() == before, 271, "BRV Requirements Error: destructor did not clear memory.\n");
}

// Element access, growth and erasure (checks 297 to 503).
void access_checks(vec_run& r) {
  vector<int32_t>* b = brv_new<vector<int32_t>>();
  if (!b) return;
  push_down(*b, 10, 1);
  vector<int32_t>* c = brv_new<vector<int32_t>>(*b);
  const int32_t ten_down[] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  r.check(c && reads(*c, ten_down, 10), 297, "BRV Requirements Error: assigment operator error.\n");
  if (b->size() != 10) {   // no room for the elements the checks below read
    brv_delete(c);
    brv_delete(b);
    return;
  }
  (*b)[0] = 11;
  // b's first element has just become 11. The copy must still start with 10, which shows that the
  // two share no storage.
  r.check(c && reads(*c, ten_down, 10), 315, "BRV Requirements Error: [] reference operator error.\n");
  brv_delete(c);
  r.check(*b->begin() == 11, 331, "BRV Requirements Error: begin iterator failure.\n");
  r.check((*b)[9] == *(b->end() - 1) && (*b)[9] == 1, 344, "BRV Requirements Error: end iterator failure.\n");
  r.check(b->size() == 10, 356, "BRV Requirements Error: size() method failure.\n");
  // The first push makes room for 1024 bytes, which is 256 ints of 4 bytes, and ten elements do
  // not outgrow that.
  r.check(b->capacity() == 256, 367, "BRV Requirements Error: capacity() method failure.\n");
  b->push_back(25);
  r.check(b->back() == 25, 381, "BRV Requirements Error: push_back() does not insert element at end of vector.\n");
  // b holds 11, 9 down to 1, then 25. Removing the first element leaves 9 in front, and removing
  // the last drops the 25 and leaves 1 at the back.
  b->erase(b->begin());
  r.check((*b)[0] == 9, 396, "BRV Requirements Error: remove (begin) error.\n");
  b->erase(b->end() - 1);
  r.check(b->back() == 1, 412, "BRV Requirements Error: remove (end) error.\n");
  // Index 5 of 9 down to 1 is the 4, which is the value absent from mid.
  b->erase(b->begin() + 5);
  const int32_t mid[] = {9, 8, 7, 6, 5, 3, 2, 1};
  r.check(reads(*b, mid, 8), 436, "BRV Requirements Error: remove (mid) error.\n");
  b->erase(b->begin() + 5, b->end());
  // Erasing from index 5 to the end leaves 9, 8, 7, 6, 5, so the first five entries of mid serve
  // again.
  r.check(reads(*b, mid, 5), 467, "BRV Requirements Error: remove (range) error.\n");
  r.check(!b->empty(), 480, "BRV Requirements Error: empty() incorrect empty indication.\n");
  b->clear();
  r.check(b->size() == 0, 492, "BRV Requirements Error: clear() does not remove all elements.\n");
  r.check(b->empty(), 503, "BRV Requirements Error: empty() incorrect not empty indication.\n");
  brv_delete(b);
}

// Reserve, constant access, back and pop_back (checks 545 to 621).
void reserve_and_const_checks(vec_run& r) {
  vector<int32_t>* p = brv_new<vector<int32_t>>();
  if (!p) return;
  uint32_t before = brv_probe();
  p->reserve(2000);
  uint32_t after = brv_probe();
  // 2000 ints take 8000 bytes. Adding to after, instead of subtracting from before, keeps the
  // unsigned arithmetic from wrapping when the probe did not fall.
  r.check(after + 8000 <= before, 545, "BRV Requirements Error: reserve did not allocate enough space.\n");
  p->push_back(12);
  // The push finds no room only if the reserve failed and a first block could not be had either.
  // With no element to read, check 561 is failed directly.
  if (p->empty()) {
    r.check(false, 561, "BRV Requirements Error: constant reference invalid.\n");
    brv_delete(p);
    return;
  }
  {
    const vector<int32_t> k(*p);
    r.check(k.size() && k[0] == 12, 561, "BRV Requirements Error: constant reference invalid.\n");
    bool same = k.size() == p->size();
    const vector<int32_t>& cp = *p;
    // The walk is bounded by k's end alone, so same must already hold that the sizes match, or j
    // could run past the end of p.
    for (vector<int32_t>::const_iterator i = k.begin(), j = cp.begin(); same && i != k.end(); ++i, ++j) same = *i == *j;
    r.check(same, 575, "BRV Requirements Error: constant iterators invalid.\n");
  }
  brv_delete(p);

  p = brv_new<vector<int32_t>>();
  if (!p) return;
  bool backs = true;
  for (int32_t i = 10; i >= 1; --i) {
    p->push_back(i);
    backs = backs && !p->empty() && p->back() == i;
  }
  r.check(backs, 595, "BRV Requirements Error: back() method invalid.\n");
  // The checks below expect all ten elements: popping the last one, 1, must bring 2 to the back.
  if (p->size() != 10) {
    brv_delete(p);
    return;
  }
  p->pop_back();
  r.check(p->back() == 2, 607, "BRV Requirements Error: pop_back() method invalid.\n");
  {
    // k is const, so this goes through the const overload of back().
    const vector<int32_t> k(*p);
    r.check(k.size() && k.back() == p->back(), 621, "BRV Requirements Error: const back() method invalid.\n");
  }
  brv_delete(p);
}

// A local vector through reserve, fill, erase and clear (checks 639 to 824).
void local_checks(vec_run& r) {
  vector<int32_t> v;
  v.reserve(10);
  r.check(v.size() == 0, 639, "BRV Test Error: Vector size is non-zero.\n");
  // Ten elements fill the reserved room exactly, so these pushes take no new block.
  push_range(v, 0, 9);
  r.check(v.size() == 10, 658, "BRV Test Error: Vector size is not the proper size.\n");
  r.check(v.size() && v.back() == 9, 669, "BRV Test Error: Did not properly add to vector.\n");
  bool walk = v.size() == 10;
  int32_t k = 0;
  for (vector<int32_t>::iterator i = v.begin(); walk && i != v.end(); ++i, ++k) walk = *i == k;
  r.check(walk, 685, "BRV Test Error: Vector objects not populated when searching through iterator.\n");
  v.erase(v.begin(), v.end());
  r.check(v.size() == 0, 706, "BRV Test Error: Vector not empty after erase.\n");
  push_range(v, 0, 9);
  v.clear();
  r.check(v.size() == 0, 726, "BRV Test Error: Vector not empty after clear.\n");
  // The cleared vector still owns its block of ten. reserve swaps it for one of exactly 500
  // elements, with nothing to copy.
  v.reserve(500);
  r.check(v.capacity() == 500, 741, "BRV Requirements Error: capacity() method failure.\n");
  // The probe is taken after the reserve, so the 500 pushes that follow must leave it unchanged.
  uint32_t before = brv_probe();
  push_range(v, 0, 499);
  r.check(v.capacity() == 500, 775, "BRV Requirements Error: capacity() method failure.\n");
  r.check(brv_probe() == before, 797, "BRV Test Error: reserve did not work.\n");
  // The 501st element exceeds the capacity. Growth doubles it to 1000 elements, a 4000-byte block,
  // and the probe is expected to fall.
  v.push_back(500);
  r.check(brv_probe() < before, 824, "BRV Test Error: reserve took too much.\n");
}

// Assignment between local vectors (checks 859 to 918).
void assignment_checks(vec_run& r) {
  vector<int32_t> a, b;
  push_range(a, 0, 4);
  push_range(b, 20, 24);
  b.push_back(25);
  // a already has room for 256 elements, so assigning six must reuse its block: five are assigned
  // over and the sixth is constructed. An unchanged start shows that no new block was taken.
  const int32_t* a_start = a.begin();
  a = b;
  r.check(a.begin() == a_start && a.size() && a[0] == 20 && a.size() == 6, 859,
          "BRV Requirements Error: assignment operator (small to large) did not act correctly.\n");
  bool same = a.size() == b.size();
  for (uint32_t i = 0; same && i < b.size(); ++i) same = a[i] == b[i];
  r.check(same, 873, "BRV Requirements Error: identity assignment failed.\n");
  b.clear();
  // Clearing keeps the block, so b refills in place. Assigning the six elements of a then has to
  // shorten it from ten without moving it.
  push_range(b, 0, 9);
  const int32_t* b_start = b.begin();
  b = a;
  r.check(b.begin() == b_start && b.size() && b[0] == 20 && b.size() == 6, 895,
          "BRV Requirements Error: assignment operator (big to small) did not act correctly.\n");
  a.clear();
  b.clear();
  // 1026 elements make a grow from 256 to 512, 1024 and 2048. During the last step the 4096-byte
  // and 8192-byte blocks are held together, so the pool needs room for both.
  push_range(a, 0, 1025);
  // b has room for 256 elements, so this assignment takes the other path: a new block of exactly
  // 1026 elements, after which the old one is freed.
  b = a;
  same = b.size() == 1026;
  for (uint32_t i = 0; same && i < 1026; ++i) same = b[i] == a[i];
  r.check(same, 918, "BRV Requirements Error: void assignment error.\n");
}

// The class and object test's two classes.
struct brv_item {
  int32_t member = 5;
  virtual ~brv_item() {}
  virtual int32_t op() { return 0; }
};
// The destructor does not free items or what it points to; whoever deletes the holder must release
// both first.
struct brv_holder {
  vector<brv_item*>* items = nullptr;
  virtual ~brv_holder() {}
  virtual void fill() {
    if (!items) return;
    for (int i = 0; i < 2; ++i) {
      brv_item* it = brv_new<brv_item>();
      if (!it) continue;
      // push_back returns nothing, so an unchanged size is the sign that the pool was full. The
      // item is then deleted here, since nothing else points to it.
      uint32_t held = items->size();
      items->push_back(it);
      if (items->size() == held) brv_delete(it);   // no room to keep it
    }
    if (!items->empty()) (*items)[0]->op();
  }
};

}  // namespace

// Each group releases its vectors before the next starts, so the probes of one group do not see
// blocks of another.
extern "C" int32_t brv_vec_test(void) {
  vec_run r;
  construction_checks(r);
  access_checks(r);
  reserve_and_const_checks(r);
  // The local vector of the reserve checks gives its storage back before the assignment checks.
  local_checks(r);
  assignment_checks(r);
  return r.fails;
}

// This test counts no failures and returns 0 on every path, also when the pool has no room for the
// holder.
extern "C" int32_t brv_class_test(void) {
  brv_holder* h = brv_new<brv_holder>();
  if (!h) return 0;
  h->items = brv_new<vector<brv_item*>>();
  h->fill();
  if (h->items) {
    // The vector's destructor frees its own block and not the objects its pointers lead to, so the
    // items must go first. brv_delete reaches their destructor through the virtual call.
    for (brv_item** i = h->items->begin(); i != h->items->end(); ++i) brv_delete(*i);
    h->items->clear();
    brv_delete(h->items);
  }
  brv_delete(h);
  return 0;
}
