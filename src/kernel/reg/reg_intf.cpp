// The registry tag store: every setting and small persistent record of the system is a tag of
// fixed size kept in one of 18 store files. Each record on file is a 16-byte header (CRC
// register of the data, size word, tag, write count) followed by the data; reads check the
// header and the CRC, writes rebuild it. Cross-filled tags are mirrored to the other display
// through the I/O processes, which compare the write counts kept in the cross-fill tables.
// A record of a store on the flash is rewritten in place only once its new copy is whole in the
// write-ahead journal beside the stores; the start of a store puts a whole journalled record of
// it back, so that a write cut by a power loss leaves the record's previous value or its new
// one, never a mixture of both.
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_krnl.h"
#include "sys_pilot_prof_pvg.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "reg_intf";

// Lines that the fault reports of this module carry.
enum : uint32_t {
  LINE_BAD_CRC = 3349,
  LINE_TAG_TOO_BIG = 2193,
  LINE_NO_XFIL_TAGS = 2246,
};

static constexpr uint32_t REC_HDR = 16;                 // record header in front of every tag's data
static constexpr uint32_t FILE_HDR = 6;                 // tag count, version, magic
static constexpr uint32_t LOCAL_MAX = 512;              // larger tags go through the shared buffer
static constexpr uint32_t SIZE_MASK = 0xFFFFF;          // size bits of the size word
static constexpr uint32_t NOT_SET = 0x1000000;          // size words from here on: the tag is not set
static constexpr uint32_t FMT_MARK = 0x40000000;        // size word of a formatted record
static constexpr uint32_t LRG_WAIT_MS = 10000;
static constexpr uint32_t IMG_WAIT_MS = 60000;
static constexpr uint32_t XFIL_SCRATCH = 2048;          // largest tag reg_xfil_tags sends
static constexpr uint32_t XFIL_MAX_TAGS = 64;
static constexpr uint32_t NO_ENTRY = 0xFFFF;
static constexpr uint32_t STORE_RW = FIL_O_READ | FIL_O_WRITE;
static constexpr uint32_t FILE_PERM = 0x777;

// Message codes to the tasks.
enum : uint16_t { MSG_TAG_UPDT = 1, MSG_XFIL = 2 };
enum : int32_t { NOTIFY_WAIT_MS = 25, XFIL_WAIT_MS = 30 };
static constexpr uint32_t TSK_IOP_B = 26, TSK_IOP_C = 27, TSK_IOP_D = 28, TSK_UNDEFINED = 14;

uint8_t reg_state;

// ---- shared state ----

// Journal entry: a header (CRC register of the rest of the entry, mark, store, the record's
// position in its store file and its length), the new record and the record it replaces.
static constexpr uint32_t JRNL_HDR = 20;
static constexpr uint32_t JRNL_MARK = 0x4C4E524A;
static constexpr uint32_t REC_MAX = REC_HDR + REG_TAG_MAX_SIZE;

// Room for a journal entry: the record is built behind the header, the one it replaces behind it.
static uint8_t g_lrg_buf[JRNL_HDR + 2 * REC_MAX];   // under semaphore 94
static uint8_t g_xfil_scratch[XFIL_SCRATCH];           // under semaphore 95

// The four cross-fill tables lie one after the other: classes 2, 4, 8 and 0.
static const uint32_t XFIL_CLASSES[4] = {2, 4, 8, 0};
static const uint16_t XFIL_BASE[4] = {0, 2320, 3509, 6865};
static const uint16_t XFIL_MAX[4] = {2320, 1189, 3356, 1094};
static reg_xfil_tag_info g_xfil[REG_TAG_CNT];
static uint16_t g_xfil_cnt[4];
static uint16_t g_xfil_idx[REG_TAG_CNT];   // system-wide tag number -> entry, NO_ENTRY for none
static bool g_xfil_built;
static bool g_xfil_building;

static fil_dentry* g_pin[REG_STORE_CNT];   // keeps each store file's inode between initialisations

// Each mounted store's file, kept open for the kernel's own reads and writes of its tags.
struct kept_file {
  fil_file* f;
  uint32_t boot;   // the file pool's set-up it belongs to
};
static kept_file g_kept[REG_STORE_CNT];

// The journal, kept open once written (under semaphore 94).
static const char JRNL_PATH[] = "/mnt/sys_nand0/reg_jrnl.reg";
static kept_file g_jrnl;

static bool g_dl_enabled;
static bool g_dl_noted;
static bool g_dl_raised;
static uint32_t g_dl_raise_cnt;

// ---- CRC register: reflected CRC-32 from 0xFFFFFFFF, not inverted at the end ----

static uint32_t reg_crc(const uint8_t* p, uint32_t n) { return utl_crc32_calc(p, n, 0xFFFFFFFFu); }

// ---- the file calls, each made with the kernel's rights ----

static int32_t f_open(const char* path, uint32_t flags) { return fil_krnl_open(path, flags, FILE_PERM); }
static void f_close(int32_t h) { fil_krnl_close(h); }
static int32_t f_read_at(int32_t h, void* buf, uint32_t n, uint32_t ofs) { return fil_krnl_read_at(h, buf, n, ofs); }
static int32_t f_write_at(int32_t h, const void* buf, uint32_t n, uint32_t ofs) {
  return fil_krnl_write_at(h, buf, n, ofs);
}
static int32_t f_size(int32_t h) { return fil_krnl_size(h); }
static int32_t f_zero(int32_t h, uint32_t ofs, uint32_t len) { return len ? fil_krnl_fill(h, ofs, 0, len) : ERR_OK; }
static int32_t f_truncate(int32_t h, uint32_t size) { return fil_krnl_truncate(h, size); }
static int32_t f_delete(const char* path) { return fil_krnl_delete(path); }
static int32_t f_copy(const char* from, const char* to) {
  int32_t src = f_open(from, FIL_O_READ);
  if (src < 0) return src;
  int32_t dst = f_open(to, STORE_RW | uint32_t{FIL_O_CREAT});
  int32_t r = dst;
  if (dst >= 0) {
    r = f_truncate(dst, 0);
    if (r == ERR_OK) r = fil_krnl_copy(dst, src);
    f_close(dst);
  }
  f_close(src);
  return r;
}
static int32_t f_sync_all() { return fil_krnl_sync_all(); }

// ---- semaphores ----
// Before the scheduler runs, and on the host's threads, the caller is alone in the registry.

static bool img_take(const reg_ram_image* img) {
  return !tsk_caller_is_sched_task() || tsk_sem_reserve_obj(img->smphr, IMG_WAIT_MS) == TSK_OK;
}
static void img_give(const reg_ram_image* img) {
  if (tsk_caller_is_sched_task()) tsk_sem_release_obj(img->smphr);
}

