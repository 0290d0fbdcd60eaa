// Named shared-memory regions. A producer builds each new store in a work file ("<path>tmp"),
// numbers it one generation past the store it replaces, marks the old store not valid for the
// readers still mapping it, and renames the work file over the path; the store is published
// when the producer clears its not-valid flag. Readers map the store at the path read-only and
// map again by name once they see their store replaced.
//
// This build reports the failed mapping and returns null at the other failed producer steps.
#include "mem_pvg.h"

#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "mem_krnl.h"
#include "mem_usr_share_slots.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

static const char SRC[] = "mem_usr_share";

enum : uint32_t {
  OPEN_RW = 6,          // read and write
  OPEN_CREATE_RW = 14,  // create, read and write
  OPEN_RD = 4,
  OPEN_MODE = 0x711,
  MAP_SHARED_POPULATED = MEM_MMAP_SHARED | MEM_MMAP_POPULATE,
  SEEK_SET_ = 0,
  SEEK_END_ = 2,
};

static uint8_t* hdr_bytes(void* data) { return reinterpret_cast<uint8_t*>(mem_usr_share_hdr_of(data)); }

// A data pointer that names a mapping: neither null nor an error code.
static bool is_mapping(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return v != 0 && !(v < 0 && v >= -60);
}

static void* err_ptr(int32_t err) { return reinterpret_cast<void*>(static_cast<intptr_t>(err)); }

static bool is_reader(const mem_usr_share_desc* d) { return (d->flags & MEM_USR_SHARE_READER) != 0; }

static uint8_t not_valid_of(void* data) { return hdr_bytes(data)[offsetof(mem_usr_share_hdr, not_valid)]; }

static void close_both(int32_t a, int32_t b) {
  if (a > 0) FIL_vfs_close(a);
  if (b > 0) FIL_vfs_close(b);
}

static_assert(uint32_t{MEM_USR_SHARE_PATH_MAX} < uint32_t{FIL_PATH_MAX}, "a region path must fit the file calls");

// The work file's name: the path with "tmp" appended, as much of it as the file calls take (a
// path of the longest length keeps "tm"). Such a name is longer than any region path and ends
// otherwise than the other work names, so it is no other region's store or work file.
static void work_name(char (&work)[FIL_PATH_MAX], const char* path, size_t path_len) {
  static const char SUFFIX[] = "tmp";
  size_t n = sizeof SUFFIX - 1;
  if (path_len + n > FIL_PATH_MAX - 1) n = FIL_PATH_MAX - 1 - path_len;
  memcpy(work, path, path_len);
  memcpy(work + path_len, SUFFIX, n);
  work[path_len + n] = 0;
}

static void* map_producer(const mem_usr_share_desc* d, size_t path_len) {
  bool in_place = (d->flags & MEM_USR_SHARE_IN_PLACE) != 0;
  uint32_t total = d->data_size + MEM_USR_SHARE_HDR_SIZE;
  char work[FIL_PATH_MAX];
  if (in_place)
    memcpy(work, d->path, path_len + 1);
  else
    work_name(work, d->path, path_len);

  int32_t old = FIL_vfs_open(d->path, OPEN_RW, OPEN_MODE);   // no old store when this fails
  int32_t h = FIL_vfs_open(work, OPEN_CREATE_RW, OPEN_MODE);
  if (h < 0) {
    close_both(old, 0);
    return nullptr;
  }
  int64_t size = FIL_vfs_seek(h, 0, SEEK_END_);
  if (size < 0) {
    close_both(old, h);
    return nullptr;
  }
  if (size < total) {
    static const uint8_t zero = 0;
    if (FIL_vfs_seek(h, total - 1, SEEK_SET_) < 0 || FIL_vfs_write(h, &zero, 1) != 1) {
      close_both(old, h);
      return nullptr;
    }
  }
  int32_t m = FIL_vfs_mmap(h, 0, total, 0, MEM_PROT_READ | MEM_PROT_WRITE, MAP_SHARED_POPULATED);
  if (m < 0 && m >= -60) {
    UTL_rpt_err(SRC, __LINE__, 0, "region store cannot be mapped");
    close_both(old, h);
    return err_ptr(m);
  }
  uint8_t* hdr = static_cast<uint8_t*>(mem_host_ptr(static_cast<uint32_t>(m)));
  void* data = hdr + MEM_USR_SHARE_HDR_SIZE;
  utl_put_le32(hdr + offsetof(mem_usr_share_hdr, create_ms), TSK_pvg_get_timer());
  if (d->flags & MEM_USR_SHARE_FILL) memset(data, static_cast<uint8_t>(d->fill), d->data_size);

  if (old < 0) {
    utl_put_le32(hdr + offsetof(mem_usr_share_hdr, generation), 1);
    hdr[offsetof(mem_usr_share_hdr, not_valid)] = 1;
  } else if (in_place) {
    utl_put_le32(hdr + offsetof(mem_usr_share_hdr, generation), utl_get_le32(hdr + offsetof(mem_usr_share_hdr, generation)) + 1);
  } else {
    uint8_t prev[MEM_USR_SHARE_HDR_SIZE];
    const int64_t at = 0;
    if (FIL_vfs_read_ofst(old, prev, sizeof prev, &at) == static_cast<int32_t>(sizeof prev)) {
      utl_put_le32(hdr + offsetof(mem_usr_share_hdr, generation), utl_get_le32(prev + offsetof(mem_usr_share_hdr, generation)) + 1);
      hdr[offsetof(mem_usr_share_hdr, not_valid)] = 1;
      // Every reader still mapping the old store sees it replaced.
      prev[offsetof(mem_usr_share_hdr, not_valid)] = 1;
      if (FIL_vfs_write_ofst(old, prev, sizeof prev, &at) != static_cast<int32_t>(sizeof prev))
        UTL_rpt_err(SRC, __LINE__, 0, "old region store not marked replaced");
    }
  }
  hdr[offsetof(mem_usr_share_hdr, ready)] = MEM_USR_SHARE_READY;
  // A store that cannot take the path's place would be invisible to every reader.
  if (!in_place && FIL_vfs_rename(work, d->path) != 0) {
    mem_unmap(static_cast<uint32_t>(m), total);
    close_both(old, h);
    return nullptr;
  }
  close_both(old, h);
  return data;
}

