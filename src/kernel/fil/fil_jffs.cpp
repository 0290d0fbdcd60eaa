// The flash file system's format and page layer: the error-correcting code and the CRC of tags,
// nodes and pages, reading and checking tags, writing pages and marking them obsolete, block
// states, page allocation, erasing with verification and bad-block retirement, the mount scan
// that rebuilds the volume from the chip, and the two bad-block tables kept as files.
#include <bit>
#include <cstdint>
#include <cstring>

#include "fil_jffs.h"
#include "fil_krnl.h"
#include "tsk_krnl.h"
#include "utl_crc.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_jffs";

namespace {

enum : uint32_t { VERIFY_GROUP = 8, TRIES = 3, NO_BLOCK = 0xFFFF, NO_PAGE = 255 };

const char* const BBT_FILES[2] = {"/mnt/sys_nand0/bad_blks0.dat", "/mnt/sys_nand0/bad_blks1.dat"};

uint8_t g_class[256];
bool g_class_ready;
fil_jffs_vol* g_volume;
// Reads of erase verification; apart from the volume's scratch page, which a fill may be
// writing from while an allocation erases a block.
alignas(4) uint8_t g_verify[JFFS_SCRATCH];

uint32_t parity(uint32_t v) { return static_cast<uint32_t>(__builtin_popcount(v)) & 1u; }

// A word loaded from memory, as the little-endian number its bytes make.
uint64_t le64(uint64_t w) {
  if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(w);
  return w;
}

void build_classes() {
  for (uint32_t v = 0; v < 256; ++v)
    g_class[v] = static_cast<uint8_t>(parity(v) | parity(v & 0xAA) << 1 | parity(v & 0xCC) << 2 | parity(v & 0xF0) << 3);
  g_class_ready = true;
}

uint32_t page_bytes(const fil_jffs_vol* v) { return 1u << v->page_shift; }
uint32_t block_of(const fil_jffs_vol* v, uint32_t page) { return page >> v->blk_shift; }

void refresh_drop_block(fil_jffs_vol* v, uint32_t block) {
  for (uint32_t& p : v->refresh)
    if (p != JFFS_UNSET && block_of(v, p) == block) p = JFFS_UNSET;
}

bool all_ones(const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; i += 4) {
    uint32_t w;
    memcpy(&w, p + i, 4);
    if (w != 0xFFFFFFFFu) return false;
  }
  return true;
}