// ---- locating tags ----

static bool is_array(const reg_intf_store_row* row) { return (row->flags & REG_STORE_ARRAY) != 0; }
static uint32_t tag_cnt(const reg_intf_store_row* row) { return row->last_tag - row->first_tag + 1; }

static const reg_tag_desc* desc_of(const reg_intf_store_row* row, uint32_t idx) {
  return &row->desc[is_array(row) ? 0 : idx];
}

// Store row and index of a tag (options masked off); -15 for a tag outside every store.
static int32_t locate(uint32_t tag, const reg_intf_store_row** row, uint32_t* idx) {
  uint32_t id = tag & 0xFFFF;
  uint32_t s = id / 1000;
  if (s >= REG_STORE_CNT) return ERR_INVAL;
  const reg_intf_store_row* r = &reg_intf_store_tbl[s];
  if (id < r->first_tag || id > r->last_tag) return ERR_INVAL;
  *row = r;
  *idx = id - r->first_tag;
  return ERR_OK;
}

static uint32_t rec_pos(const reg_intf_store_row* row, uint32_t idx) {
  if (is_array(row)) return row->desc[0].data_ofs + idx * (row->desc[0].size + REC_HDR);
  return row->desc[idx].data_ofs + REC_HDR * idx;
}

static int32_t store_open(const reg_intf_store_row* row, uint32_t mode, bool create) {
  if (mode & ~static_cast<uint32_t>(row->open_mode)) return ERR_PERM;
  return f_open(row->path, mode | (create ? uint32_t{FIL_O_CREAT} : 0u));
}

// ---- the kept store files ----
// A store's file is opened once when the store is mounted and again after a format. A file that
// has lost its name since (removed, or replaced by another) is passed over: the call then opens
// the path, as it would without a kept file.

static void kept_close(uint32_t store) {
  kept_file& k = g_kept[store];
  if (k.f && k.boot == fil_files_boot_cnt()) fil_vfs_close_krnl(k.f);
  k.f = nullptr;
}

static void kept_open(uint32_t store) {
  const reg_intf_store_row* row = &reg_intf_store_tbl[store];
  kept_close(store);
  int32_t err = ERR_OK;
  g_kept[store] = {fil_vfs_open_krnl(row->path, row->open_mode, &err), fil_files_boot_cnt()};
}

static fil_file* kept_of(const reg_intf_store_row* row) {
  const kept_file& k = g_kept[row->store_idx];
  return k.f && k.boot == fil_files_boot_cnt() && fil_vfs_named_krnl(k.f) ? k.f : nullptr;
}

// The file of one call: the kept file, or a handle opened for the call.
struct store_io {
  fil_file* f;
  int32_t h;
  bool open() const { return f || h >= 0; }
};

static constexpr store_io NO_FILE = {nullptr, -1};

static int32_t io_open(const reg_intf_store_row* row, uint32_t mode, store_io* io) {
  if (mode & ~static_cast<uint32_t>(row->open_mode)) return ERR_PERM;
  *io = {kept_of(row), -1};
  if (io->f) return ERR_OK;
  io->h = store_open(row, mode, false);
  return io->h < 0 ? io->h : ERR_OK;
}
static void io_close(const store_io& io) {
  if (io.h >= 0) f_close(io.h);
}
static int32_t io_read_at(const store_io& io, void* buf, uint32_t n, uint32_t ofs) {
  if (!io.f) return f_read_at(io.h, buf, n, ofs);
  return fil_vfs_read_krnl(io.f, buf, n, ofs);
}
static int32_t io_write_at(const store_io& io, const void* buf, uint32_t n, uint32_t ofs) {
  if (!io.f) return f_write_at(io.h, buf, n, ofs);
  return fil_vfs_write_krnl(io.f, buf, n, ofs);
}
static int32_t io_sync(const store_io& io) { return io.f ? fil_vfs_sync_krnl(io.f) : f_sync_all(); }

// ---- the write-ahead journal ----
// A raw device keeps no journal: its records are written in place. A store on the RAM file
// system needs none: a power loss takes it whole. An entry meets only the file it was made
// for: the start puts back a record that is torn between the entry's two records, so another
// pilot profile's file, or a store file loaded whole since, is left alone.

static bool has_jrnl(const reg_intf_store_row* row) { return !(row->flags & REG_STORE_DEVICE); }

// True when a write of the store through io goes through the journal.
static bool jrnl_wanted(const reg_intf_store_row* row, const store_io& io) {
  return has_jrnl(row) && io.f && io.f->dentry->inode->sb->type != &fil_ramfs_type;
}

// The journal's kept file, opened (and made) on first use in this set-up of the file pool;
// null when it cannot be opened. Under semaphore 94.
static fil_file* jrnl_file() {
  kept_file& k = g_jrnl;
  if (k.f && k.boot == fil_files_boot_cnt() && fil_vfs_named_krnl(k.f)) return k.f;
  if (k.f && k.boot == fil_files_boot_cnt()) fil_vfs_close_krnl(k.f);
  k.f = nullptr;
  int32_t h = f_open(JRNL_PATH, STORE_RW | uint32_t{FIL_O_CREAT});
  if (h < 0) return nullptr;
  f_close(h);
  int32_t err = ERR_OK;
  k = {fil_vfs_open_krnl(JRNL_PATH, STORE_RW, &err), fil_files_boot_cnt()};
  return k.f;
}

static void jrnl_put_hdr(uint8_t* entry, uint32_t store, uint32_t pos, uint32_t len) {
  utl_put_le32(entry + 4, JRNL_MARK);
  utl_put_le32(entry + 8, store);
  utl_put_le32(entry + 12, pos);
  utl_put_le32(entry + 16, len);
  utl_put_le32(entry, reg_crc(entry + 4, JRNL_HDR - 4 + 2 * len));
}

// Writes the entry (header and both records) to the journal and onto its device: true when whole.
static bool jrnl_write(fil_file* jf, const uint8_t* entry, uint32_t len) {
  uint32_t n = JRNL_HDR + 2 * len;
  return fil_vfs_write_krnl(jf, entry, n, 0) == static_cast<int32_t>(n) && fil_vfs_sync_krnl(jf) == ERR_OK;
}

static bool hdr_matches(const reg_intf_store_row* row, const uint8_t* fh) {
  return utl_get_le16(fh) == row->hdr[0] && utl_get_le16(fh + 2) == row->hdr[1] && utl_get_le16(fh + 4) == row->hdr[2];
}