static void* map_reader(const mem_usr_share_desc* d) {
  uint32_t total = d->data_size + MEM_USR_SHARE_HDR_SIZE;
  int32_t h = FIL_vfs_open(d->path, OPEN_RD, 0);
  if (h < 0) return nullptr;
  // A layout larger than the producer's store would read past its end.
  int32_t size = FIL_vfs_size(h);
  if (size < 0 || static_cast<uint32_t>(size) < total) {
    FIL_vfs_close(h);
    return nullptr;
  }
  int32_t m = FIL_vfs_mmap(h, 0, total, 0, MEM_PROT_READ, MAP_SHARED_POPULATED);
  if (m < 0 && m >= -60) {
    UTL_rpt_err(SRC, __LINE__, 0, "region store cannot be mapped");
    FIL_vfs_close(h);
    return err_ptr(m);
  }
  const uint8_t* hdr = static_cast<const uint8_t*>(mem_host_ptr(static_cast<uint32_t>(m)));
  void* data = const_cast<uint8_t*>(hdr) + MEM_USR_SHARE_HDR_SIZE;
  if (hdr[offsetof(mem_usr_share_hdr, not_valid)] != 0 || hdr[offsetof(mem_usr_share_hdr, ready)] != MEM_USR_SHARE_READY) {
    mem_unmap(static_cast<uint32_t>(m), total);
    data = nullptr;
  }
  FIL_vfs_close(h);
  return data;
}

extern "C" void* mem_usr_share_map(const mem_usr_share_desc* d) {
  if (!d || !d->path || d->data_size > uint32_t{MEM_AREA_MAX} - MEM_USR_SHARE_HDR_SIZE) return nullptr;
  size_t len = strnlen(d->path, MEM_USR_SHARE_PATH_MAX + 1);
  if (len > MEM_USR_SHARE_PATH_MAX) return nullptr;
  return is_reader(d) ? map_reader(d) : map_producer(d, len);
}

// ---- slots filled per process ----

enum : uint32_t { SLOTS_PER_PROC = 64 };

struct filled_slot {
  void** slot;
  void* data;   // the mapping installed last
};

// A process's tasks add their own slots; the table is read when the process is gone (or at
// boot), so claiming an entry is the only step two writers share. A slot past the table is
// not recorded and keeps what it holds.
struct proc_slots {
  uint32_t claimed;   // entries claimed, may pass SLOTS_PER_PROC
  filled_slot e[SLOTS_PER_PROC];
};

static proc_slots g_filled[MEM_ASPACE_CNT];

static uint32_t entries_of(const proc_slots* ps) {
  uint32_t n = __atomic_load_n(&ps->claimed, __ATOMIC_ACQUIRE);
  return n < SLOTS_PER_PROC ? n : SLOTS_PER_PROC;
}

static void record_filled(void** slot, void* data) {
  uint32_t idx = fil_caller_proc();
  if (idx >= MEM_ASPACE_CNT) return;
  proc_slots* ps = &g_filled[idx];
  uint32_t n = entries_of(ps);
  for (uint32_t i = 0; i < n; ++i) {
    if (__atomic_load_n(&ps->e[i].slot, __ATOMIC_ACQUIRE) == slot) {
      __atomic_store_n(&ps->e[i].data, data, __ATOMIC_RELEASE);
      return;
    }
  }
  uint32_t at = __atomic_fetch_add(&ps->claimed, 1, __ATOMIC_ACQ_REL);
  if (at >= SLOTS_PER_PROC) return;
  __atomic_store_n(&ps->e[at].data, data, __ATOMIC_RELEASE);
  __atomic_store_n(&ps->e[at].slot, slot, __ATOMIC_RELEASE);
}

