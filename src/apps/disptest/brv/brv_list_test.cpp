// The list's verification test, check by check.
#include <cstdint>

#include "brv_list.h"
#include "brv_pool.h"
#include "brv_vector.h"
#include "brv_verify.h"
#include "mal_pool.h"

using brv::list;
using brv::vector;

static const char SRC[] = "Verification/list_test";

namespace {

typedef list<int32_t> int_list;

// The address of fails goes along with each report, and its final value is what brv_list_test
// returns.
struct list_run {
  int32_t fails = 0;
  void check(bool ok, uint32_t no, const char* msg) {
    if (!ok) brv_check_failed(SRC, no, msg, &fails);
  }
};

// Taken before and after a list's life: equal values mean that its chunks, descriptors and the
// list object itself all went back.
int32_t user_bytes() { return mal_get_user_bytes(brv_pool_num()); }

// Both ends are included, so 0 to 14 pushes fifteen values.
void push_range(int_list& l, int32_t from, int32_t to) {
  for (int32_t i = from; i <= to; ++i) l.push_back(i);
}
// The index is tested before want is read, so a ring longer than its size() cannot run past the
// array; the last test catches a ring that is too short.
bool reads(const int_list& l, const int32_t* want, uint32_t n) {
  if (l.size() != n) return false;
  uint32_t i = 0;
  for (int_list::const_iterator it = l.begin(); it != l.end(); ++it, ++i)
    if (i >= n || *it != want[i]) return false;
  return i == n;
}
// Both walks must end together, which catches links that disagree with size().
bool equal_walk(const int_list& a, const int_list& b) {
  if (a.size() != b.size()) return false;
  int_list::const_iterator i = a.begin(), j = b.begin();
  for (; i != a.end() && j != b.end(); ++i, ++j)
    if (*i != *j) return false;
  return i == a.end() && j == b.end();
}
// Twenty down to one, with the given values in front and the given insertions.
uint32_t down_from(int32_t* out, int32_t hi, int32_t lo) {
  // Returns the number written so that calls can be chained at out + n: 20 down to 16 writes 5.
  // The caller provides the room.
  uint32_t n = 0;
  for (int32_t v = hi; v >= lo; --v) out[n++] = v;
  return n;
}

// Construction, copying, destruction and assignment (checks 122 to 352).
void life_checks(list_run& r) {
  // Read before brv_new, so that the list object counts as well as its chunks.
  int32_t before = user_bytes();
  int_list* l = brv_new<int_list>();
  if (!l) return;
  r.check(l->size() == 0, 122, "BRV Requirements Error: default constructor makes a non-empty list.\n");
  brv_delete(l);
  r.check(user_bytes() == before, 134, "BRV Requirements Error: destructor did not clear memory.\n");

  // The two arguments differ in type and are integers, so the count and value constructor is
  // taken, not the iterator one.
  int_list* a = brv_new<int_list>(5u, 10);
  if (!a) return;
  r.check(a->size() == 5, 146, "BRV Requirements Error: list not of proper size.\n");
  bool tens = a->size() == 5;
  for (int_list::iterator i = a->begin(); i != a->end(); ++i) tens = tens && *i == 10;
  r.check(tens, 154, "BRV Requirements Error: list not properly initialized.");
  a->push_back(15);
  // Read while a is alive, so the comparison below covers b alone.
  before = user_bytes();
  int_list* b = brv_new<int_list>(a->begin(), a->end());
  r.check(b && equal_walk(*a, *b), 175, "BRV Requirements Error: list not in order.\n");
  brv_delete(b);
  r.check(user_bytes() == before, 186, "BRV Requirements Error: destructor did not clear memory.\n");
  brv_delete(a);

  // Building f spans p0 to p1 and destroying it spans p2 to p3, so the two differences must match.
  // The copy g is made and deleted between p1 and p2 and stays out of both.
  uint32_t p0 = brv_probe();
  int_list* f = brv_new<int_list>();
  if (!f) return;
  for (int32_t i = 0; i < 10; ++i) f->push_back(10 * i);
  uint32_t p1 = brv_probe();
  int_list* g = brv_new<int_list>(*f);
  bool tenfold = g && g->size() == 10;
  int32_t k = 0;
  if (g)
    for (int_list::iterator i = g->begin(); tenfold && i != g->end(); ++i, ++k) tenfold = *i == 10 * k;
  r.check(tenfold, 248, "BRV Requirements Error: copy constructor error.\n");
  brv_delete(g);
  uint32_t p2 = brv_probe();
  brv_delete(f);
  uint32_t p3 = brv_probe();
  r.check(p3 - p2 == p0 - p1, 311, "BRV Requirements Error: destructor did not clear memory.\n");

  before = user_bytes();
  int_list* o = brv_new<int_list>();
  if (!o) return;
  push_range(*o, 0, 14);
  {
    // The inner block destroys t before the last byte count is read; otherwise its chunk would
    // look like a leak. Since o is deleted while t lives, t must own its nodes.
    int_list t;
    t = *o;
    r.check(equal_walk(*o, t), 339, "BRV Requirements Error: misalignment using assignment operator.\n");
    brv_delete(o);
  }
  r.check(user_bytes() == before, 352, "BRV Requirements Error: destructor did not clear memory.\n");
}

// Access and erasure (checks 379 to 462).
void access_checks(list_run& r) {
  int_list* v = brv_new<int_list>();
  if (!v) return;
  push_range(*v, 0, 9);
  // The size is tested first, here and below, because in an empty list begin() is the sentinel,
  // which holds no element.
  r.check(v->size() && *v->begin() == 0, 379, "BRV Requirements Error: begin iterator does not reference beginning of list.\n");
  // end() is the sentinel, so one step back reaches the last element.
  int_list::iterator last = v->end();
  --last;
  r.check(v->size() && *last == 9, 392, "BRV Requirements Error: end iterator does not reference the end of list.\n");
  r.check(v->size() == 10, 403, "BRV Requirements Error: size() returns incorrect list size.\n");
  r.check(v->size() && v->front() == 0, 414, "BRV Requirements Error: front() returns incorrect first element.\n");
  r.check(v->size() && v->back() == 9, 425, "BRV Requirements Error: back() returns incorrect last element.\n");
  r.check(!v->empty(), 436, "BRV Requirements Error: empty() returns true for non-empty list.\n");
  // The fixed bound ends the loop even if erase() fails to shrink the list.
  for (uint32_t n = 0; n < 10 && !v->empty(); ++n) v->erase(v->begin());
  bool none = v->size() == 0;
  r.check(none, 452, "BRV Requirements Error: erase() over entire range does not remove all list elements.\n");
  if (!none) r.check(v->size() == 0, 462, "BRV Requirements Error: empty() returns false for empty list.\n");
  brv_delete(v);
}

// Counts from 0 and stops at the end, so a position past the last element gives end().
int_list::iterator nth(int_list& l, uint32_t n) {
  int_list::iterator i = l.begin();
  for (uint32_t k = 0; k < n && i != l.end(); ++k) ++i;
  return i;
}

// Insertion and removal in the middle (checks 507 to 721).
void insert_checks(list_run& r) {
  int_list* b = brv_new<int_list>();
  if (!b) return;
  for (int32_t i = 20; i >= 1; --i) b->push_back(i);
  // A partly filled list is reported once as 507, and the rest of the group, which relies on fixed
  // positions, is skipped.
  if (b->size() != 20) {   // no room for the elements the checks below read
    r.check(false, 507, "BRV Requirements Error: insert( pos, val ) incorrect value!\n");
    brv_delete(b);
    return;
  }
  // Position 5 holds 15, so 30 lands between 16 and 15.
  b->insert(nth(*b, 5), 30);
  // The longest sequence built here has 30 values, after the range insert and the single erase.
  int32_t want[40];
  uint32_t n = down_from(want, 20, 16);
  want[n++] = 30;
  n += down_from(want + n, 15, 1);
  r.check(reads(*b, want, n), 507, "BRV Requirements Error: insert( pos, val ) incorrect value!\n");
  // Position 7 holds 14, after 20 to 16, 30 and 15, so the five copies go in front of 14.
  b->insert(nth(*b, 7), 5u, 25);
  n = down_from(want, 20, 16);
  want[n++] = 30;
  want[n++] = 15;
  for (int i = 0; i < 5; ++i) want[n++] = 25;
  n += down_from(want + n, 14, 1);
  r.check(reads(*b, want, n), 541, "BRV Requirements Error: multi-copy insert incorrect value!\n");
  int_list* h = brv_new<int_list>();
  if (h) {
    push_range(*h, 0, 4);
    // Each element is inserted before the same old first node, so 0 to 4 keep their order.
    b->insert(b->begin(), h->begin(), h->end());
  }
  int32_t with_h[45];
  for (int32_t i = 0; i < 5; ++i) with_h[i] = i;
  for (uint32_t i = 0; i < n; ++i) with_h[5 + i] = want[i];
  r.check(reads(*b, with_h, n + 5), 578, "BRV Requirements Error: range insert incorrect value!\n");
  brv_delete(h);
  b->push_front(99);
  r.check(b->front() == 99, 594, "BRV Requirements Error: push_front; element not at beginning of list.\n");
  b->push_back(81);
  r.check(b->back() == 81, 607, "BRV Requirements Error: push_back; element not at end of list.\n");
  b->pop_back();
  r.check(b->back() == 1, 622, "BRV Requirements Error: remove erased the incorrect value.\n");
  b->pop_front();
  r.check(b->front() == 0, 633, "BRV Requirements Error: remove erased the incorrect value.\n");
  // Position 10 follows 0 to 4 and 20 to 16, so this removes the 30.
  b->erase(nth(*b, 10));
  n = 0;
  for (int32_t i = 0; i < 5; ++i) want[n++] = i;
  n += down_from(want + n, 20, 15);
  for (int i = 0; i < 5; ++i) want[n++] = 25;
  n += down_from(want + n, 14, 1);
  r.check(reads(*b, want, n), 663, "BRV Requirements Error: erase removed the incorrect values.\n");
  b->erase(b->begin(), nth(*b, 5));
  // Found again after the first erase: 20 to 15 now fill positions 0 to 5 and the five 25s fill 6
  // to 10. The end position, 11, is not erased, so 20 down to 1 remain.
  b->erase(nth(*b, 6), nth(*b, 11));
  n = down_from(want, 20, 1);
  r.check(reads(*b, want, n), 707, "BRV Requirements Error: range erase removed the incorrect values.\n");
  b->pop_back();
  r.check(b->back() == 2, 718, "BRV Requirements Error: pop_back() did not return the end of the list.\n");
  r.check(b->back() == 2, 721, "BRV Requirements Error: pop_back() did not return the end of the list.\n");
  brv_delete(b);
}

// Constant access and a local list (checks 755 to 902).
void const_and_local_checks(list_run& r) {
  int_list* rr = brv_new<int_list>();
  if (!rr) return;
  // A hundred elements and the sentinel do not fit in one chunk, so this walk crosses from chunk
  // to chunk.
  push_range(*rr, 0, 99);
  // The const reference selects the const begin() and end().
  const int_list& cr = *rr;
  bool walk = cr.size() == 100;
  int32_t k = 0;
  for (int_list::const_iterator i = cr.begin(); walk && i != cr.end(); ++i, ++k) walk = *i == k;
  r.check(walk, 755, "BRV Requirements Error: misalignment with constant iterators.\n");
  {
    const int_list c(*rr);
    r.check(c.size() && c.front() == rr->front(), 771, "BRV Requirements Error: const front() method invalid.\n");
    r.check(c.size() && c.back() == rr->back(), 778, "BRV Requirements Error: const back() method invalid.\n");
  }
  brv_delete(rr);

  int_list u;
  r.check(u.size() == 0, 794, "BRV Test Error: List not empty.\n");
  // Pushing at the front reverses the order to 9 down to 0, so the pop_back() below removes the 0.
  for (int32_t i = 0; i < 10; ++i) u.push_front(i);
  r.check(u.size() == 10, 813, "BRV Test Error: List not properly populated.\n");
  u.pop_back();
  r.check(u.size() == 9, 826, "BRV Test Error: List not the proper size.\n");
  const int32_t nine_down[] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  r.check(reads(u, nine_down, 9), 841, "BRV Test Error: List not properly populated (circulating through iterators).\n");
  u.erase(u.begin(), u.end());
  r.check(u.size() == 0, 863, "BRV Test Error: List not empty after erase.\n");
  // The erased nodes are on the free chain, so this second filling reuses them without a new
  // chunk.
  for (int32_t i = 0; i < 10; ++i) u.push_front(i);
  r.check(u.size() && u.front() == 9, 881, "BRV Test Error: List front not of proper value.\n");
  u.erase(u.begin(), u.end());
  if (u.size() != 0) {
    r.check(false, 895, "BRV Test Error: List not empty after erase.\n");
    r.check(false, 902, "BRV Test Error: List not empty after erase.\n");
  }
}

// Assignment between lists of different lengths (checks 946 to 982).
void assignment_checks(list_run& r) {
  int_list* z = brv_new<int_list>();
  int_list* x = brv_new<int_list>();
  int_list* y = brv_new<int_list>();
  // The comparisons need all three lists, so none of them runs if one could not be made.
  if (z && x && y) {
    push_range(*z, 0, 4);
    push_range(*x, 10, 14);
    x->push_back(25);
    push_range(*y, 20, 24);
    y->push_back(35);
    y->push_back(36);
    *x = *y;
    // x had six elements and y has seven: six are overwritten in place and the 36 is inserted at
    // the end.
    r.check(x->size() == 7 && x->front() == 20, 946,
            "BRV Requirements Error: assignment operator (small to large) did not act correctly.\n");
    // Starting from the size test keeps j from stepping back past y's first element. Walking from
    // the end also exercises the prev links.
    bool same = x->size() <= y->size();
    int_list::iterator i = x->end(), j = y->end();
    for (uint32_t n = 0; same && n < x->size(); ++n) {
      --i;
      --j;
      same = *i == *j;
    }
    r.check(same, 966, "BRV Requirements Error: identity assignment failed.\n");
    *y = *z;
    // Going from seven elements to five, the first five are overwritten and the last two erased.
    r.check(y->size() == 5 && y->front() == 0, 982,
            "BRV Requirements Error: assignment operator (big to small) did not act correctly.\n");
  }
  brv_delete(z);
  brv_delete(x);
  brv_delete(y);
}

}  // namespace

extern "C" int32_t brv_list_test(void) {
  list_run r;
  // These vectors occupy pool memory during the first four groups and are released before the
  // assignment checks. The byte checks compare differences, so the held memory does not disturb
  // them.
  vector<int32_t>* held[3] = {};
  for (vector<int32_t>*& v : held) {
    v = brv_new<vector<int32_t>>();
    if (v) v->push_back(1);
  }
  life_checks(r);
  access_checks(r);
  insert_checks(r);
  const_and_local_checks(r);
  for (vector<int32_t>* v : held) brv_delete(v);
  assignment_checks(r);
  return r.fails;
}