// True when the n bytes of the file at pos are the new record cut part-way over the old one:
// every byte is the old record's or the new one's, and some byte is the new one's only, but not
// every byte is the new one's. A record the file holds whole (old or new) is left as it is, as
// is one that neither record explains (the file was replaced since).
static bool file_torn(int32_t h, uint32_t pos, const uint8_t* now, const uint8_t* was, uint32_t n) {
  uint8_t piece[256];
  bool some_new = false, all_new = true;
  for (uint32_t done = 0; done < n;) {
    uint32_t k = n - done < sizeof piece ? n - done : static_cast<uint32_t>(sizeof piece);
    if (f_read_at(h, piece, k, pos + done) != static_cast<int32_t>(k)) return false;
    for (uint32_t i = 0; i < k; ++i) {
      uint8_t b = piece[i], nb = now[done + i], ob = was[done + i];
      if (b != nb && b != ob) return false;
      some_new = some_new || (b == nb && b != ob);
      all_new = all_new && b == nb;
    }
    done += k;
  }
  return some_new && !all_new;
}

// Marks the journal's entry as done: its record is whole in its store. (Left unmarked by a power
// loss, the entry's record is found there already.)
static void jrnl_clear(fil_file* jf) {
  static const uint8_t none[4] = {};
  fil_vfs_write_krnl(jf, none, sizeof none, 4);
}

// Puts the store's record back from the journal when the journal holds a whole entry of this
// store whose write was cut part-way through the record. The entry is checked as a record of
// the store at its own position before it is used.
static void jrnl_replay(const reg_intf_store_row* row) {
  if (!has_jrnl(row)) return;
  int32_t jh = f_open(JRNL_PATH, FIL_O_READ);
  if (jh < 0) return;
  bool held = false;
  if (!tsk_smphr_take_for_task(TSK_REG_LRG_TAG_SMPHR, LRG_WAIT_MS, &held)) {
    f_close(jh);
    return;
  }
  uint8_t* entry = g_lrg_buf;
  uint8_t* rec = entry + JRNL_HDR;
  bool ok = f_read_at(jh, entry, JRNL_HDR, 0) == static_cast<int32_t>(JRNL_HDR) &&
            utl_get_le32(entry + 4) == JRNL_MARK && utl_get_le32(entry + 8) == row->store_idx;
  uint32_t pos = ok ? utl_get_le32(entry + 12) : 0, len = ok ? utl_get_le32(entry + 16) : 0;
  ok = ok && len > REC_HDR && len <= REC_MAX &&
       f_read_at(jh, rec, 2 * len, JRNL_HDR) == static_cast<int32_t>(2 * len) &&
       utl_get_le32(entry) == reg_crc(entry + 4, JRNL_HDR - 4 + 2 * len);
  f_close(jh);
  uint32_t tag = ok ? utl_get_le32(rec + 8) : 0, idx = 0;
  const reg_intf_store_row* at = nullptr;
  ok = ok && locate(tag, &at, &idx) == ERR_OK && at == row && rec_pos(row, idx) == pos &&
       len == REC_HDR + desc_of(row, idx)->size && (utl_get_le32(rec + 4) & SIZE_MASK) == desc_of(row, idx)->size;
  int32_t h = ok ? f_open(row->path, STORE_RW) : -1;
  if (h >= 0) {
    uint8_t fh[FILE_HDR];
    bool same_layout = f_read_at(h, fh, FILE_HDR, 0) == static_cast<int32_t>(FILE_HDR) && hdr_matches(row, fh) &&
                       f_size(h) >= static_cast<int32_t>(pos + len);
    if (same_layout && file_torn(h, pos, rec, rec + len, len)) {
      if (f_write_at(h, rec, len, pos) == static_cast<int32_t>(len))
        UTL_rpt_err(SRC, __LINE__, 0, "registry record put back from the journal");
      f_close(h);
      f_sync_all();
    } else {
      f_close(h);
    }
  }
  tsk_smphr_give_for_task(TSK_REG_LRG_TAG_SMPHR, held);
}

// Forgets the journal's entry when it belongs to the store (its file is being rebuilt).
static void jrnl_drop(const reg_intf_store_row* row) {
  if (!has_jrnl(row)) return;
  int32_t h = f_open(JRNL_PATH, STORE_RW);
  if (h < 0) return;
  uint8_t hdr[JRNL_HDR];
  if (f_read_at(h, hdr, JRNL_HDR, 0) == static_cast<int32_t>(JRNL_HDR) && utl_get_le32(hdr + 8) == row->store_idx)
    f_truncate(h, 0);
  f_close(h);
}

// ---- cross-fill entries ----

static uint32_t xfil_class(uint8_t flags) {
  if (!(flags & REG_TAG_XFIL)) return 0;
  if (flags & REG_TAG_LVL_8) return 8;
  if (flags & REG_TAG_LVL_4) return 4;
  if (flags & REG_TAG_LVL_2) return 2;
  return 0;
}

static reg_xfil_tag_info* entry_of(const reg_intf_store_row* row, uint32_t idx) {
  uint16_t e = g_xfil_idx[row->first_idx + idx];
  return e == NO_ENTRY ? nullptr : &g_xfil[e];
}

// An entry as a record header gives it.
static reg_xfil_tag_info entry_from_hdr(const uint8_t* hdr, uint32_t size) {
  reg_xfil_tag_info e{};
  uint32_t sw = utl_get_le32(hdr + 4);
  e.valid = sw < NOT_SET && (sw & SIZE_MASK) == size ? 1 : 0;
  e.tag = static_cast<uint16_t>(utl_get_le32(hdr + 8));
  e.crc = utl_get_le32(hdr);
  e.write_cnt = utl_get_le16(hdr + 12);
  e.size = static_cast<uint16_t>(sw & SIZE_MASK);
  return e;
}

// ---- the data-lost alert ----

extern "C" void reg_data_lost(void) {
  if (!g_dl_enabled) {
    g_dl_noted = true;
    return;
  }
  if (g_dl_raised) return;
  g_dl_raised = true;
  ++g_dl_raise_cnt;
  SYS_alrt_hdr_type hdr;
  if (SYS_pvg_alrt_get_hdr(&hdr, SYS_ALRT_DATA_LOST)) SYS_pvg_alrt_set(&hdr);
}

extern "C" uint32_t reg_data_lost_cnt(void) { return g_dl_raise_cnt; }

// ---- messages ----

// The senders ignore the result: a task that cannot take the message misses it.
static void send_tag_msg(uint32_t to, uint16_t code, uint32_t tag, uint32_t size, int32_t wait) {
  (void)reg_send_tag_msg(to, code, tag, size, wait);
}

// The cross-fill message goes to the I/O process of the tag's highest write level.
static void send_xfil(uint32_t tag, uint8_t flags, uint32_t size) {
  uint32_t to = flags & REG_TAG_LVL_8 ? TSK_IOP_D : flags & REG_TAG_LVL_4 ? TSK_IOP_C : flags & REG_TAG_LVL_2 ? TSK_IOP_B : 0;
  if (to) send_tag_msg(to, MSG_XFIL, tag, size, XFIL_WAIT_MS);
}

