// Shared-memory stores on the task side. An owner builds a store in a work file beside the
// store file, marks it stale, marks the store it replaces stale too, and moves the work file
// over the store; clients map the store read-only and refuse it while it is stale or not set up.
#include "mem_usr_share.h"

#include <cstring>

#include "fil_usr_stubs.h"
#include "tsk_usr.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "..\\mem_usr_share";

enum : uint32_t {
  LINE_MAP_FAILED = 636,
  OPEN_READ = 0x4,
  OPEN_RW = 0x6,
  OPEN_RW_CREATE = 0xE,
  CREATE_MODE = 0x711,
  PROT_READ_ONLY = 4,
  PROT_READ_WRITE = 6,
  SEEK_SET_ = 0,
  SEEK_END_ = 2,
  ERR_VALUE_LOW = 0xFFFFFFC4u,
};

static const char WORK_SUFFIX[] = "tmp";

static bool is_err(int32_t v) { return v < 0 && v >= ERR_LAST; }
static void* err_ptr(int32_t e) { return reinterpret_cast<void*>(static_cast<intptr_t>(e)); }
static bool ptr_ok(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= ERR_LAST);
}

extern "C" int32_t mem_usr_unmap(uint32_t addr, uint32_t len) { return mem_unmap(addr, len); }

// The files of one mapping attempt, closed together.
struct share_files {
  int32_t store = ERR_NOENT;
  int32_t work = ERR_NOENT;
  ~share_files() {
    if (work > 0 && work != store) fil_usr_close(work);
    if (store > 0) fil_usr_close(store);
  }
};

// Makes the work file exactly data size + 12 bytes long when it is shorter.
static bool size_work_file(int32_t h, uint32_t total) {
  int64_t len = fil_usr_seek(h, 0, SEEK_END_);
  if (len < 0) return false;
  if (len >= total) return true;
  if (fil_usr_seek(h, static_cast<int32_t>(total - 1), SEEK_SET_) < 0) return false;
  uint8_t zero = 0;
  return fil_usr_write(h, &zero, 1) == 1;
}

// The owner's header of a new mapping; false when the replaced store could not be marked stale.
static bool set_up_owner(const mem_usr_share_desc* d, const share_files& f, mem_usr_share_hdr* hdr, uint8_t* data) {
  hdr->create_ms = tsk_usr_get_timer();
  if (d->flags & MEM_USR_SHARE_FILL) memset(data, d->fill & 0xFF, d->data_size);
  if (is_err(f.store) || f.store == 0) {
    hdr->not_valid = 1;
    hdr->generation = 1;
  } else if (d->flags & MEM_USR_SHARE_IN_PLACE) {
    hdr->generation += 1;
  } else {
    mem_usr_share_hdr old;
    const int64_t at = 0;
    if (fil_usr_read_ofst(f.store, &old, sizeof old, &at) == static_cast<int32_t>(sizeof old)) {
      old.generation += 1;
      old.not_valid = 1;
      if (fil_usr_write_ofst(f.store, &old, sizeof old, &at) != static_cast<int32_t>(sizeof old)) return false;
      hdr->generation = old.generation;
      hdr->not_valid = 1;
    }
  }
  hdr->ready = MEM_USR_SHARE_READY;
  return true;
}

extern "C" void* mem_usr_share_map(const mem_usr_share_desc* d) {
  if (!d || !d->path) return nullptr;
  const bool reader = d->flags & MEM_USR_SHARE_READER;
  const bool owner = d->flags & MEM_USR_SHARE_PRODUCER;
  const bool in_place = d->flags & MEM_USR_SHARE_IN_PLACE;
  const uint32_t total = d->data_size + MEM_USR_SHARE_HDR_SIZE;
  share_files f;
  char work_path[MEM_USR_SHARE_TMP_PATH_MAX + sizeof WORK_SUFFIX];
  uint32_t prot = PROT_READ_ONLY;

  if (reader) {
    f.store = fil_usr_open(d->path, OPEN_READ, 0);
    if (is_err(f.store)) return err_ptr(f.store);
    if (f.store == 0) return nullptr;
  } else {
    // The work file's name adds three characters: a longer path would not fit it.
    size_t len = strnlen(d->path, MEM_USR_SHARE_TMP_PATH_MAX + 1);
    if (len > MEM_USR_SHARE_TMP_PATH_MAX) return err_ptr(ERR_NAMETOOLONG);
    memcpy(work_path, d->path, len);
    if (in_place)
      work_path[len] = 0;
    else
      memcpy(work_path + len, WORK_SUFFIX, sizeof WORK_SUFFIX);
    f.store = fil_usr_open(d->path, OPEN_RW, CREATE_MODE);
    f.work = fil_usr_open(work_path, OPEN_RW_CREATE, CREATE_MODE);
    if (is_err(f.work)) return err_ptr(f.work);
    if (f.work == 0) return nullptr;
    if (!size_work_file(f.work, total)) return nullptr;
    prot = PROT_READ_WRITE;
  }

  int32_t mapping_h = reader ? f.store : f.work;
  uint32_t addr = static_cast<uint32_t>(fil_usr_mmap(mapping_h, 0, total, 0, prot, MEM_USR_SHARE_MAP_FLAGS));
  if (addr == 0 || addr >= ERR_VALUE_LOW) {
    UTL_rpt_err(SRC, LINE_MAP_FAILED, 0, nullptr);
    return addr ? err_ptr(static_cast<int32_t>(addr)) : nullptr;
  }
  uint8_t* base = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(addr));
  auto* hdr = reinterpret_cast<mem_usr_share_hdr*>(base);
  uint8_t* data = base + MEM_USR_SHARE_HDR_SIZE;

  if (owner) {
    // A store whose predecessor could not be marked stale is never published.
    if (!set_up_owner(d, f, hdr, data)) {
      mem_usr_unmap(addr, total);
      return nullptr;
    }
    if (!in_place) fil_usr_rename(work_path, d->path);
  } else if (hdr->not_valid || hdr->ready != MEM_USR_SHARE_READY) {
    mem_usr_unmap(addr, total);
    return nullptr;
  }
  return data;
}

extern "C" int32_t mem_usr_share_unmap(const mem_usr_share_desc* d, void* data) {
  if (!d || !ptr_ok(data)) return ERR_INVAL;
  uint32_t addr = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)) - MEM_USR_SHARE_HDR_SIZE;
  return mem_usr_unmap(addr, d->data_size + MEM_USR_SHARE_HDR_SIZE);
}

extern "C" void* mem_usr_share_owner_map(const mem_usr_share_desc* d) {
  if (!d || !(d->flags & MEM_USR_SHARE_PRODUCER) || (d->flags & MEM_USR_SHARE_READER)) return nullptr;
  void* data = mem_usr_share_map(d);
  if (!ptr_ok(data) || !d->slot) return data;
  // Through the kernel, which empties the slot again once this process is gone: a restarted
  // process must not take the old run's pointer for a mapping of its own.
  void* old = mem_usr_share_fill_slot(d, data);
  if (ptr_ok(old) && old != data) mem_usr_share_unmap(d, old);
  return data;
}

void* cdp_mngr_intf_data = nullptr;
const mem_usr_share_desc cdp_mngr_intf_desc = {"/shr_mem/cdp_mngr_intf.shr", MEM_USR_SHARE_READER, CDP_MNGR_INTF_SIZE,
                                                0, &cdp_mngr_intf_data};

extern "C" bool cdp_mngr_intf_attach(void) { return mem_usr_share_attach(&cdp_mngr_intf_desc); }