// Empties the process's slots that still hold its mapping (another process may have filled a
// shared one since), and forgets them.
static void empty_filled(proc_slots* ps) {
  uint32_t n = entries_of(ps);
  for (uint32_t i = 0; i < n; ++i) {
    void** slot = ps->e[i].slot;
    void* expect = ps->e[i].data;
    if (slot) __atomic_compare_exchange_n(slot, &expect, nullptr, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
  }
  memset(ps, 0, sizeof *ps);
}

void mem_usr_share_forget_proc(uint32_t idx) {
  if (idx < MEM_ASPACE_CNT) empty_filled(&g_filled[idx]);
}

void mem_usr_share_boot(void) {
  for (uint32_t i = 0; i < MEM_ASPACE_CNT; ++i) empty_filled(&g_filled[i]);
}

extern "C" void* mem_usr_share_fill_slot(const mem_usr_share_desc* d, void* data) {
  if (!d || !d->slot) return nullptr;
  void* before = __atomic_exchange_n(d->slot, data, __ATOMIC_ACQ_REL);
  record_filled(d->slot, data);
  return before;
}

// Installs a new mapping in the slot; the one it displaces is unmapped at once. A second
// mapping of the store the slot maps already (the same pages) is given back instead, so that a
// process keeps one mapping of a store.
static void install(const mem_usr_share_desc* d, void* data) {
  void* before = mem_usr_share_fill_slot(d, data);
  if (!is_mapping(before)) return;
  mem_usr_share_unmap(d, before == data ? data : before);
}

// True when the path still names the store that data maps: the header at the path, read through
// the file calls, has the mapped store's generation and creation time. A store that replaced it
// counts one generation further.
static bool store_at_path(const mem_usr_share_desc* d, void* data) {
  int32_t h = FIL_vfs_open(d->path, OPEN_RD, 0);
  if (h < 0) return false;
  uint8_t at_path[MEM_USR_SHARE_HDR_SIZE];
  const int64_t at = 0;
  const bool read = FIL_vfs_read_ofst(h, at_path, sizeof at_path, &at) == static_cast<int32_t>(sizeof at_path);
  FIL_vfs_close(h);
  const uint32_t id_len = offsetof(mem_usr_share_hdr, create_ms) + sizeof(uint32_t);
  return read && memcmp(at_path, hdr_bytes(data), id_len) == 0;
}

extern "C" bool mem_usr_share_attach(const mem_usr_share_desc* d) {
  if (!d || !d->slot) return false;
  void* cur = __atomic_load_n(d->slot, __ATOMIC_ACQUIRE);
  if (is_mapping(cur) && not_valid_of(cur) == 0) return true;
  // A store that its producer has not published yet is looked at again through the mapping the
  // process has of it: it becomes valid in place.
  if (is_mapping(cur) && store_at_path(d, cur)) return false;
  void* fresh = mem_usr_share_map(d);
  if (!is_mapping(fresh)) return false;
  install(d, fresh);
  return not_valid_of(fresh) == 0;
}

extern "C" void* mem_usr_share_owner_map(const mem_usr_share_desc* d) {
  if (!d || !d->slot || !(d->flags & MEM_USR_SHARE_PRODUCER) || is_reader(d)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "region mapped as its owner by a reader");
    return nullptr;
  }
  void* data = mem_usr_share_map(d);
  if (is_mapping(data)) install(d, data);
  return data;
}

extern "C" bool mem_usr_share_is_valid(const mem_usr_share_desc* d) {
  void* cur = d && d->slot ? __atomic_load_n(d->slot, __ATOMIC_ACQUIRE) : nullptr;
  if (!is_mapping(cur)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "region not mapped");
    return false;
  }
  if (not_valid_of(cur) == 0 && !(d->flags & MEM_USR_SHARE_IN_PLACE)) return true;
  if (!is_reader(d)) {
    hdr_bytes(cur)[offsetof(mem_usr_share_hdr, not_valid)] = 0;   // published
    return true;
  }
  if (not_valid_of(cur) != 0) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "reader asks about an unpublished region");
  return false;
}

extern "C" int32_t mem_usr_share_unmap(const mem_usr_share_desc* d, void* data) {
  if (!d || !is_mapping(data)) return ERR_INVAL;
  int32_t r = mem_unmap(mem_krnl_addr(hdr_bytes(data)), d->data_size + MEM_USR_SHARE_HDR_SIZE);
  if (r != ERR_OK) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "region cannot be unmapped");
  return r;
}