// ---- reading ----

// Fetches 16 + size bytes of a record from the file or the RAM image into rec; a short read
// of the file marks the data as lost.
static int32_t fetch_rec(const reg_intf_store_row* row, uint32_t idx, const store_io& io, uint8_t* rec, uint32_t size,
                         bool* lost) {
  uint32_t pos = rec_pos(row, idx);
  uint32_t n = REC_HDR + size;
  if (io.open()) {
    int32_t got = io_read_at(io, rec, n, pos);
    if (got == static_cast<int32_t>(n)) return ERR_OK;
    *lost = true;
    return got < 0 ? got : ERR_NOT_COMPLETE;
  }
  if (!img_take(row->image)) return ERR_BUSY;
  memcpy(rec, row->image->buf + pos, n);
  img_give(row->image);
  return ERR_OK;
}

// Checks a fetched record: 0 (or the range check's answer) when valid, -24 not set, -14 damaged
// (the data is then marked as lost).
static int32_t check_rec(const reg_intf_store_row* row, uint32_t idx, uint32_t tag, uint8_t* rec, uint32_t size,
                         void* hdr_out, bool* lost) {
  const reg_tag_desc* d = desc_of(row, idx);
  uint32_t sw = utl_get_le32(rec + 4);
  if (sw >= NOT_SET) return ERR_NOENT;
  bool size_ok = (sw & SIZE_MASK) == d->size;
  if (size_ok && utl_get_le32(rec) == reg_crc(rec + REC_HDR, size)) {
    int32_t r = row->vld_hook && (d->flags & REG_TAG_RANGE) ? row->vld_hook(tag, idx, rec + REC_HDR, 0) : ERR_OK;
    if (hdr_out && mem_copy_to_user(hdr_out, rec, REC_HDR) != 0) r = ERR_FAULT;
    return r;
  }
  if (size_ok) UTL_rpt_err(SRC, LINE_BAD_CRC, 0, d->name);
  *lost = true;
  return ERR_INTEGRITY;
}

// Reads and checks one record into the caller's buffer, from the file when one is open, else
// from the RAM image.
static int32_t read_checked(const reg_intf_store_row* row, uint32_t idx, uint32_t tag, const store_io& io, void* buf,
                            uint32_t size, void* hdr_out) {
  uint8_t local[REC_HDR + LOCAL_MAX];
  bool lrg = size > LOCAL_MAX;
  bool held = false;
  if (lrg && !tsk_smphr_take_for_task(TSK_REG_LRG_TAG_SMPHR, LRG_WAIT_MS, &held)) return ERR_BUSY;
  uint8_t* rec = lrg ? g_lrg_buf : local;
  bool lost = false;
  int32_t r = fetch_rec(row, idx, io, rec, size, &lost);
  if (r == ERR_OK && mem_copy_to_user(buf, rec + REC_HDR, size) != 0) r = ERR_FAULT;
  if (r == ERR_OK) r = check_rec(row, idx, tag, rec, size, hdr_out, &lost);
  tsk_smphr_give_for_task(TSK_REG_LRG_TAG_SMPHR, held);
  // Raised once the large-tag buffer is free again: the alert database stores itself in a
  // large tag.
  if (lost) reg_data_lost();
  return r;
}
static int32_t read_checked(const reg_intf_store_row* row, uint32_t idx, uint32_t tag, int32_t h, void* buf,
                            uint32_t size, void* hdr_out) {
  return read_checked(row, idx, tag, store_io{nullptr, h}, buf, size, hdr_out);
}

// Delivers a tag's default after a failed read: from the store's defaults block (answer 0), or
// set by the tag's range check (answer -46); written back when the store has defaults or the
// caller asked for it.
static int32_t deliver_dflt(const reg_intf_store_row* row, uint32_t idx, uint32_t tag, void* buf, uint32_t size) {
  const reg_tag_desc* d = desc_of(row, idx);
  if (!(*row->state & 0x1) && row->dflt_hook) row->dflt_hook(row->store_idx);
  *row->state |= 0x1;
  int32_t r;
  if (row->dflts) {
    r = mem_copy_to_user(buf, row->dflts + d->data_ofs, size) == 0 ? ERR_OK : ERR_FAULT;
  } else {
    bool held = false;
    if (!tsk_smphr_take_for_task(TSK_REG_LRG_TAG_SMPHR, LRG_WAIT_MS, &held)) return ERR_BUSY;
    memset(g_lrg_buf, 0, size);
    if (reg_tag_validate(tag & 0xFFFF, idx, g_lrg_buf, 2) != ERR_USING_DEFAULTS)
      r = ERR_INVAL;
    else
      r = mem_copy_to_user(buf, g_lrg_buf, size) == 0 ? ERR_USING_DEFAULTS : ERR_FAULT;
    tsk_smphr_give_for_task(TSK_REG_LRG_TAG_SMPHR, held);
    if (r == ERR_INVAL) return r;
  }
  if (r != ERR_FAULT && (row->dflts || (tag & REG_OPT_WRITE_DFLT))) reg_write(tag, buf, size, nullptr);
  return r;
}

extern "C" int32_t reg_read(uint32_t tag, void* buf, uint32_t size, void* hdr) {
  const reg_intf_store_row* row;
  uint32_t idx;
  if (locate(tag, &row, &idx) != ERR_OK) return ERR_INVAL;
  store_io io = NO_FILE;
  if (!row->image) {
    int32_t e = io_open(row, FIL_O_READ, &io);
    if (e < 0) return e;
  }
  const reg_tag_desc* d = desc_of(row, idx);
  uint32_t id = tag & 0xFFFF;
  int32_t r = size == d->size ? read_checked(row, idx, id, io, buf, size, hdr) : ERR_INVAL;
  // A default stands in for a stored value that is missing or bad, never for a caller's
  // buffer that cannot be written: that would overwrite a sound record and answer success.
  if (r != ERR_OK && r != ERR_FAULT && d->size == size &&
      (row->dflts || ((d->flags & REG_TAG_RANGE) && (tag & REG_OPT_ACCEPT_DFLT))))
    r = deliver_dflt(row, idx, tag, buf, size);
  io_close(io);
  return r;
}

// ---- writing ----

// The caller's privilege class must hold one of the tag's write levels, unless the tag is also
// writable in the system mode that is set.
static bool write_permitted(const reg_tag_desc* d) {
  if (((d->flags >> 1) & 0xF) & TSK_pvg_get_crit()) return true;
  if (!(d->flags & (REG_TAG_CNFG_MODE | REG_TAG_TEST_MODE))) return false;
  uint8_t mode = sys_var_mode();
  return ((d->flags & REG_TAG_CNFG_MODE) && mode == SYS_CONFIG) || ((d->flags & REG_TAG_TEST_MODE) && mode == SYS_TEST);
}