bool all_zero(const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

int32_t xfer(fil_jffs_vol* v, bool write, uint32_t mode, uint32_t page, uint32_t len, void* data, void* spare) {
  hwm_flash_xfer x{mode, page << v->page_shift, len, static_cast<uint8_t*>(data), static_cast<uint8_t*>(spare)};
  return write ? v->flash->write_oob(v->flash, &x) : v->flash->read_oob(v->flash, &x);
}

// A bad-block mark: magic 0xA1 with type 0 (the mark leaves the inode number erased), or a tag
// that is all zero. An obsolete tag has type & 0x7FFF and inode number 0; its type reads 0 when
// the chip flipped a low bit of a name or attribute node's type as the tag was written (the tag's
// ECC no longer covers it once the obsolete mark is programmed), and it must not condemn the
// block's valid pages.
bool tag_is_bad_mark(const fil_jffs_tag& t) {
  if (all_zero(reinterpret_cast<const uint8_t*>(&t), JFFS_TAG)) return true;
  return t.magic == JFFS_MAGIC && t.type == 0 && t.ino != 0;
}

// The first four tags of a block: a read failure or a bad-block mark makes it bad.
bool block_marked_bad(fil_jffs_vol* v, uint32_t block, fil_jffs_tag* tags) {
  if (fil_jffs_read_tags(v, block << v->blk_shift, tags, 4 * JFFS_TAG) != ERR_OK) return true;
  for (uint32_t i = 0; i < 4; ++i)
    if (tag_is_bad_mark(tags[i])) return true;
  return false;
}

void write_bad_mark(fil_jffs_vol* v, uint32_t block) {
  alignas(4) uint8_t mark[JFFS_TAG];
  for (uint32_t i = 0; i < 4; ++i) {
    memset(mark, 0xFF, sizeof mark);
    mark[0] = JFFS_MAGIC;
    mark[2] = mark[3] = 0;
    uint32_t page = (block << v->blk_shift) + i;
    if (xfer(v, true, HWM_FLASH_XFER_SPARE, page, JFFS_TAG, nullptr, mark) != ERR_OK) {
      memset(mark, 0, sizeof mark);
      xfer(v, true, HWM_FLASH_XFER_SPARE, page, JFFS_TAG, nullptr, mark);
    }
  }
}

// Destructive test of a block that had errors: erased, programmed with zeros and read back.
bool block_fails_zero_test(fil_jffs_vol* v, uint32_t block) {
  hwm_flash_erase_rqst r{block << (v->blk_shift + v->page_shift), 1, nullptr};
  if (v->flash->erase(v->flash, &r) != ERR_OK) return false;
  uint32_t step = page_bytes(v) + JFFS_TAG;
  uint8_t* buf = g_verify;
  for (uint32_t first = 0; first < v->ppb; first += VERIFY_GROUP) {
    uint32_t n = VERIFY_GROUP;
    if (n * step > JFFS_SCRATCH) n = JFFS_SCRATCH / step;
    if (first + n > v->ppb) n = v->ppb - first;
    uint32_t page = (block << v->blk_shift) + first;
    for (uint32_t k = 0; k < n; ++k) {
      memset(buf, 0, step);
      if (xfer(v, true, HWM_FLASH_XFER_DATA_SPARE, page + k, step, buf, buf + page_bytes(v)) != ERR_OK) return true;
    }
    if (xfer(v, false, HWM_FLASH_XFER_DATA_SPARE, page, n * step, buf, buf + n * page_bytes(v)) != ERR_OK) return true;
    if (!all_zero(buf, n * step)) return true;
  }
  return false;
}

// Erases (when asked) and checks that the pages read erased; the scratch buffer holds the reads.
bool erase_and_verify(fil_jffs_vol* v, uint32_t block, bool erase, uint32_t pages) {
  if (erase) {
    hwm_flash_erase_rqst r{block << (v->blk_shift + v->page_shift), 1, nullptr};
    if (v->flash->erase(v->flash, &r) != ERR_OK) return false;
  }
  uint32_t step = page_bytes(v) + JFFS_TAG;
  for (uint32_t first = 0; first < pages; first += VERIFY_GROUP) {
    uint32_t n = pages - first < VERIFY_GROUP ? pages - first : uint32_t{VERIFY_GROUP};
    uint8_t* data = g_verify;
    alignas(4) uint8_t tags[uint32_t{VERIFY_GROUP} * uint32_t{JFFS_TAG}];
    if (n * page_bytes(v) > JFFS_SCRATCH) return false;
    uint32_t page = (block << v->blk_shift) + first;
    if (xfer(v, false, HWM_FLASH_XFER_DATA_SPARE, page, n * step, data, tags) != ERR_OK) return false;
    if (!all_ones(data, n * page_bytes(v)) || !all_ones(tags, n * JFFS_TAG)) return false;
  }
  return true;
}

}  // namespace

// ---- format ----

