// Address translation through the page tables (virtual to host and back, runs of host-contiguous
// bytes), and the user-memory access through which every kernel service reads and writes its
// callers' buffers.
#include "mem_krnl.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utl_rpt.h"

static const char SRC[] = "mem_translate";

// ---- translation ----

static bool in_ram(uint32_t a) { return mem_pool.total && a >= mem_pool.base && a - mem_pool.base < mem_pool.size; }

// Host address behind virt in a first-level table; false when no entry maps it.
static bool walk(const uint32_t* l1, uint32_t virt, uint32_t* host) {
  uint32_t e = l1[virt >> 20];
  switch (e & MEM_L1_TYPE) {
    case MEM_L1_SECTION:
      *host = (e & MEM_L1_SECTION_MASK) | (virt & 0xFFFFF);
      return true;
    case MEM_L1_COARSE: {
      uint32_t slot = (virt >> 12) & 0xFF;
      uint32_t pte = static_cast<const uint32_t*>(mem_host_ptr(e & MEM_L1_TABLE_MASK))[slot];
      if ((pte & MEM_PTE_TYPE) == MEM_PTE_FAULT) return false;
      *host = mem_pte_frame(pte, slot) | (virt & (MEM_PAGE - 1));
      return true;
    }
    default:
      return false;
  }
}

extern "C" mem_page* mem_page_of(const mem_aspace* as, uint32_t virt) {
  if (!as || !as->l1) return nullptr;
  uint32_t e = as->l1[virt >> 20];
  if ((e & MEM_L1_TYPE) != MEM_L1_COARSE) return nullptr;
  uint32_t slot = (virt >> 12) & 0xFF;
  uint32_t pte = static_cast<const uint32_t*>(mem_host_ptr(e & MEM_L1_TABLE_MASK))[slot];
  uint32_t frame = mem_pte_frame(pte, slot);
  return frame ? mem_page_desc(frame) : nullptr;
}

extern "C" uint32_t mem_virt_to_host(uint32_t virt, const uint32_t* l1) {
  if (in_ram(virt)) return virt;
  uint32_t host = 0;
  if (!walk(l1 ? l1 : mem_current_l1(), virt, &host)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "virtual address not mapped");
    return 0;
  }
  return host;
}

extern "C" uint32_t mem_host_to_virt(uint32_t host, uint32_t start, const uint32_t* l1) {
  if (host >= MEM_RAM_PHYS && host <= MEM_WINDOW_END) return host;
  if (!l1) l1 = mem_current_l1();
  for (uint32_t mb = start >> 20; mb < MEM_L1_ENTRIES; ++mb) {
    uint32_t e = l1[mb];
    uint32_t base = mb << 20;
    if ((e & MEM_L1_TYPE) == MEM_L1_SECTION) {
      uint32_t v = base | (host & 0xFFFFF);
      if ((e & MEM_L1_SECTION_MASK) == (host & MEM_L1_SECTION_MASK) && v >= start) return v;
    } else if ((e & MEM_L1_TYPE) == MEM_L1_COARSE) {
      const auto* pt = static_cast<const uint32_t*>(mem_host_ptr(e & MEM_L1_TABLE_MASK));
      uint32_t first = mb == start >> 20 ? (start >> 12) & 0xFF : 0;
      for (uint32_t slot = first; slot < MEM_PT_ENTRIES; ++slot) {
        uint32_t frame = mem_pte_frame(pt[slot], slot);
        uint32_t v = base | slot << 12 | (host & (MEM_PAGE - 1));
        if (frame && frame == (host & ~(MEM_PAGE - 1)) && v >= start) return v;
      }
    }
  }
  return 0;
}

extern "C" uint32_t mem_virt_run(uint32_t virt, uint32_t length, uint32_t* run) {
  uint32_t got = 0;
  uint32_t host = 0;
  if (in_ram(virt)) {
    uint32_t left = mem_pool.base + mem_pool.size - virt;
    host = virt;
    got = length < left ? length : left;
  } else {
    host = mem_virt_to_host(virt, nullptr);
    if (host) {
      const uint32_t* l1 = mem_current_l1();
      uint64_t n = MEM_PAGE - (virt & (MEM_PAGE - 1));
      uint32_t next = 0;
      while (n < length && virt + n <= 0xFFFFFFFFu && walk(l1, static_cast<uint32_t>(virt + n), &next) &&
             next == host + n)
        n += MEM_PAGE;
      got = n < length ? static_cast<uint32_t>(n) : length;
    }
  }
  if (run) *run = got;
  return host;
}

// ---- user memory ----

// Both ends of a copy are checked: services pass their callers' buffers on as either end (a
// caller's default copied into a caller's buffer, for one). A copy that cannot be made copies
// nothing and leaves all n bytes uncopied.
extern "C" uint32_t mem_copy_from_user(void* dst, const void* user_src, uint32_t n) {
  return mem_copy_in(dst, user_src, n);
}

extern "C" uint32_t mem_copy_to_user(void* user_dst, const void* src, uint32_t n) {
  if (mem_user_null(user_dst) || mem_user_null(src)) return n;
  if (n) memmove(user_dst, src, n);
  return 0;
}

extern "C" bool mem_access_ok(int, const void* p, uint32_t) { return !mem_user_null(p); }

// One byte of every page the range touches is read through the kernel's copy between address
// spaces, which answers a fault instead of raising a signal. A host that refuses the copy itself
// leaves the range to the null check alone.
extern "C" bool mem_user_range_mapped(const void* p, uint32_t n) {
  if (mem_user_null(p)) return false;
  if (n == 0) return true;
  static const uintptr_t PAGE = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(p), last = first + n - 1;
  if (last < first) return false;
  for (uintptr_t at = first; at <= last;) {
    uint8_t b;
    iovec local{&b, 1}, remote{reinterpret_cast<void*>(at), 1};
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != 1) return errno != EFAULT;
    const uintptr_t next = (at | (PAGE - 1)) + 1;
    if (next <= at) break;
    at = next;
  }
  return true;
}

template <typename T>
static int32_t get_user(T* v, const void* p) {
  if (mem_user_null(p)) return ERR_FAULT;
  memcpy(v, p, sizeof(T));
  return 0;
}

template <typename T>
static int32_t put_user(void* p, T v) {
  if (mem_user_null(p)) return ERR_FAULT;
  memcpy(p, &v, sizeof(T));
  return 0;
}

extern "C" int32_t mem_get_user_u8(uint8_t* v, const void* p) { return get_user(v, p); }
extern "C" int32_t mem_get_user_u16(uint16_t* v, const void* p) { return mem_get_u16_in(v, p); }
extern "C" int32_t mem_get_user_u32(uint32_t* v, const void* p) { return get_user(v, p); }
extern "C" int32_t mem_put_user_u8(void* p, uint8_t v) { return put_user(p, v); }
extern "C" int32_t mem_put_user_u16(void* p, uint16_t v) { return put_user(p, v); }
extern "C" int32_t mem_put_user_u32(void* p, uint32_t v) { return put_user(p, v); }

extern "C" int32_t mem_strlen_user(const char* p) {
  if (mem_user_null(p)) return ERR_FAULT;
  return static_cast<int32_t>(strlen(p));
}