// Builds and writes one record; the store file is open for reading and writing. Part of
// reg_write, its one caller: a call with seven arguments was a tenth of a small write.
static inline __attribute__((always_inline)) int32_t write_rec(const reg_intf_store_row* row, uint32_t idx,
                                                                uint32_t tag, const store_io& io, const void* data,
                                                                uint32_t size, const uint16_t* write_cnt) {
  const reg_tag_desc* d = desc_of(row, idx);
  uint32_t pos = rec_pos(row, idx);
  uint16_t cnt = 0;
  if (write_cnt) {
    if (mem_get_u16_in(&cnt, write_cnt) != 0) return ERR_FAULT;
  } else if (d->flags & REG_TAG_XFIL) {
    uint8_t b[2];
    if (io_read_at(io, b, 2, pos + 12) == 2) cnt = static_cast<uint16_t>(utl_get_le16(b) + 1);
  }
  // A journalled write holds semaphore 94 throughout: one journal serves many stores.
  uint8_t local[JRNL_HDR + REC_HDR + LOCAL_MAX];
  bool jrnl = jrnl_wanted(row, io);
  bool shared = size > LOCAL_MAX || jrnl;
  bool held = false;
  if (shared && !tsk_smphr_take_for_task(TSK_REG_LRG_TAG_SMPHR, LRG_WAIT_MS, &held)) return ERR_BUSY;
  uint8_t* entry = shared ? g_lrg_buf : local;
  uint8_t* rec = entry + JRNL_HDR;
  int32_t r = mem_copy_in(rec + REC_HDR, data, size) == 0 ? ERR_OK : ERR_FAULT;
  if (r == ERR_OK && row->vld_hook && (d->flags & REG_TAG_RANGE)) r = row->vld_hook(tag, idx, rec + REC_HDR, 0);
  if (r == ERR_OK) {
    uint32_t crc = reg_crc(rec + REC_HDR, size);
    utl_put_le32(rec, crc);
    utl_put_le32(rec + 4, size);
    utl_put_le32(rec + 8, tag);
    utl_put_le16(rec + 12, cnt);
    utl_put_le16(rec + 14, 0);
    fil_file* jf = jrnl ? jrnl_file() : nullptr;
    if (jf) {
      // The record it replaces goes with it (zeros where the file cannot give it).
      uint8_t* was = rec + REC_HDR + size;
      if (io_read_at(io, was, REC_HDR + size, pos) != static_cast<int32_t>(REC_HDR + size)) memset(was, 0, REC_HDR + size);
      jrnl_put_hdr(entry, row->store_idx, pos, REC_HDR + size);
      if (!jrnl_write(jf, entry, REC_HDR + size)) r = ERR_NOT_COMPLETE;
    }
    int32_t put = r == ERR_OK ? io_write_at(io, rec, REC_HDR + size, pos) : r;
    // On its device before the journal takes the next record.
    if (put == static_cast<int32_t>(REC_HDR + size) && jf && io_sync(io) != ERR_OK) put = ERR_NOT_COMPLETE;
    if (put == static_cast<int32_t>(REC_HDR + size)) {
      if (jf) jrnl_clear(jf);
      if (reg_xfil_tag_info* e = entry_of(row, idx))
        *e = {1, static_cast<uint16_t>(tag), crc, cnt, static_cast<uint16_t>(size)};
      if (row->image && img_take(row->image)) {
        mem_move(row->image->buf + pos, rec, REC_HDR + size);
        img_give(row->image);
      }
    } else {
      r = put < 0 ? put : ERR_NOT_COMPLETE;
    }
  }
  if (held) tsk_smphr_give_for_task(TSK_REG_LRG_TAG_SMPHR, true);
  return r;
}

extern "C" int32_t reg_write(uint32_t tag, const void* data, uint32_t size, const uint16_t* write_cnt) {
  const reg_intf_store_row* row;
  uint32_t idx;
  if (locate(tag, &row, &idx) != ERR_OK) return ERR_INVAL;
  const reg_tag_desc* d = desc_of(row, idx);
  if (size != d->size || !write_permitted(d)) return ERR_INVAL;
  store_io io;
  int32_t e = io_open(row, STORE_RW, &io);
  if (e < 0) return e;
  uint32_t id = tag & 0xFFFF;
  int32_t r = write_rec(row, idx, id, io, data, size, write_cnt);
  if (r == ERR_OK) {
    if (!(tag & REG_OPT_NO_XFIL)) {
      if (d->flags & REG_TAG_XFIL) send_xfil(id, d->flags, size);
    } else if (d->updt_hook) {
      d->updt_hook(id, size);
    }
  }
  io_close(io);
  return r;
}

// ---- tag information ----

extern "C" int32_t reg_get_tag_info(uint32_t tag, char* name) {
  const reg_intf_store_row* row;
  uint32_t idx;
  if (locate(tag, &row, &idx) != ERR_OK) return ERR_INVAL;
  const reg_tag_desc* d = desc_of(row, idx);
  if (name && mem_copy_to_user(name, d->name, static_cast<uint32_t>(strlen(d->name) + 1)) != 0) return ERR_FAULT;
  return d->size;
}

extern "C" int32_t reg_get_tag_hdr(reg_xfil_tag_info* out, uint32_t first, uint32_t last) {
  const reg_intf_store_row *r1, *r2;
  uint32_t i1, i2;
  if (locate(first, &r1, &i1) != ERR_OK || locate(last, &r2, &i2) != ERR_OK) return ERR_INVAL;
  if (r1 != r2 || i1 > i2 || (i1 != i2 && !is_array(r1))) return ERR_INVAL;
  if (!g_xfil_built || reg_state != REG_STATE_READY) return ERR_DONT_EXISTS;
  for (uint32_t i = i1; i <= i2; ++i)
    if (!entry_of(r1, i)) return ERR_DONT_EXISTS;
  for (uint32_t i = i1; i <= i2; ++i)
    if (mem_copy_to_user(out + (i - i1), entry_of(r1, i), sizeof *out) != 0) return ERR_FAULT;
  return static_cast<int32_t>(i2 - i1 + 1);
}

extern "C" int32_t reg_get_xfil_tag_data(reg_xfil_tag_info* out, uint32_t max) {
  uint32_t cls = TSK_pvg_get_crit();
  uint32_t seg = cls == 2 ? 0 : cls == 4 ? 1 : 2;
  uint32_t n = g_xfil_cnt[seg] < max ? g_xfil_cnt[seg] : max;
  if (n && mem_copy_to_user(out, &g_xfil[XFIL_BASE[seg]], n * static_cast<uint32_t>(sizeof *out)) != 0)
    return ERR_FAULT;
  return static_cast<int32_t>(n);
}

