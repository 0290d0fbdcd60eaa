// The stack's and find's verification tests, check by check.
#include <cstdint>

#include "brv_find.h"
#include "brv_list.h"
#include "brv_pool.h"
#include "brv_stack.h"
#include "brv_vector.h"
#include "brv_verify.h"

namespace {

// src keeps the caller's pointer, so the name must outlive the run; both tests pass string
// literals.
struct run {
  const char* src;
  int32_t fails = 0;
  explicit run(const char* s) : src(s) {}
  void check(bool ok, uint32_t no, const char* msg) {
    if (!ok) brv_check_failed(src, no, msg, &fails);
  }
};

const char FIND_MSG[] = "BRV Test Error: find returned improper value.\n";
const char FIND_OBJ_MSG[] = "BRV Test Error: problem with find() on find_test_class objects.\n";

void char_list_checks(run& r) {
  typedef brv::list<char> char_list;
  char_list l;
  for (char c = 'A'; c <= 'F'; ++c) l.push_back(c);
  char_list::iterator at = brv::find(l.begin(), l.end(), 'A');
  r.check(at == l.begin(), 209, FIND_MSG);
  // The list now reads D B C D E F, so 'D' occurs twice and 'A' no longer occurs. The checks below
  // rely on this.
  if (at != l.end()) *at = 'D';
  char_list::iterator last = l.end();
  --last;
  r.check(brv::find(l.begin(), l.end(), 'F') == last, 224, FIND_MSG);
  at = brv::find(l.begin(), l.end(), 'D');
  r.check(at == l.begin(), 237, FIND_MSG);
  char_list::iterator from = at;
  if (from != l.end()) ++from;
  // Starting one past the first hit must give the second 'D', the fourth element.
  char_list::iterator again = brv::find(from, l.end(), 'D');
  r.check(again != l.begin() && again != l.end() && *again == 'D', 252, FIND_MSG);
  r.check(brv::find(l.begin(), l.end(), 'A') == l.end(), 266, FIND_MSG);
  l.erase(l.begin(), l.end());
  r.check(l.size() == 0, 283, "BRV Test Error: List (find) improper size.\n");
}

// The held ints are 1, 2, 3, 2, 5. o2 and o4 are equal by value though each has its own pool
// block, so find must compare through operator== and not by address.
void object_list_checks(run& r) {
  typedef brv::list<find_test_class> obj_list;
  find_test_class o1(1), o2(2), o3(3), o4(2), o5(5);
  {
    obj_list m;
    m.push_back(o1);
    m.push_back(o2);
    m.push_back(o3);
    m.push_back(o4);
    m.push_back(o5);
    obj_list::iterator second = m.begin();
    ++second;
    obj_list::iterator third = second;
    ++third;
    obj_list::iterator fourth = third;
    ++fourth;
    obj_list::iterator hit = brv::find(m.begin(), m.end(), o2);
    r.check(hit == second, 318, FIND_OBJ_MSG);
    if (hit != m.end()) ++hit;
    r.check(brv::find(hit, m.end(), o2) == fourth, 333, FIND_OBJ_MSG);
    // The range stops before the fourth element and covers 1, 2, 3. A miss must return the end of
    // the range it was given, here fourth and not m.end().
    r.check(brv::find(m.begin(), fourth, o5) == fourth, 345, FIND_OBJ_MSG);
  }
  brv_delete(brv_new<find_test_class>(1));
}

}  // namespace

extern "C" int32_t brv_stack_test(void) {
  run r("Verification/stack_test");
  brv::stack<int32_t> s;
  bool tops = true;
  for (int32_t i = 0; i < 10; ++i) {
    s.push(i);
    // empty() is tested first because top() reads the element before the end, which an empty stack
    // does not have.
    tops = tops && !s.empty() && s.top() == i;
  }
  r.check(tops, 118, "BRV Requirements Error: push does not place items at the top of the stack.\n");
  {
    // c has storage of its own, so popping s must leave its top at 9. Five pops take the top of s
    // from 9 to 4.
    brv::stack<int32_t> c(s);
    bool pops = s.size() == 10 && c.size() == 10;
    for (int i = 0; pops && i < 5; ++i) {
      int32_t noted = s.top();
      s.pop();
      pops = noted > s.top() && c.top() == 9;
    }
    r.check(pops, 138, "BRV Requirements Error: pop does not remove the item on the top of the stack.\n");
  }
  r.check(s.size() == 5 && s.top() == 4, 150, "BRV Test Error: Stack top of improper value.\n");
  // This stops after five pops, so a stack that held more than five items is still not empty and
  // fails check 169.
  for (int i = 0; i < 5 && !s.empty(); ++i) s.pop();
  r.check(s.empty(), 169, "BRV Test Error: Stack expected to be empty.\n");
  return r.fails;
}

extern "C" int32_t brv_find_test(void) {
  run r("Verification/find_test");
  // The three vectors keep pool blocks in use while the list checks run. Each takes 1024 bytes at
  // its first push, and a null entry is passed over at both ends.
  brv::vector<char>* held[3] = {};
  for (brv::vector<char>*& v : held) {
    v = brv_new<brv::vector<char>>();
    if (v) v->push_back(1);
  }
  char_list_checks(r);
  object_list_checks(r);
  for (brv::vector<char>* v : held) brv_delete(v);
  return r.fails;
}
