// The requirement test: every new and delete of the library's tests goes through the
// verification pool, the test object lives and dies as it should, raw room constructs nothing,
// iterators and indexes agree, and placement construction allocates nothing.
#include <cstdint>
#include <new>

#include "brv_list.h"
#include "brv_pool.h"
#include "brv_vector.h"
#include "brv_verify.h"

namespace {

const char SRC[] = "Verification/req_test";

// Each check that fails goes to brv_check_failed, which reports it and raises fails, and the run
// then carries on. The count at the end is therefore the number of failed checks, not a stop at
// the first one.
struct req_run {
  int32_t fails = 0;
  void check(bool ok, uint32_t no, const char* msg) {
    if (!ok) brv_check_failed(SRC, no, msg, &fails);
  }
};

struct bytes20 {
  uint8_t b[20];
};

// Both blocks are held at p0. Each free must then raise the probe strictly, so it has to enlarge
// the largest free block; a larger total of free memory alone would not show. brv_probe frees
// every block it takes, so it leaves the pool as it found it.
void new_delete_checks(req_run& r) {
  int32_t* four = brv_new<int32_t>(0);
  r.check(four && brv_in_pool(four), 200, "BRV Requirements Error: MAL not used for new.\n");
  void* hundred = brv_alloc(100);
  r.check(hundred && brv_in_pool(hundred), 209, "BRV Requirements Error: MAL not used for new[].\n");
  uint32_t p0 = brv_probe();
  brv_free(hundred);
  uint32_t p1 = brv_probe();
  r.check(p1 > p0, 245, "BRV Requirements Error: MAL not used for delete[].\n");
  brv_free(four);
  r.check(brv_probe() > p1, 268, "BRV Requirements Error: MAL not used for delete.\n");
}

void object_checks(req_run& r) {
  t_object* o = brv_new<t_object>();
  if (!o) return;
  r.check(o->constructed == 1 && o->destroyed == 0, 285, "BRV Requirements Error: t_object improperly initialized.\n");
  r.check(o->value && *o->value == 0, 292, "BRV Requirements Error: t_object constructor not called.\n");
  // Raising the held int from 0 to 1 shows that it can be written. The constructor leaves value
  // null when the pool has no block for it; the null tests then make the checks fail without
  // reading through it.
  if (o->value) ++*o->value;
  r.check(o->value && *o->value == 1, 300, "BRV Requirements Error: t_object not behaving properly.\n");
  // The destructor is called by hand because brv_delete would also give the block back, and the
  // destroyed flag is read while the block is still held.
  o->~t_object();
  r.check(o->destroyed == 1, 313, "BRV Requirements Error: t_object improperly destroyed.\n");
  brv_free(o);
}

void raw_room_checks(req_run& r) {
  uint32_t p0 = brv_probe();
  void* big = brv_alloc(180 * sizeof(t_object));
  r.check(big && brv_probe() < p0, 409, "BRV Requirements Error: Object memory allocation not done.\n");
  t_object* room = static_cast<t_object*>(brv_alloc(8 * sizeof(t_object)));
  if (room) {
    r.check(reinterpret_cast<volatile uint8_t*>(&room->constructed)[0] != 1, 421,
            "BRV Requirements Error: allocate constructed an object.\n");
    t_object* one = new (room) t_object();
    one->~t_object();
    // The destructor of one has just set this flag. Clearing it after that and before the free
    // means that a set flag can come from the free alone.
    brv_destructor_called = false;
    brv_free(room);
    r.check(!brv_destructor_called, 450, "BRV Requirements Error: deallocation called destructor.\n");
  }
  brv_free(big);
}

void iterator_checks(req_run& r) {
  {
    brv::list<int32_t> l;
    for (int32_t i = 0; i < 10; ++i) l.push_back(i);
    bool ok = l.size() == 10;
    int32_t i = 0;
    // Having ok in the condition skips the walk when the size is wrong and ends it at the first
    // mismatch.
    for (brv::list<int32_t>::iterator it = l.begin(); ok && it != l.end(); ++it, ++i) ok = *it == i;
    r.check(ok, 488, "BRV_Req_#0019: misalignment of data using list iterators.\n");
  }
  brv::vector<int32_t> v;
  for (int32_t i = 0; i < 10; ++i) v.push_back(i);
  bool by_it = v.size() == 10, by_index = v.size() == 10;
  for (uint32_t i = 0; i < v.size(); ++i) {
    by_it = by_it && *(v.begin() + i) == static_cast<int32_t>(i);
    by_index = by_index && v[i] == static_cast<int32_t>(i);
  }
  r.check(by_it, 509, "BRV_Req_#0019: misalignment of data using vector iterators.\n");
  r.check(by_index, 512, "BRV_Req_#0019: misalignment of data using vector iterators.\n");
}

// Both blocks are taken before p0, so the probe already reflects them, and constructing inside
// them must leave it exactly equal.
void placement_checks(req_run& r) {
  void* four = brv_alloc(4);
  void* twenty = brv_alloc(20);
  uint32_t p0 = brv_probe();
  if (four) new (four) int32_t(0);
  if (twenty) new (twenty) bytes20();
  r.check(brv_probe() == p0, 559, "BRV_Req_#0071 error: MAL used for placement new.\n");
  brv_free(four);
  brv_free(twenty);
}

}  // namespace

extern "C" int32_t brv_req_test(void) {
  req_run r;
  new_delete_checks(r);
  object_checks(r);
  // Default vectors own no storage, so these twenty take nothing from the pool.
  brv::vector<int32_t> first[10], second[10];
  raw_room_checks(r);
  iterator_checks(r);
  placement_checks(r);
  return r.fails;
}