// ---- cross-fill requests ----

extern "C" int32_t reg_xfil_tags(uint32_t first, int32_t count) {
  if (count < 0 || count > static_cast<int32_t>(XFIL_MAX_TAGS)) return ERR_INVAL;
  const reg_intf_store_row* row;
  uint32_t idx;
  if (locate(first, &row, &idx) != ERR_OK) return ERR_INVAL;
  bool held = false;
  if (!tsk_smphr_take_for_task(TSK_REG_XFIL_SMPHR, LRG_WAIT_MS, &held)) return ERR_BUSY;
  int32_t r = ERR_OK;
  uint32_t id = first & 0xFFFF;
  for (int32_t k = 0; k < count; ++k, ++id) {
    if (id > row->last_tag) {
      r = ERR_INVAL;
      break;
    }
    const reg_tag_desc* d = desc_of(row, id - row->first_tag);
    if (!(d->flags & REG_TAG_XFIL) || d->size > XFIL_SCRATCH) continue;
    int32_t e = reg_read(id, g_xfil_scratch, d->size, nullptr);
    if (e != ERR_OK)
      r = e;
    else
      send_xfil(id, d->flags, d->size);
  }
  tsk_smphr_give_for_task(TSK_REG_XFIL_SMPHR, held);
  return r;
}

// ---- change notification ----

enum : uint8_t {
  N_SEND,            // a message to the task
  N_SEND_THEN_14,    // to the task, then to task 14
  N_BKUP_THEN_SEND,  // the backup copy first (when backups are enabled), then to the task
  N_BKLT,            // the display backlight's cross-fill configuration
  N_EVNT,            // an event to the task
};

struct notify_row {
  uint16_t lo;
  uint16_t hi;
  uint8_t act;
  uint8_t tsk;
};

static const notify_row NOTIFY_TBL[] = {
    {2015, 2015, N_SEND_THEN_14, 26}, {2101, 2101, N_SEND_THEN_14, 26},
    {2016, 2016, N_SEND, 35},         {3022, 3023, N_SEND, 35},
    {9004, 9005, N_SEND, 35},         {2018, 2018, N_SEND, 14},
    {9000, 9001, N_SEND, 14},         {9125, 9125, N_SEND, 14},
    {2048, 2048, N_SEND, 30},         {2050, 2051, N_SEND, 30},
    {2058, 2059, N_SEND, 30},         {2104, 2105, N_SEND, 30},
    {2116, 2116, N_SEND, 30},         {3013, 3021, N_SEND, 38},
    {3026, 3026, N_SEND, 38},         {3061, 3062, N_SEND, 6},
    {3064, 3064, N_SEND, 6},          {3066, 3067, N_SEND, 6},
    {3071, 3072, N_SEND, 6},          {3074, 3123, N_SEND, 6},
    {3142, 3144, N_SEND, 6},          {3150, 3150, N_SEND, 6},
    {3152, 3155, N_SEND, 6},          {3175, 3175, N_SEND, 6},
    {3177, 3177, N_SEND, 6},          {3183, 3184, N_SEND, 6},
    {3188, 3188, N_SEND, 6},          {6005, 6008, N_SEND, 26},
    {6095, 6097, N_SEND, 26},         {6105, 6106, N_SEND, 26},
    {6118, 6119, N_SEND, 26},         {6280, 6281, N_SEND, 26},
    {6093, 6094, N_BKUP_THEN_SEND, 26}, {6111, 6113, N_BKLT, 0},
    {9009, 9011, N_BKLT, 0},          {9076, 9077, N_SEND, 39},
    {9078, 9078, N_EVNT, 9},          {10012, 10015, N_SEND, 1},
    {16000, 16999, N_SEND, 45},
};

static const uint32_t NOTIFY_EVNT_BITS = 0x40000;

static bool bkup_enabled() {
  uint8_t v = 0;
  SYS_pvg_var_ctrl(SYS_VAR_BKUP_ENBL, &v);
  return v != 0;
}

// The tag is copied to its backup (tag + 2000) on the configuration module.
static void copy_to_bkup(uint32_t tag) {
  uint8_t buf[LOCAL_MAX];
  int32_t size = reg_get_tag_info(tag, nullptr);
  if (size <= 0 || size > static_cast<int32_t>(LOCAL_MAX)) return;
  if (reg_read(tag, buf, static_cast<uint32_t>(size), nullptr) == ERR_OK)
    reg_write(tag + 2000, buf, static_cast<uint32_t>(size), nullptr);
}

extern "C" void reg_notify_reg_tag_updt(uint32_t tag, uint32_t size) {
  uint32_t id = tag & 0xFFFF;
  for (const notify_row& n : NOTIFY_TBL) {
    if (id < n.lo || id > n.hi) continue;
    switch (n.act) {
      case N_SEND:
        send_tag_msg(n.tsk, MSG_TAG_UPDT, id, size, NOTIFY_WAIT_MS);
        break;
      case N_SEND_THEN_14:
        send_tag_msg(n.tsk, MSG_TAG_UPDT, id, size, NOTIFY_WAIT_MS);
        send_tag_msg(TSK_UNDEFINED, MSG_TAG_UPDT, id, size, NOTIFY_WAIT_MS);
        break;
      case N_BKUP_THEN_SEND:
        if (bkup_enabled()) copy_to_bkup(id);
        send_tag_msg(n.tsk, MSG_TAG_UPDT, id, size, NOTIFY_WAIT_MS);
        break;
      case N_BKLT:
        HWM_pvg_dspl_bklt_set_xfill_cnfg(id);
        break;
      case N_EVNT:
        TSK_pvg_send_evnt(n.tsk, NOTIFY_EVNT_BITS);
        break;
    }
    return;
  }
}

extern "C" uint8_t REG_set_reg_state(uint8_t state) {
  reg_state = state;
  return state;
}

// ---- merging an older store file ----

