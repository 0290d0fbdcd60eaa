// BRV's verification pool, its probe, the test object and the failure report.
#include "brv_pool.h"

#include <new>

#include "mal_pool.h"
#include "utl_rpt.h"

enum : uint32_t { PROBE_STEP = 4 };

static int32_t s_pool = -1;
static uint8_t* s_base = nullptr;
static uint32_t s_size = 0;

bool brv_destructor_called = false;

extern "C" void brv_pool_bind(int32_t pool, void* base, uint32_t size) {
  s_pool = pool;
  s_base = static_cast<uint8_t*>(base);
  s_size = size;
}
extern "C" int32_t brv_pool_num(void) { return s_pool; }
extern "C" void* brv_pool_base(void) { return s_base; }
extern "C" uint32_t brv_pool_size(void) { return s_size; }

extern "C" void* brv_alloc(uint32_t bytes) {
  if (s_pool < 0) return nullptr;
  return mal_alloc(bytes, s_pool);
}

extern "C" void brv_free(void* block) {
  if (!block || s_pool < 0) return;
  mal_free(block, s_pool);
}

extern "C" bool brv_in_pool(const void* addr) {
  const uint8_t* p = static_cast<const uint8_t*>(addr);
  return s_base && p >= s_base && p < s_base + s_size;
}

extern "C" uint32_t brv_probe(void) {
  uint32_t n = 1;
  // The pool's size bounds the walk: no block larger than the pool fits.
  while (PROBE_STEP * n <= s_size) {
    void* p = brv_alloc(PROBE_STEP * n);
    if (!p) break;
    brv_free(p);
    ++n;
  }
  return PROBE_STEP * (n - 1);
}

extern "C" void brv_check_failed(const char* source, uint32_t check, const char* msg, int32_t* fails) {
  UTL_rpt_err(source, check, 0, msg);
  if (fails) ++*fails;
}

t_object::t_object() : value(nullptr), destroyed(0), constructed(0) {
  void* p = brv_alloc(sizeof(int32_t));
  if (p) value = new (p) int32_t(0);
  constructed = 1;
}

// The flags are stored through volatile lvalues: the tests read them after the destructor ran,
// with the memory still held, and the compiler would otherwise drop stores into an ending object.
t_object::~t_object() {
  brv_free(value);
  value = nullptr;
  *static_cast<volatile uint8_t*>(&constructed) = 0;
  *static_cast<volatile uint8_t*>(&destroyed) = 1;
  brv_destructor_called = true;
}

static int32_t* pool_int(int32_t v) {
  void* p = brv_alloc(sizeof(int32_t));
  return p ? new (p) int32_t(v) : nullptr;
}

find_test_class::find_test_class(int32_t v) : value(nullptr), destroyed(0), constructed(0) {
  value = pool_int(v);
  constructed = 1;
}

find_test_class::find_test_class(const find_test_class& o)
    : value(pool_int(o.value ? *o.value : 0)), destroyed(o.destroyed), constructed(o.constructed) {}

find_test_class& find_test_class::operator=(const find_test_class& o) {
  if (value && o.value) *value = *o.value;
  return *this;
}

find_test_class::~find_test_class() {
  brv_free(value);
  value = nullptr;
  *static_cast<volatile uint8_t*>(&constructed) = 0;
  *static_cast<volatile uint8_t*>(&destroyed) = 1;
}

bool find_test_class::operator==(const find_test_class& o) const {
  return value && o.value && *value == *o.value;
}
