// The memory manager's coverage run: cases per selector that call memory-manager routines with
// boundary and invalid arguments on records of their own, so that their refusals run. Results
// are not judged; every record a case alters is its own or is put back before it returns.
#include "mem_test_pvg.h"

#include <cstring>

#include "fil_krnl.h"
#include "hwm_krnl.h"
#include "krnl_settings.h"
#include "mem_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_smphr.h"
#include "utl_err.h"

namespace {

enum : uint8_t { SEL_USER_MEM = 4, SEL_TEXT_LEN = 5, SEL_PAGE_CACHE = 8, SEL_REG_WRITE = 22 };

bool in_test_mode() { return sys_var_mode() == SYS_TEST; }

bool records_may_be_altered() { return strcmp(krnl_setting("self_test_volumes"), "1") == 0; }

// ---- user-memory accessors (selector 4) ----

enum : uint32_t { COPY_LEN = 5 };

void user_accessors_without_address() {
  uint8_t b = 0;
  uint16_t h = 0;
  uint32_t w = 0;
  mem_get_user_u8(&b, nullptr);
  mem_get_user_u16(&h, nullptr);
  mem_get_user_u32(&w, nullptr);
  mem_put_user_u8(nullptr, 0);
  mem_put_user_u16(nullptr, 0);
  mem_put_user_u32(nullptr, 0);
}

// The accessors with the caller in user mode and with its mode cleared for the call; the
// caller's mode is put back.
uint8_t user_mem_run() {
  uint8_t buf[COPY_LEN] = {};
  mem_access_ok(0, nullptr, COPY_LEN);
  mem_copy_from_user(buf, nullptr, COPY_LEN);
  mem_copy_to_user(nullptr, buf, COPY_LEN);
  user_accessors_without_address();
  {
    krnl_mode km;
    user_accessors_without_address();
  }
  uint16_t from = 0x1234, to = 0;
  mem_copy_from_user(&to, &from, sizeof to);
  return 0;
}

// ---- a refused registry write (selector 22) ----

enum : uint32_t { REG_TAG_BIG = 9005, REG_LEN_BIG = 13528 };

uint8_t reg_write_run() {
  REG_write(REG_TAG_BIG, nullptr, REG_LEN_BIG);
  return 0;
}

// ---- text length (selector 5) ----

uint8_t text_len_run() {
  const char text[] = "This is a path";
  mem_strlen_user(text);
  mem_strlen_user(text);
  mem_strlen_user(nullptr);
  return 0;
}

// ---- page cache (selector 8) ----

enum : uint32_t {
  CACHE_LOCK_MS = 5000,
  SIZE_BEYOND = 0x8000001,
  SIZE_LAST = 0x7FFFFFF,
  SIZE_BELOW_LAST = 0x7FFFFFE,
  SHRINK_PAGES = 500,
};

void page_cache_case_0() {
  if (tsk_smphr_reserve_krnl(TSK_MEM_PAGE_CACHE_SMPHR, CACHE_LOCK_MS) != TSK_OK) return;
  mem_cache_find(nullptr, 0);
  tsk_smphr_release_krnl(TSK_MEM_PAGE_CACHE_SMPHR);
}

// An inode of the case's own with an empty mapping: the largest size a file can have is taken,
// one beyond is refused; shrinking it leaves no page behind, as none is cached.
void page_cache_case_1() {
  static fil_inode_obj inode;
  memset(&inode, 0, sizeof inode);
  mem_mapping_init(&inode.data, &inode, nullptr, 0);
  inode.mapping = &inode.data;
  mem_inode_set_size(&inode, SIZE_BEYOND);
  inode.size = SIZE_BELOW_LAST;
  mem_inode_set_size(&inode, SIZE_LAST);
  inode.size = SIZE_LAST;
  mem_inode_set_size(&inode, SIZE_BELOW_LAST);
  mem_cache_shrink(SHRINK_PAGES);
}

uint8_t page_cache_run() {
  page_cache_case_0();
  page_cache_case_1();
  return 0;
}

struct cov_run {
  uint8_t selector;
  uint8_t (*run)();
};

const cov_run RUNS[] = {{SEL_USER_MEM, user_mem_run},
                        {SEL_TEXT_LEN, text_len_run},
                        {SEL_PAGE_CACHE, page_cache_run},
                        {SEL_REG_WRITE, reg_write_run}};

const cov_run* run_of(uint8_t selector) {
  for (const cov_run& r : RUNS)
    if (r.selector == selector) return &r;
  return nullptr;
}

}  // namespace

extern "C" uint8_t MEM_test_ws_cov(uint8_t selector) {
  if (!in_test_mode()) return 0;
  const cov_run* r = run_of(selector);
  if (!r) return 0;
  if (!records_may_be_altered()) {
    hwm_log_msg(ERR_PERM, "self-test %d refused", static_cast<int>(selector));
    return 0;
  }
  r->run();
  return 0;
}