extern "C" int32_t REG_pvg_merge(uint32_t store, const char* path) {
  if (store >= REG_STORE_CNT) return ERR_INVAL;
  const reg_intf_store_row* row = &reg_intf_store_tbl[store];
  int32_t h = f_open(path, FIL_O_READ);
  if (h < 0) return h;
  uint8_t fh[FILE_HDR];
  int32_t r = ERR_OK;
  if (f_read_at(h, fh, FILE_HDR, 0) != static_cast<int32_t>(FILE_HDR) || utl_get_le16(fh + 4) != row->hdr[2]) r = ERR_INVAL;
  uint32_t n = r == ERR_OK ? utl_get_le16(fh) : 0;
  if (n > tag_cnt(row)) n = tag_cnt(row);
  int32_t copied = 0;
  uint8_t data[REG_TAG_MAX_SIZE];   // merges run at start-up, on the integrity task's stack
  for (uint32_t i = 0; i < n && r == ERR_OK; ++i) {
    uint32_t tag = row->first_tag + i;
    const reg_tag_desc* d = desc_of(row, i);
    uint8_t old[REC_HDR];
    if (f_read_at(h, old, REC_HDR, rec_pos(row, i)) != static_cast<int32_t>(REC_HDR) || utl_get_le32(old + 8) != tag ||
        (utl_get_le32(old + 4) & SIZE_MASK) != d->size) {
      r = ERR_INVAL;
      break;
    }
    if (utl_get_le32(old + 4) >= NOT_SET) continue;
    // A valid record keeps its data and its write count.
    uint16_t cnt = utl_get_le16(old + 12);
    if (read_checked(row, i, tag, h, data, d->size, nullptr) == ERR_OK && reg_write(tag, data, d->size, &cnt) == ERR_OK)
      ++copied;
  }
  f_close(h);
  return r == ERR_OK ? copied : r;
}

// ---- formatting and migration ----

extern "C" int32_t reg_fmt_store(uint32_t store) {
  if (store >= REG_STORE_CNT) return ERR_INVAL;
  const reg_intf_store_row* row = &reg_intf_store_tbl[store];
  bool device = (row->flags & REG_STORE_DEVICE) != 0;
  int32_t h = store_open(row, STORE_RW, !device);
  if (h < 0) return h;
  jrnl_drop(row);
  int32_t r = ERR_OK;
  uint32_t cnt = tag_cnt(row);
  if (row->dflts && (*row->state & 0x1)) {
    for (uint32_t i = 0; i < cnt; ++i) {
      const reg_tag_desc* d = desc_of(row, i);
      reg_write(row->first_tag + i, row->dflts + d->data_ofs, d->size, nullptr);
    }
    uint32_t end = rec_pos(row, cnt - 1) + REC_HDR + desc_of(row, cnt - 1)->size;
    if (end < row->file_size) r = f_zero(h, end, row->file_size - end);
  } else {
    if (row->dflts) *row->state |= 0x2;
    r = f_zero(h, 0, row->file_size);
    for (uint32_t i = 0; i < cnt && r == ERR_OK; ++i) {
      uint8_t hdr[REC_HDR] = {};
      utl_put_le32(hdr + 4, desc_of(row, i)->size | FMT_MARK);
      utl_put_le32(hdr + 8, row->first_tag + i);
      if (f_write_at(h, hdr, REC_HDR, rec_pos(row, i)) != static_cast<int32_t>(REC_HDR)) r = ERR_NOT_COMPLETE;
    }
  }
  uint8_t fh[FILE_HDR];
  utl_put_le16(fh, row->hdr[0]);
  utl_put_le16(fh + 2, row->hdr[1]);
  utl_put_le16(fh + 4, row->hdr[2]);
  if (r == ERR_OK && f_write_at(h, fh, FILE_HDR, 0) != static_cast<int32_t>(FILE_HDR)) r = ERR_NOT_COMPLETE;
  if (r == ERR_OK && !device) r = f_truncate(h, row->file_size);
  f_close(h);
  if (g_kept[store].f) kept_open(store);
  if (row->fmt_hook) row->fmt_hook(store);
  if (!(row->flags & REG_STORE_IN_RAM)) reg_data_lost();
  return r;
}

static void tmp_path(const reg_intf_store_row* row, char* out, size_t cap) { snprintf(out, cap, "%s.tmp", row->path); }

// The size of a file, or an error.
static int32_t f_path_size(const char* path) {
  int32_t h = f_open(path, FIL_O_READ);
  if (h < 0) return h;
  int32_t n = f_size(h);
  f_close(h);
  return n;
}

// Copies the store to its ".tmp" file, rebuilds it and merges the old records back. The store
// is rebuilt only when the whole copy is on the file: a copy that fails leaves the store as it
// was (and no ".tmp" file), and the error is the result.
static int32_t reg_migrate_store(uint32_t store) {
  const reg_intf_store_row* row = &reg_intf_store_tbl[store];
  char tmp[FIL_PATH_MAX];
  tmp_path(row, tmp, sizeof tmp);
  int32_t r = f_copy(row->path, tmp);
  if (r == ERR_OK) {
    int32_t want = f_path_size(row->path), got = f_path_size(tmp);
    if (want < 0 || got != want) r = want < 0 ? want : ERR_NOT_COMPLETE;
  }
  if (r != ERR_OK) {
    f_delete(tmp);
    UTL_rpt_err(SRC, __LINE__, 0, "registry store not migrated: its copy failed");
    return r;
  }
  reg_fmt_store(store);
  REG_pvg_merge(store, tmp);
  if (!(*row->state & 0x2)) f_delete(tmp);
  return ERR_OK;
}

// ---- loading a store ----

static void pin_release(uint32_t store) {
  if (!g_pin[store]) return;
  krnl_mode km;
  fil_dput(g_pin[store]);
  g_pin[store] = nullptr;
}

static void pin_take(uint32_t store, const char* path) {
  krnl_mode km;
  fil_nameidata nd{};
  if (fil_path_lookup(path, FIL_LOOKUP_FOLLOW, &nd) != ERR_OK) return;
  g_pin[store] = fil_dget(nd.dentry);
  fil_path_release(&nd);
}

// Loads the RAM image from the open file; records that cannot be read stay zero, marked not set.
static void load_image(const reg_intf_store_row* row, int32_t h) {
  uint8_t* img = row->image->buf;
  memset(img, 0, row->file_size);
  if (f_read_at(h, img, row->file_size, 0) == static_cast<int32_t>(row->file_size)) return;
  memset(img, 0, row->file_size);
  for (uint32_t i = 0; i < tag_cnt(row); ++i) {
    uint32_t pos = rec_pos(row, i);
    uint32_t n = REC_HDR + desc_of(row, i)->size;
    if (f_read_at(h, img + pos, n, pos) != static_cast<int32_t>(n)) {
      memset(img + pos, 0, n);
      utl_put_le32(img + pos + 4, FMT_MARK);
    }
  }
}

