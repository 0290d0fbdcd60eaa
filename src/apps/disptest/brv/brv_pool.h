// BRV's verification pool: the MAL pool that every container record, storage block and node of
// the template library, and every object its tests create, comes from; the largest-free-block
// probe that tells whether an operation took or gave back pool memory; and the failure report of
// the verification tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

extern "C" {
// The pool that the BRV TEST page made: its index, area and size in bytes.
void brv_pool_bind(int32_t pool, void* base, uint32_t size);
int32_t brv_pool_num(void);
void* brv_pool_base(void);
uint32_t brv_pool_size(void);

// A block of the pool, or null (nothing bound, nothing fits); freeing null does nothing.
void* brv_alloc(uint32_t bytes);
void brv_free(void* block);
// True when addr lies from the pool's start up to its end.
bool brv_in_pool(const void* addr);
// The largest free block: 4 x (n - 1) bytes for the first n whose 4 x n bytes do not fit.
uint32_t brv_probe(void);

// A failed check: reported at severity 0 with the test's source name, the check number as the
// line and the message, then counted.
void brv_check_failed(const char* source, uint32_t check, const char* msg, int32_t* fails);
}

// A test object held in the pool: its value lives in a pool block of its own.
struct t_object {
  int32_t* value;
  uint8_t destroyed;
  uint8_t constructed;
  t_object();
  ~t_object();
};
// The find test's element: t_object's layout, equal when the held ints are.
struct find_test_class {
  int32_t* value;
  uint8_t destroyed;
  uint8_t constructed;
  explicit find_test_class(int32_t v);
  find_test_class(const find_test_class& o);
  find_test_class& operator=(const find_test_class& o);
  ~find_test_class();
  bool operator==(const find_test_class& o) const;
};

// Set by every t_object destruction; only the requirement test reads and clears it.
extern bool brv_destructor_called;

// Objects of the verification tests: new and delete through the pool.
template <typename T, typename... A>
T* brv_new(A&&... args) {
  void* p = brv_alloc(sizeof(T));
  return p ? new (p) T(static_cast<A&&>(args)...) : nullptr;
}
template <typename T>
void brv_delete(T* obj) {
  if (!obj) return;
  obj->~T();
  brv_free(obj);
}