// The check word of a run of bytes. Its top nibble is the class of all bytes XORed together (the
// class bits are parities, so they add up by XOR), and each byte of odd parity XORs 0xC00 + its
// offset into the rest. Runs shorter than 1 KB, where 0xC00 + offset has no carry, go eight bytes a
// step: the bytes' parities packed into eight bits, whose class gives how many of them are odd and
// the XOR of their offsets within the step.
uint16_t fil_jffs_ecc16(uint32_t length, const void* bytes) {
  if (!g_class_ready) build_classes();
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  uint32_t acc = 0;
  uint32_t i = 0;
  if (length <= 1024) {
    uint64_t column = 0;
    uint32_t odd = 0;
    for (; i + 8 <= length; i += 8) {
      uint64_t w;
      memcpy(&w, b + i, 8);
      w = le64(w);
      column ^= w;
      uint64_t p = w ^ (w >> 4);
      p ^= p >> 2;
      p ^= p >> 1;
      const uint8_t t = g_class[((p & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56];
      odd ^= t & 1u;
      acc ^= static_cast<uint32_t>(t >> 1 & 7) ^ (t & 1u ? i : 0u);
    }
    uint8_t folded = 0;
    for (int k = 0; k < 8; ++k) folded ^= static_cast<uint8_t>(column >> (8 * k));
    acc ^= static_cast<uint32_t>(g_class[folded] & 0xF) << 28 | (odd ? 0xC00u : 0u);
  }
  for (; i < length; ++i) {
    uint8_t t = g_class[b[i]];
    acc ^= static_cast<uint32_t>(t & 0xF) << 28;
    if (t & 1) acc ^= 0xC00u + i;
  }
  uint32_t r = acc << 4 | acc >> 28;
  uint16_t e = static_cast<uint16_t>(r);
  if (parity(r & 0xFFFEu)) e ^= 1;
  return e;
}

int32_t fil_jffs_ecc_fix(void* bytes, uint16_t* stored, uint16_t computed, uint32_t length) {
  uint32_t s = static_cast<uint16_t>(*stored ^ computed);
  if (s == 0) return 1;
  if (!parity(s)) return 0;
  if (s >= 0xC000) {
    uint32_t byte = (s >> 4) - 0xC00;
    uint32_t bit = (s >> 1) & 7;
    if (byte >= length) return 0;
    static_cast<uint8_t*>(bytes)[byte] ^= static_cast<uint8_t>(1u << bit);
    return 1;
  }
  if (s == 1) {
    *stored ^= 1;
    return 1;
  }
  uint32_t rest = s >> 1;
  uint32_t k = static_cast<uint32_t>(__builtin_ctz(rest));
  rest &= ~(1u << k);
  if (rest) return 0;
  *stored = static_cast<uint16_t>(*stored ^ (1u << (k + 1)));
  return 1;
}

uint16_t fil_jffs_crc(const void* bytes, uint32_t length) { return utl_crc16(bytes, length, 0xFFFF, 0); }

bool fil_jffs_tag_written(const fil_jffs_tag* t) { return t->magic != 0xFF || t->ino != 0xFFFF; }
bool fil_jffs_tag_obsolete(const fil_jffs_tag* t) { return !(t->type & 0x8000) && t->ino == 0; }

void fil_jffs_seal_tag(fil_jffs_tag* t) {
  t->zero = 0;
  t->tag_ecc = fil_jffs_ecc16(14, t);
}

static bool tag_valid(const fil_jffs_tag* t) {
  return t->magic == JFFS_MAGIC && (t->type & 0x7FF8) == 0 && (t->type & 0x8007) > 0x8000;
}

// ---- volume lock ----

int32_t fil_jffs_lock(fil_jffs_vol* v) {
  if (!v) return ERR_INVAL;
  if (!tsk_caller_is_sched_task()) return ERR_OK;
  if (tsk_sem_is_holder(&v->lock)) {
    ++v->lock_depth;
    return ERR_OK;
  }
  if (tsk_sem_reserve_obj(&v->lock, -1) != TSK_OK) return ERR_LOCK_FAILED;
  v->lock_depth = 1;
  return ERR_OK;
}

void fil_jffs_unlock(fil_jffs_vol* v) {
  if (!v || !tsk_caller_is_sched_task() || !tsk_sem_is_holder(&v->lock)) return;
  if (--v->lock_depth > 0) return;
  tsk_sem_release_obj(&v->lock);
}

// ---- page access ----

int32_t fil_jffs_read_tags(fil_jffs_vol* v, uint32_t page, void* spare, uint32_t length) {
  return xfer(v, false, HWM_FLASH_XFER_SPARE, page, length, nullptr, spare);
}

int32_t fil_jffs_read_pages(fil_jffs_vol* v, uint32_t count, uint32_t first, void* data, void* tags) {
  return xfer(v, false, HWM_FLASH_XFER_DATA_SPARE, first, count * (page_bytes(v) + JFFS_TAG), data, tags);
}

void fil_jffs_refresh_add(fil_jffs_vol* v, uint32_t page) {
  for (uint32_t p : v->refresh)
    if (p == page) return;
  for (uint32_t& p : v->refresh) {
    if (p == JFFS_UNSET) {
      p = page;
      // The manager task rewrites the listed pages at its next period.
      v->flags |= JFFS_V_REFRESH;
      return;
    }
  }
}

int32_t fil_jffs_check_tag(fil_jffs_vol* v, fil_jffs_tag* t, void* data, uint32_t page) {
  uint16_t computed = fil_jffs_ecc16(14, t);
  if (computed != t->tag_ecc) {
    ++v->corrected;
    uint16_t stored = t->tag_ecc;
    if (!fil_jffs_ecc_fix(t, &stored, computed, 14)) {
      --v->corrected;
      ++v->uncorrectable;
      return ERR_INTEGRITY;
    }
    t->tag_ecc = stored;
    if (t->type != JFFS_T_BDATA) fil_jffs_refresh_add(v, page);
  }
  if (!tag_valid(t)) return ERR_INTEGRITY;
  if (!data) return ERR_OK;
  if (fil_jffs_crc(data, page_bytes(v)) == t->crc) return ERR_OK;
  ++v->corrected;
  uint16_t stored = t->ecc;
  if (!fil_jffs_ecc_fix(data, &stored, fil_jffs_ecc16(page_bytes(v), data), page_bytes(v))) {
    --v->corrected;
    ++v->uncorrectable;
    return ERR_INTEGRITY;
  }
  if (fil_jffs_crc(data, page_bytes(v)) != t->crc) return ERR_INTEGRITY;
  if (t->type != JFFS_T_BDATA) fil_jffs_refresh_add(v, page);
  return ERR_OK;
}

int32_t fil_jffs_check_tag_retry(fil_jffs_vol* v, uint32_t page, fil_jffs_tag* t, void* data) {
  int32_t r = fil_jffs_check_tag(v, t, data, page);
  for (uint32_t i = 1; i < TRIES && r != ERR_OK; ++i) {
    int32_t e = data ? fil_jffs_read_pages(v, 1, page, data, t) : fil_jffs_read_tags(v, page, t, JFFS_TAG);
    r = e != ERR_OK ? e : fil_jffs_check_tag(v, t, data, page);
  }
  return r;
}

int32_t fil_jffs_read_verified(fil_jffs_vol* v, fil_jffs_tag* tags, void* data, uint32_t first, uint32_t count) {
  int32_t r = fil_jffs_read_pages(v, count, first, data, tags);
  if (r != ERR_OK) {
    ++v->blk[block_of(v, first)].errs;
    return r;
  }
  for (uint32_t k = 0; k < count; ++k) {
    r = fil_jffs_check_tag_retry(v, first + k, &tags[k], static_cast<uint8_t*>(data) + k * page_bytes(v));
    if (r != ERR_OK) {
      ++v->blk[block_of(v, first + k)].errs;
      return r;
    }
  }
  return ERR_OK;
}

int32_t fil_jffs_check_node(fil_jffs_vol* v, void* node) {
  if (!v || !node) return ERR_INVAL;
  uint8_t* b = static_cast<uint8_t*>(node);
  uint16_t hdr;
  memcpy(&hdr, b + 10, 2);
  if (!fil_jffs_ecc_fix(b, &hdr, fil_jffs_ecc16(10, b), 10)) {
    ++v->uncorrectable;
    return ERR_INTEGRITY;
  }
  memcpy(b + 10, &hdr, 2);
  uint16_t type;
  memcpy(&type, b + 2, 2);
  if (type == JFFS_T_NAME) {
    for (uint32_t attempt = 0; attempt < 2; ++attempt) {
      uint8_t copy[128];
      memcpy(copy, b, 128);
      memset(copy + 12, 0, 4);
      uint16_t crc;
      memcpy(&crc, b + 14, 2);
      if (fil_jffs_crc(copy, 128) == crc) return ERR_OK;
      uint16_t ecc;
      memcpy(&ecc, b + 12, 2);
      if (attempt || !fil_jffs_ecc_fix(b + 14, &ecc, fil_jffs_ecc16(114, b + 14), 114)) break;
      ++v->corrected;
    }
  } else if (type == JFFS_T_ATTR) {
    for (uint32_t attempt = 0; attempt < 2; ++attempt) {
      uint16_t crc;
      memcpy(&crc, b + 52, 2);
      if (fil_jffs_crc(b, 52) == crc) return ERR_OK;
      uint16_t ecc;
      memcpy(&ecc, b + 54, 2);
      if (attempt || !fil_jffs_ecc_fix(b, &ecc, fil_jffs_ecc16(54, b), 54)) break;
      ++v->corrected;
    }
  } else {
    return ERR_INVAL;
  }
  ++v->uncorrectable;
  return ERR_INTEGRITY;
}

int32_t fil_jffs_read_node(fil_jffs_vol* v, uint32_t page, void* buf) {
  if (page == JFFS_UNSET) return ERR_NOENT;
  fil_jffs_tag t;
  int32_t r = fil_jffs_read_pages(v, 1, page, buf, &t);
  if (r == ERR_OK) r = fil_jffs_check_tag_retry(v, page, &t, nullptr);
  if (r == ERR_OK) r = fil_jffs_check_node(v, buf);
  return r;
}

int32_t fil_jffs_write_page(fil_jffs_vol* v, const void* data, uint32_t page, const fil_jffs_tag* t) {
  alignas(4) fil_jffs_tag tag = *t;
  int32_t r = ERR_IO;
  for (uint32_t i = 0; i < TRIES; ++i) {
    if (i) v->flash->reset(v->flash, 0);
    r = data ? xfer(v, true, HWM_FLASH_XFER_DATA_SPARE, page, page_bytes(v) + JFFS_TAG, const_cast<void*>(data), &tag)
             : xfer(v, true, HWM_FLASH_XFER_SPARE, page, JFFS_TAG, nullptr, &tag);
    if (r == ERR_OK) break;
  }
  fil_jffs_blk& b = v->blk[block_of(v, page)];
  if (b.progs < 0xFF) ++b.progs;
  if (r != ERR_OK && b.errs < 0xFF) ++b.errs;
  return r;
}

void fil_jffs_obsolete(fil_jffs_vol* v, uint32_t page) {
  if (page == JFFS_UNSET || block_of(v, page) >= v->blocks) return;
  alignas(4) static const uint8_t MARK[JFFS_TAG] = {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xFF, 0xFF,
                                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  alignas(4) uint8_t mark[JFFS_TAG];
  memcpy(mark, MARK, sizeof mark);
  xfer(v, true, HWM_FLASH_XFER_SPARE, page, JFFS_TAG, nullptr, mark);
  uint32_t block = block_of(v, page);
  fil_jffs_blk& b = v->blk[block];
  if (b.valid) --b.valid;
  if (b.state == JFFS_B_FULL) fil_jffs_set_state(v, block, JFFS_B_PARTIAL);
  if (b.state == JFFS_B_PARTIAL && b.valid == 0) fil_jffs_set_state(v, block, JFFS_B_DIRTY);
}

uint8_t fil_jffs_next_seq(fil_jffs_vol* v, uint32_t page) {
  alignas(4) fil_jffs_tag t;
  if (page == JFFS_UNSET || fil_jffs_read_tags(v, page, &t, JFFS_TAG) != ERR_OK) return 255;
  if (fil_jffs_check_tag_retry(v, page, &t, nullptr) != ERR_OK) return 255;
  return static_cast<uint8_t>(t.seq + 1);
}

// ---- block states and allocation ----

static uint16_t* state_counter(fil_jffs_vol* v, uint8_t state) {
  switch (state) {
    case JFFS_B_BAD:
      return &v->n_bad;
    case JFFS_B_DIRTY:
      return &v->n_dirty;
    case JFFS_B_FREE:
      return &v->n_free;
    case JFFS_B_PARTIAL:
      return &v->n_partial;
    default:
      return nullptr;
  }
}

void fil_jffs_set_state(fil_jffs_vol* v, uint32_t block, uint8_t state) {
  fil_jffs_blk& b = v->blk[block];
  if (uint16_t* c = state_counter(v, b.state); c && *c) --*c;
  b.state = state;
  if (uint16_t* c = state_counter(v, state)) ++*c;
  if (state == JFFS_B_FREE) b.valid = 0;
  if (state == JFFS_B_BAD) {
    v->bbt[block / 8] = static_cast<uint8_t>(v->bbt[block / 8] | 1u << (block % 8));
    v->flags |= JFFS_V_BBT_CHANGED;
  }
}

void fil_jffs_set_state_locked(fil_jffs_vol* v, uint32_t block, uint8_t state) {
  fil_jffs_lock(v);
  fil_jffs_set_state(v, block, state);
  if (state == JFFS_B_BAD && v->cur_blk == block) {
    v->cur_blk = NO_BLOCK;
    v->next_page = NO_PAGE;
  }
  fil_jffs_unlock(v);
}

// The next free block from the last one found on, wrapping around.
static uint32_t next_free(fil_jffs_vol* v) {
  for (uint32_t k = 1; k <= v->blocks; ++k) {
    uint32_t b = (v->search_pos + k) % v->blocks;
    if (v->blk[b].state == JFFS_B_FREE) {
      v->search_pos = b;
      return b;
    }
  }
  return NO_BLOCK;
}

uint32_t fil_jffs_find_free_block(fil_jffs_vol* v) {
  uint32_t reserve = (v->flags & JFFS_V_RECLAIM) ? 0 : 1;
  // Collection moves pages with this search itself; it never collects again from inside.
  for (uint32_t i = 0; i < 2 && v->n_free <= reserve && !(v->flags & JFFS_V_RECLAIM); ++i) fil_jffs_collect(v, 1);
  if (v->n_free <= reserve) return NO_BLOCK;
  return next_free(v);
}

int32_t fil_jffs_alloc_page(fil_jffs_vol* v, bool new_chunk) {
  if (v->cur_blk == NO_BLOCK || v->next_page >= v->ppb) {
    uint32_t b = fil_jffs_find_free_block(v);
    // A copy that replaces another (a rename, a removal, a rewrite) may take the reserve: it
    // frees a page, so a full volume can still be emptied.
    if (b == NO_BLOCK && !new_chunk && v->n_free) b = next_free(v);
    if (b != NO_BLOCK) {
      fil_jffs_set_state(v, b, JFFS_B_CURRENT);
      v->blk[b].valid = 0;
      v->cur_blk = b;
      v->next_page = 0;
    }
  }
  if (new_chunk && !v->n_free && !v->n_partial && !v->n_dirty) return ERR_NOMEM;
  if (v->cur_blk == NO_BLOCK || v->next_page >= v->ppb) return ERR_NOMEM;
  uint32_t b = v->cur_blk;
  int32_t page = static_cast<int32_t>((b << v->blk_shift) + v->next_page);
  ++v->next_page;
  ++v->blk[b].valid;
  if (v->next_page >= v->ppb) {
    // A full block is no longer the write block; the next allocation seeks a free one.
    fil_jffs_set_state(v, b, v->blk[b].valid >= v->ppb ? JFFS_B_FULL : v->blk[b].valid ? JFFS_B_PARTIAL : JFFS_B_DIRTY);
    v->cur_blk = NO_BLOCK;
    v->next_page = NO_PAGE;
  }
  return page;
}

int32_t fil_jffs_write_chunk(fil_jffs_vol* v, const void* data, fil_jffs_tag* t, uint32_t* slot) {
  bool new_chunk = *slot == JFFS_UNSET;
  int32_t page = ERR_NOMEM;
  for (uint32_t tries = 0; tries < 2 * v->ppb; ++tries) {
    page = fil_jffs_alloc_page(v, new_chunk);
    if (page < 0) return page;
    if (fil_jffs_write_page(v, data, static_cast<uint32_t>(page), t) == ERR_OK) break;
    fil_jffs_obsolete(v, static_cast<uint32_t>(page));
    page = ERR_IO;
  }
  if (page < 0) return page;
  // The new copy is on flash before the old one is given up.
  if (*slot != JFFS_UNSET) fil_jffs_obsolete(v, *slot);
  *slot = static_cast<uint32_t>(page);
  return ERR_OK;
}

int32_t fil_jffs_erase_block(fil_jffs_vol* v, uint32_t block, bool erase) {
  refresh_drop_block(v, block);
  fil_jffs_blk& b = v->blk[block];
  bool condemned = b.errs && block_fails_zero_test(v, block);
  uint32_t pages = VERIFY_GROUP;
  if ((v->flags & JFFS_V_COLLECTING) || !erase || b.errs) pages = v->ppb;
  if (pages > v->ppb) pages = v->ppb;
  bool ok = false;
  for (uint32_t i = 0; i < TRIES && !ok && !condemned; ++i) ok = erase_and_verify(v, block, erase || b.errs, pages);
  if (ok && !condemned) {
    fil_jffs_set_state(v, block, JFFS_B_FREE);
    b.errs = 0;
    b.progs = 0;
    return ERR_OK;
  }
  fil_jffs_retire_block(v, block);
  return ERR_INTEGRITY;
}

void fil_jffs_retire_block(fil_jffs_vol* v, uint32_t block) {
  // A new chip comes with defective blocks that fail their first erase; setting them aside is
  // no fault. A block that fails once it has been in service is.
  if (!(v->flags & JFFS_V_NEW_CHIP)) UTL_rpt_err(SRC, __LINE__, 0, "flash block retired as bad");
  fil_jffs_set_state_locked(v, block, JFFS_B_BAD);
  write_bad_mark(v, block);
}

// ---- mount ----

int32_t fil_jffs_mount_scan(fil_jffs_vol* v) {
  alignas(4) fil_jffs_tag tags[64];
  if (v->ppb > 64) return ERR_INVAL;
  for (uint32_t block = 0; block < v->blocks; ++block) {
    fil_jffs_blk& b = v->blk[block];
    b.state = JFFS_B_SCANNING;
    b.valid = 0;
    if (block_marked_bad(v, block, tags)) {
      b.state = JFFS_B_UNSCANNED;
      fil_jffs_set_state(v, block, JFFS_B_BAD);
      continue;
    }
    uint8_t end_state = 0;
    uint32_t first = block << v->blk_shift;
    for (uint32_t i = 0; i < v->ppb; ++i) {
      if (i == 4 && fil_jffs_read_tags(v, first + 4, &tags[4], (v->ppb - 4) * JFFS_TAG) != ERR_OK) break;
      fil_jffs_tag* t = &tags[i];
      if (!fil_jffs_tag_written(t)) {
        if (i == 0)
          end_state = JFFS_B_FREE;
        else if (b.valid == 0)
          end_state = JFFS_B_DIRTY;
        else if (v->cur_blk == NO_BLOCK) {
          end_state = JFFS_B_CURRENT;
          v->cur_blk = block;
          v->next_page = i;
        } else {
          end_state = JFFS_B_PARTIAL;
        }
        break;
      }
      if (fil_jffs_tag_obsolete(t)) continue;
      if (fil_jffs_check_tag_retry(v, first + i, t, nullptr) != ERR_OK) continue;
      uint32_t n = fil_jffs_register(v, first + i, t);
      b.valid = static_cast<uint8_t>(b.valid + n > v->ppb ? v->ppb : b.valid + n);
      if (n > 1) i += n - 1;
    }
    if (!end_state) end_state = b.valid >= v->ppb ? JFFS_B_FULL : b.valid ? JFFS_B_PARTIAL : JFFS_B_DIRTY;
    b.state = JFFS_B_UNSCANNED;
    fil_jffs_set_state(v, block, end_state);
    if (end_state == JFFS_B_FREE) b.valid = 0;
  }
  if (v->n_bad > v->blocks / 2) UTL_rpt_err(SRC, __LINE__, 1, "more than half the flash blocks are bad");
  fil_jffs_validate(v);
  return ERR_OK;
}

int32_t fil_jffs_mount_chip(fil_jffs_vol* v, hwm_flash_info* flash) {
  if (!v || !flash) return ERR_NODEV;
  uint32_t blocks = flash->size >> flash->erase_shift;
  uint32_t ppb = 1u << (flash->erase_shift - flash->page_shift);
  if (blocks > JFFS_MAX_BLOCKS || flash->page_shift != 9 || flash->spare_size != JFFS_TAG || ppb > 64) {
    // The bad-block table and the block records hold 4096 blocks of small pages.
    UTL_rpt_err(SRC, __LINE__, 1, "flash chip not supported by the flash file system");
    return ERR_INVAL;
  }
  v->flash = flash;
  v->first_blk = 0;
  v->blocks = blocks;
  v->ppb = ppb;
  v->blk_shift = flash->erase_shift - flash->page_shift;
  v->page_shift = flash->page_shift;
  v->flags = JFFS_V_MOUNTING;
  v->cur_blk = NO_BLOCK;
  v->next_page = NO_PAGE;
  v->last_ino = JFFS_FIRST_INO;
  v->search_pos = 0;
  v->corrected = v->uncorrectable = 0;
  v->n_bad = v->n_dirty = v->n_free = v->n_partial = 0;
  memset(v->bbt, 0, sizeof v->bbt);
  tsk_sem_init_obj(&v->lock, -1, "jffs sb");
  v->lock_depth = 0;
  // A volume mounted again on its chip keeps the block records it was given.
  if (!v->blk) v->blk = reinterpret_cast<fil_jffs_blk*>(fil_jffs_alloc_words(blocks));
  if (!v->blk) return ERR_NOMEM;
  for (uint32_t b = 0; b < blocks; ++b) v->blk[b] = fil_jffs_blk{JFFS_B_UNSCANNED, 0, 0, 0};
  for (uint32_t& p : v->refresh) p = JFFS_UNSET;
  v->root = fil_jffs_new_rec(v, JFFS_ROOT_INO, FIL_S_IFDIR);
  if (!v->root) return ERR_NOMEM;
  v->root->parent = JFFS_ROOT_INO;
  int32_t r = fil_jffs_mount_scan(v);
  if (r != ERR_OK) return r;
  if (uint32_t{v->n_bad} + v->n_free + v->n_dirty == v->blocks) {
    // No block holds data: the blocks to erase are erased, the free ones checked as erased. A
    // block that looks free by its first tag but holds pages that a power cut left is erased
    // too. On a chip as it comes new this finds its defective blocks.
    v->flags |= JFFS_V_NEW_CHIP;
    for (uint32_t b = 0; b < blocks; ++b) {
      uint8_t s = v->blk[b].state;
      if (s == JFFS_B_DIRTY || (s == JFFS_B_FREE && !erase_and_verify(v, b, false, v->ppb)))
        fil_jffs_erase_block(v, b, true);
    }
    v->flags &= static_cast<uint8_t>(~JFFS_V_NEW_CHIP);
  }
  v->flags &= static_cast<uint8_t>(~JFFS_V_MOUNTING);
  return ERR_OK;
}

int32_t fil_jffs_mount(fil_jffs_vol* v, hwm_flash_info* flash) {
  int32_t e = fil_jffs_mount_chip(v, flash);
  if (e == ERR_OK) g_volume = v;
  return e;
}

static hwm_flash_info* g_flash;

extern "C" void fil_jffs_set_flash(hwm_flash_info* f) { g_flash = f; }
extern "C" hwm_flash_info* fil_jffs_flash(void) { return g_flash; }

fil_jffs_vol* fil_jffs_volume(void) { return g_volume; }
void fil_jffs_set_volume(fil_jffs_vol* v) { g_volume = v; }

// ---- bad-block tables ----

void fil_jffs_load_bbt(fil_jffs_vol* v) {
  for (const char* path : BBT_FILES) {
    alignas(4) uint8_t buf[JFFS_MAX_BLOCKS / 8];
    int32_t h = fil_krnl_open(path, FIL_O_READ, 0);
    int32_t n = h > 0 ? fil_krnl_read_at(h, buf, sizeof buf, 0) : -1;
    if (h > 0) fil_krnl_close(h);
    if (n != static_cast<int32_t>(sizeof buf)) {
      v->flags |= JFFS_V_BBT_CHANGED;
      continue;
    }
    for (uint32_t w = 0; w < sizeof buf / 4; ++w) {
      uint32_t file_word, vol_word;
      memcpy(&file_word, buf + 4 * w, 4);
      memcpy(&vol_word, v->bbt + 4 * w, 4);
      if (!file_word && vol_word) v->flags |= JFFS_V_BBT_CHANGED;
      for (uint32_t k = 0; k < 32; ++k) {
        uint32_t block = 32 * w + k;
        if (!(file_word & (1u << k)) || block >= v->blocks || v->blk[block].state == JFFS_B_BAD) continue;
        fil_jffs_set_state_locked(v, block, JFFS_B_BAD);
      }
    }
  }
}

void fil_jffs_store_bbt(fil_jffs_vol* v) {
  alignas(4) uint8_t buf[JFFS_MAX_BLOCKS / 8];
  fil_jffs_lock(v);
  memcpy(buf, v->bbt, sizeof buf);
  v->flags &= static_cast<uint8_t>(~JFFS_V_BBT_CHANGED);
  fil_jffs_unlock(v);
  bool ok = true;
  for (const char* path : BBT_FILES) {
    int32_t h = fil_krnl_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x666);
    if (h <= 0) {
      ok = false;
      continue;
    }
    if (fil_krnl_truncate(h, 0) != ERR_OK || fil_krnl_write_at(h, buf, sizeof buf, 0) != static_cast<int32_t>(sizeof buf))
      ok = false;
    fil_krnl_close(h);
  }
  fil_krnl_sync_all();
  if (!ok) v->flags |= JFFS_V_BBT_CHANGED;
}