extern "C" int32_t REG_init_reg(uint32_t store) {
  if (store >= REG_STORE_CNT) return ERR_INVAL;
  const reg_intf_store_row* row = &reg_intf_store_tbl[store];
  pin_release(store);
  kept_close(store);
  jrnl_replay(row);
  bool device = (row->flags & REG_STORE_DEVICE) != 0;
  int32_t h = store_open(row, row->open_mode, false);
  if (h >= 0) {
    uint8_t fh[FILE_HDR];
    if (f_read_at(h, fh, FILE_HDR, 0) == static_cast<int32_t>(FILE_HDR) && !hdr_matches(row, fh)) {
      if (utl_get_le16(fh + 4) != row->hdr[2]) {
        reg_fmt_store(store);
      } else {
        int32_t r = reg_migrate_store(store);
        if (r != ERR_OK) {
          f_close(h);
          return r;
        }
      }
    }
    if (!device && f_size(h) != static_cast<int32_t>(row->file_size)) reg_fmt_store(store);
    f_close(h);
  } else if (h == ERR_NOENT) {
    reg_fmt_store(store);
  } else {
    return h;
  }
  h = store_open(row, FIL_O_READ, false);
  if (h < 0) return h;
  pin_take(store, row->path);
  if (row->image && img_take(row->image)) {
    load_image(row, h);
    if (g_xfil_building) {
      for (uint32_t i = 0; i < tag_cnt(row); ++i)
        if (reg_xfil_tag_info* e = entry_of(row, i))
          *e = entry_from_hdr(row->image->buf + rec_pos(row, i), desc_of(row, i)->size);
    }
    img_give(row->image);
  }
  f_close(h);
  kept_open(store);
  return ERR_OK;
}

// ---- start-up ----

// Appends the entries of one class, store by store and tag by tag, up to the table's limit.
static void build_xfil_class(uint32_t seg) {
  uint32_t cls = XFIL_CLASSES[seg];
  for (uint32_t s = 0; s < REG_STORE_CNT; ++s) {
    const reg_intf_store_row* row = &reg_intf_store_tbl[s];
    int32_t h = -1;
    bool opened = false;
    for (uint32_t i = 0; i < tag_cnt(row); ++i) {
      const reg_tag_desc* d = desc_of(row, i);
      if (xfil_class(d->flags) != cls) continue;
      if (g_xfil_cnt[seg] >= XFIL_MAX[seg]) return;
      uint8_t hdr[REC_HDR] = {};
      uint32_t pos = rec_pos(row, i);
      bool got = false;
      if (row->image) {
        if (img_take(row->image)) {
          memcpy(hdr, row->image->buf + pos, REC_HDR);
          img_give(row->image);
          got = true;
        }
      } else {
        if (!opened) {
          h = store_open(row, FIL_O_READ, false);
          opened = true;
        }
        got = h >= 0 && f_read_at(h, hdr, REC_HDR, pos) == static_cast<int32_t>(REC_HDR);
      }
      uint16_t e = static_cast<uint16_t>(XFIL_BASE[seg] + g_xfil_cnt[seg]++);
      g_xfil[e] = got ? entry_from_hdr(hdr, d->size) : reg_xfil_tag_info{};
      g_xfil_idx[row->first_idx + i] = e;
    }
    if (h >= 0) f_close(h);
  }
}

extern "C" void reg_init_all(void) {
  reg_state = REG_STATE_INIT;
  g_dl_enabled = g_dl_noted = g_dl_raised = false;
  memset(g_pin, 0, sizeof g_pin);
  for (uint32_t s = 0; s < REG_STORE_CNT; ++s) kept_close(s);
  memset(g_xfil_idx, 0xFF, sizeof g_xfil_idx);
  g_xfil_built = false;
  g_xfil_building = false;
  for (uint32_t s = 0; s < REG_STORE_CNT; ++s) {
    const reg_intf_store_row* row = &reg_intf_store_tbl[s];
    *row->state = 0;   // no default used, no format deferred yet in this start
    if (row->image) {
      tsk_sem_init_obj(row->image->smphr, -1, "reg cache smphr");
      memset(row->image->buf, 0, row->file_size);
    }
    uint32_t descs = is_array(row) ? 1 : tag_cnt(row);
    for (uint32_t i = 0; i < descs; ++i)
      if (row->desc[i].size > REG_TAG_MAX_SIZE) UTL_rpt_err(SRC, LINE_TAG_TOO_BIG, 0, row->desc[i].name);
    REG_init_reg(s);
  }
  memset(g_xfil_idx, 0xFF, sizeof g_xfil_idx);
  memset(g_xfil, 0, sizeof g_xfil);
  for (uint32_t seg = 0; seg < 4; ++seg) {
    g_xfil_cnt[seg] = 0;
    build_xfil_class(seg);
    if (g_xfil_cnt[seg] == 0) UTL_rpt_err(SRC, LINE_NO_XFIL_TAGS, UTL_RPT_FATAL, "no cross-fill tags");
  }
  g_xfil_built = true;
  g_xfil_building = true;
  reg_state = REG_STATE_READY;
  sys_prof_restore();
  g_xfil_building = false;
  f_sync_all();
}

extern "C" void reg_finish_deferred_fmt(void) {
  g_dl_enabled = true;
  for (uint32_t s = 0; s < REG_STORE_CNT; ++s) {
    const reg_intf_store_row* row = &reg_intf_store_tbl[s];
    if (!row->dflts || !(*row->state & 0x2)) continue;
    if (row->dflt_hook) row->dflt_hook(s);
    *row->state = static_cast<uint8_t>((*row->state | 0x1) & ~0x2);
    reg_fmt_store(s);
    char tmp[FIL_PATH_MAX];
    tmp_path(row, tmp, sizeof tmp);
    REG_pvg_merge(s, tmp);
    f_delete(tmp);
  }
  if (g_dl_noted && !g_dl_raised) reg_data_lost();
}

// ---- self-test entries: the gated calls refuse while the registry is not ready ----

template <typename F>
static int32_t npu_test(F call) {
  REG_set_reg_state(REG_STATE_NONE);
  int32_t r = call();
  REG_set_reg_state(REG_STATE_READY);
  call();
  return r;
}

extern "C" int32_t REG_test_npu_get_tag_hdr(void) {
  return npu_test([] { return REG_get_tag_hdr(nullptr, 0, 0); });
}
extern "C" int32_t REG_test_npu_get_tag_info(void) {
  return npu_test([] { return REG_get_tag_info(0, nullptr); });
}
extern "C" int32_t REG_test_npu_get_xfil_tag_data(void) {
  return npu_test([] { return REG_get_xfil_tag_data(nullptr, 0); });
}
extern "C" int32_t REG_test_npu_read(void) {
  return npu_test([] { return REG_read(0, nullptr, 0); });
}
extern "C" int32_t REG_test_npu_read_w_version(void) {
  return npu_test([] { return reg_read(0, nullptr, 0, nullptr); });
}
extern "C" int32_t REG_test_npu_write(void) {
  return npu_test([] { return REG_write(0, nullptr, 0); });
}
extern "C" int32_t REG_test_npu_write_no_xfil(void) {
  return npu_test([] { return REG_write_no_xfil(0, nullptr, 0, nullptr); });
}
extern "C" int32_t REG_test_npu_xfil_tags(void) {
  return npu_test([] { return REG_xfil_tags(0, 0); });
}
