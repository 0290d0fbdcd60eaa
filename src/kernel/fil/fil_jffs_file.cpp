// The flash file system's files and directories: file records with their chunk maps, names and
// attributes as nodes on flash, reading, writing, filling and cutting files (large system images
// kept block by block), registering what the mount scan finds and validating it, garbage
// collection, the refresh of corrected pages, and the manager task "fil jffs mngr".
#include <cstring>

#include "fil_jffs.h"
#include "fil_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_jffs";

namespace {

enum : uint32_t {
  NO_BLOCK = 0xFFFF,
  LAST_INO = 0xFFFE,
  FREE_LOW = 10,
  START_POLL_MS = 2,
  START_POLLS = 2500,
  MOVE_TRIES = 3,
};

fil_jffs_rec* g_bucket[JFFS_HASH];

uint32_t bucket_of(const fil_jffs_vol* v, uint32_t ino) {
  return (ino ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v) >> 6)) % JFFS_HASH;
}

uint32_t page_bytes(const fil_jffs_vol* v) { return 1u << v->page_shift; }
uint32_t block_bytes(const fil_jffs_vol* v) { return page_bytes(v) << v->blk_shift; }
bool blocks_of(const fil_jffs_rec* r) { return r->flags & JFFS_R_BLOCKS; }

// Data pages that a size needs: whole pages, or whole blocks for a block-mapped file.
uint32_t pages_needed(const fil_jffs_vol* v, const fil_jffs_rec* r, uint32_t size) {
  if (blocks_of(r)) return ((size + block_bytes(v) - 1) / block_bytes(v)) * v->ppb;
  return (size + page_bytes(v) - 1) / page_bytes(v);
}

void seal_data_tag(fil_jffs_tag* t, const void* data, uint32_t len) {
  t->crc = fil_jffs_crc(data, len);
  t->ecc = fil_jffs_ecc16(len, data);
  fil_jffs_seal_tag(t);
}

uint32_t now_or_none() {
  uint32_t t = fil_now();
  return t ? t : 0xFFFFFFFFu;
}

// The pages first .. first + n - 1 of a block, as bits.
uint64_t page_bits(uint32_t first, uint32_t n) {
  uint64_t m = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  return m << first;
}

// What a block holds: the pages that were ever programmed and, among them, the pages with data.
int32_t block_contents(fil_jffs_vol* v, uint32_t block, uint64_t* programmed, uint64_t* data) {
  alignas(4) fil_jffs_tag tags[64];
  int32_t e = fil_jffs_read_tags(v, block << v->blk_shift, tags, v->ppb * JFFS_TAG);
  if (e != ERR_OK) return e;
  *programmed = *data = 0;
  for (uint32_t i = 0; i < v->ppb; ++i) {
    if (!fil_jffs_tag_written(&tags[i])) continue;
    *programmed |= uint64_t{1} << i;
    if (!fil_jffs_tag_obsolete(&tags[i])) *data |= uint64_t{1} << i;
  }
  return ERR_OK;
}

// The pages of a block that read whole, tag and data: what a copy of a block-mapped file's block
// holds in truth. A page whose program a power cut tore counts as written for block_contents but
// not here.
uint32_t block_readable_pages(fil_jffs_vol* v, uint32_t block) {
  uint64_t programmed = 0, data = 0;
  if (block_contents(v, block, &programmed, &data) != ERR_OK) return 0;
  uint32_t n = 0;
  alignas(4) uint8_t buf[JFFS_PAGE];
  for (uint32_t i = 0; i < v->ppb; ++i) {
    alignas(4) fil_jffs_tag t;
    if ((data & (uint64_t{1} << i)) && fil_jffs_read_verified(v, &t, buf, (block << v->blk_shift) + i, 1) == ERR_OK) ++n;
  }
  return n;
}

// Reads one copy of a chunk for comparison: its sequence number, or -1 when it does not read.
int32_t read_copy(fil_jffs_vol* v, uint32_t page, bool data) {
  alignas(4) uint8_t buf[JFFS_PAGE];
  if (data) {
    alignas(4) fil_jffs_tag t;
    if (fil_jffs_read_verified(v, &t, buf, page, 1) != ERR_OK) return -1;
    return t.seq;
  }
  if (fil_jffs_read_node(v, page, buf) != ERR_OK) return -1;
  return buf[1];
}

// Enters a page found by the scan into its record's map: 1 when it took the slot, 0 when an
// existing copy stayed, negative when neither or nothing could be entered.
int32_t enter(fil_jffs_vol* v, fil_jffs_rec* r, uint32_t page, const fil_jffs_tag* t) {
  bool blockwise = blocks_of(r) && t->type == JFFS_T_BDATA;
  uint32_t idx = blockwise ? ((t->chunk - 2u) >> v->blk_shift) + 2 : t->chunk;
  uint32_t val = blockwise ? page >> v->blk_shift : page;
  uint32_t* slot = fil_jffs_chunk_slot(r, idx, true);
  if (!slot) {
    if (idx >= JFFS_CHUNKS && !blockwise) fil_jffs_obsolete(v, page);
    return ERR_NOMEM;
  }
  if (*slot == JFFS_UNSET) {
    *slot = val;
    return 1;
  }
  bool data = t->type == JFFS_T_DATA;
  if (blockwise) {
    // Two blocks for one slot: a move of the block cut short. The moved copy carries every page
    // of the old one, so it holds fewer pages only while it is incomplete: the copy with more
    // pages that read whole stays (a page torn by the cut does not count), the one met first on
    // a tie. The other is left to be erased.
    if (block_readable_pages(v, val) <= block_readable_pages(v, *slot)) return ERR_INVAL;
    v->blk[*slot].valid = 0;
    fil_jffs_set_state(v, *slot, JFFS_B_DIRTY);
    *slot = val;
    r->pages = static_cast<uint16_t>(r->pages > v->ppb ? r->pages - v->ppb : 0);
    return 1;
  }
  int32_t old_seq = read_copy(v, *slot, data);
  int32_t new_seq = read_copy(v, page, data);
  if (data && r->pages) --r->pages;
  if (old_seq >= 0 && new_seq < 0) {
    fil_jffs_obsolete(v, page);
    return 0;
  }
  if (old_seq < 0 && new_seq >= 0) {
    fil_jffs_obsolete(v, *slot);
    *slot = page;
    return 1;
  }
  if (old_seq >= 0) {
    if (static_cast<int8_t>(static_cast<uint8_t>(old_seq - new_seq)) > 0) {
      fil_jffs_obsolete(v, page);
      return 0;
    }
    fil_jffs_obsolete(v, *slot);
    *slot = page;
    return 1;
  }
  fil_jffs_obsolete(v, page);
  fil_jffs_obsolete(v, *slot);
  *slot = JFFS_UNSET;
  if (data && r->pages) --r->pages;
  return ERR_INTEGRITY;
}

fil_jffs_rec* find_or_new(fil_jffs_vol* v, uint32_t ino) {
  fil_jffs_rec* r = fil_jffs_find_rec(v, ino);
  return r ? r : fil_jffs_new_rec(v, static_cast<int32_t>(ino), 0);
}

bool name_is(const fil_jffs_name_node* n, const char* name, uint32_t len) {
  uint32_t stored = static_cast<uint32_t>(strnlen(n->name, JFFS_NAME_MAX));
  return stored == len && memcmp(n->name, name, len) == 0;
}

void block_data_tag(const fil_jffs_rec* r, uint32_t p, const uint8_t* src, uint32_t len, fil_jffs_tag* t) {
  *t = fil_jffs_tag{JFFS_MAGIC, 0, JFFS_T_BDATA, r->ino, static_cast<uint16_t>(p + 2), 0, 0, 0, 0};
  seal_data_tag(t, src, len);
}

// Programs block `nb` with what the file's block at `old` becomes: pages first .. first + n - 1
// (file page p0 + i for page i) from `src`, every other page in `data` copied from `old`, pages
// never written left unwritten. `target` tells whether a failure was the new block's.
int32_t program_block(fil_jffs_vol* v, const fil_jffs_rec* r, uint32_t old, uint32_t nb, uint32_t p0,
                      const uint8_t* src, uint32_t first, uint32_t n, uint64_t data, bool* target) {
  alignas(4) uint8_t buf[JFFS_PAGE];
  for (uint32_t i = 0; i < v->ppb; ++i) {
    alignas(4) fil_jffs_tag t;
    const uint8_t* from = buf;
    if (i >= first && i < first + n) {
      from = src + ((i - first) << v->page_shift);
      block_data_tag(r, p0 + i, from, page_bytes(v), &t);
    } else if (data & (uint64_t{1} << i)) {
      int32_t e = fil_jffs_read_verified(v, &t, buf, (old << v->blk_shift) + i, 1);
      if (e != ERR_OK) {
        *target = false;
        return e;
      }
    } else {
      continue;
    }
    int32_t e = fil_jffs_write_page(v, from, (nb << v->blk_shift) + i, &t);
    if (e != ERR_OK) {
      *target = true;
      return e;
    }
  }
  return ERR_OK;
}

// Moves a block-mapped file's block to a fresh one that takes the new pages and carries every
// other page holding data (`data`, none when the slot is unset). The slot takes the new block only
// once it holds everything, and only then is the old block erased; when the move fails the file
// keeps its old block as it was. A new block that does not program is erased with its test (and
// retired only when it fails that) and another taken.
int32_t move_block(fil_jffs_vol* v, const fil_jffs_rec* r, uint32_t* slot, uint32_t p0, const uint8_t* src,
                   uint32_t first, uint32_t n, uint64_t data) {
  for (uint32_t attempt = 0; attempt < MOVE_TRIES; ++attempt) {
    uint32_t nb = fil_jffs_find_free_block(v);
    if (nb == NO_BLOCK) return ERR_NOMEM;
    fil_jffs_set_state(v, nb, JFFS_B_FULL);
    v->blk[nb].valid = static_cast<uint8_t>(v->ppb);
    bool target = true;
    int32_t e = program_block(v, r, *slot, nb, p0, src, first, n, data, &target);
    if (e == ERR_OK) {
      uint32_t old = *slot;
      *slot = nb;
      if (old != JFFS_UNSET) fil_jffs_erase_block(v, old, true);
      return ERR_OK;
    }
    // The new block goes back to be erased with its test: a block that a power cut left half
    // programmed or half erased (free to the mount scan by its first tag) is good again, a block
    // that is bad is retired there.
    fil_jffs_erase_block(v, nb, true);
    // The old block's data does not read: the file stays as it was.
    if (!target) return e;
  }
  return ERR_IO;
}

// Writes pages first .. first + n - 1 of the file's block held by `slot` (file page p0 + i for
// page i). A block not yet held is taken fresh. Pages that were never programmed are appended in
// place; a write that reaches a page already programmed, or the block's first page, moves the
// block to a fresh one.
int32_t write_into_block(fil_jffs_vol* v, fil_jffs_rec* r, uint32_t* slot, uint32_t p0, const uint8_t* src,
                         uint32_t first, uint32_t n) {
  if (*slot == JFFS_UNSET) {
    int32_t e = move_block(v, r, slot, p0, src, first, n, 0);
    if (e == ERR_OK) r->pages = static_cast<uint16_t>(r->pages + v->ppb);
    return e;
  }
  uint64_t programmed = 0, data = 0;
  int32_t e = block_contents(v, *slot, &programmed, &data);
  if (e != ERR_OK) return e;
  if (first == 0 || (programmed & page_bits(first, n))) return move_block(v, r, slot, p0, src, first, n, data);
  for (uint32_t i = first; i < first + n; ++i) {
    const uint8_t* from = src + ((i - first) << v->page_shift);
    alignas(4) fil_jffs_tag t;
    block_data_tag(r, p0 + i, from, page_bytes(v), &t);
    if (fil_jffs_write_page(v, from, (*slot << v->blk_shift) + i, &t) != ERR_OK) {
      // A page that does not program moves the block; the pages appended before it go along.
      data |= page_bits(first, i - first);
      return move_block(v, r, slot, p0, from, i, first + n - i, data);
    }
  }
  return ERR_OK;
}

int32_t write_blocks(fil_jffs_vol* v, fil_jffs_rec* r, const uint8_t* src, uint32_t offset, uint32_t count) {
  uint32_t p = offset >> v->page_shift;
  uint32_t pages = (count + page_bytes(v) - 1) >> v->page_shift;
  while (pages) {
    uint32_t first = p & (v->ppb - 1);
    uint32_t n = v->ppb - first < pages ? v->ppb - first : pages;
    if (p + n + 1 > 0xFFFF) return ERR_NOMEM;
    uint32_t* slot = fil_jffs_chunk_slot(r, (p >> v->blk_shift) + 2, true);
    if (!slot) return ERR_NOMEM;
    int32_t e = write_into_block(v, r, slot, p - first, src, first, n);
    if (e != ERR_OK) return e;
    src += n << v->page_shift;
    p += n;
    pages -= n;
  }
  return ERR_OK;
}

int32_t write_pages(fil_jffs_vol* v, fil_jffs_rec* r, const uint8_t* src, uint32_t offset, uint32_t count) {
  uint32_t p = offset >> v->page_shift;
  uint32_t left = count;
  while (left) {
    uint32_t* slot = fil_jffs_chunk_slot(r, p + 2, true);
    if (!slot) return ERR_NOMEM;
    bool new_chunk = *slot == JFFS_UNSET;
    uint8_t seq = new_chunk ? 0 : fil_jffs_next_seq(v, *slot);
    alignas(4) fil_jffs_tag t{JFFS_MAGIC, seq, JFFS_T_DATA, r->ino, static_cast<uint16_t>(p + 2), 0, 0, 0, 0};
    seal_data_tag(&t, src, page_bytes(v));
    int32_t e = fil_jffs_write_chunk(v, src, &t, slot);
    if (e != ERR_OK) return e;
    if (new_chunk) ++r->pages;
    uint32_t n = left < page_bytes(v) ? left : page_bytes(v);
    left -= n;
    src += page_bytes(v);
    ++p;
  }
  return ERR_OK;
}

// Reads pages of a block-mapped file's block in one transfer and verifies them: the number of
// pages read before the first that fails or was never written. A page never written ends the read
// like an unset chunk and counts no error against the block.
uint32_t read_block_pages(fil_jffs_vol* v, fil_jffs_tag* tags, uint8_t* data, uint32_t first, uint32_t n) {
  fil_jffs_blk& b = v->blk[first >> v->blk_shift];
  if (fil_jffs_read_pages(v, n, first, data, tags) != ERR_OK) {
    if (b.errs < 0xFF) ++b.errs;
    return 0;
  }
  for (uint32_t k = 0; k < n; ++k) {
    if (!fil_jffs_tag_written(&tags[k])) return k;
    if (fil_jffs_check_tag_retry(v, first + k, &tags[k], data + (k << v->page_shift)) != ERR_OK) {
      if (b.errs < 0xFF) ++b.errs;
      return k;
    }
  }
  return n;
}

void all_records(fil_jffs_vol* v, fil_jffs_rec** out, uint32_t* n) {
  *n = 0;
  for (fil_jffs_rec* head : g_bucket)
    for (fil_jffs_rec* r = head; r && *n < JFFS_REC_POOL; r = r->next)
      if (r->vol == v) out[(*n)++] = r;
}

}  // namespace

// ---- records ----

void fil_jffs_recs_init(void) {
  for (auto& b : g_bucket) b = nullptr;
}

fil_jffs_rec* fil_jffs_find_rec(fil_jffs_vol* v, uint32_t ino) {
  for (fil_jffs_rec* r = g_bucket[bucket_of(v, ino)]; r; r = r->next)
    if (r->ino == ino && r->vol == v) return r;
  return nullptr;
}

fil_jffs_rec* fil_jffs_new_rec(fil_jffs_vol* v, int32_t ino, uint32_t mode) {
  if (ino < 0) {
    uint32_t n = v->last_ino;
    ino = 0;
    for (uint32_t k = 0; k < 0x10000; ++k) {
      n = n >= LAST_INO ? uint32_t{JFFS_FIRST_INO} : n + 1;
      if (!fil_jffs_find_rec(v, n)) {
        ino = static_cast<int32_t>(n);
        break;
      }
    }
    if (!ino) return nullptr;
    v->last_ino = n;
  }
  fil_jffs_rec* r = fil_jffs_alloc_rec();
  if (!r) return nullptr;
  r->ino = static_cast<uint16_t>(ino);
  r->parent = 0xFFFF;
  r->vol = v;
  r->flags = (mode & FIL_S_IFDIR) ? JFFS_R_DIR : 0;
  fil_jffs_rec** p = &g_bucket[bucket_of(v, r->ino)];
  while (*p) p = &(*p)->next;
  *p = r;
  return r;
}

void fil_jffs_drop_rec(fil_jffs_rec* r) {
  if (!r) return;
  for (fil_jffs_rec** p = &g_bucket[bucket_of(r->vol, r->ino)]; *p; p = &(*p)->next) {
    if (*p == r) {
      *p = r->next;
      break;
    }
  }
  fil_jffs_chunk_clear(r, 0, JFFS_CHUNKS);
  fil_jffs_free_rec(r);
}

void fil_jffs_forget_recs(fil_jffs_vol* v) {
  static fil_jffs_rec* recs[JFFS_REC_POOL];
  uint32_t n = 0;
  all_records(v, recs, &n);
  for (uint32_t k = 0; k < n; ++k) fil_jffs_drop_rec(recs[k]);
}

fil_jffs_rec* fil_jffs_next_child(fil_jffs_vol* v, uint32_t dir, fil_jffs_rec* prev) {
  bool after = prev == nullptr;
  for (fil_jffs_rec* head : g_bucket) {
    for (fil_jffs_rec* r = head; r; r = r->next) {
      if (!after) {
        after = r == prev;
        continue;
      }
      if (r->vol == v && r->parent == dir && r->ino != dir && r->ino != JFFS_ROOT_INO) return r;
    }
  }
  return nullptr;
}

bool fil_jffs_special_name(const char* name, uint32_t len) {
  static const char* const NAMES[] = {"avtn_db.bin", "bmap.bin", "rampglide.bin", "splsh_scrn.zip", "sys_files.tkz"};
  for (const char* n : NAMES)
    if (strlen(n) == len && memcmp(n, name, len) == 0) return true;
  if (len < 5) return false;
  const char* ext = name + len - 4;
  return memcmp(ext, ".exe", 4) == 0 || memcmp(ext, ".bin", 4) == 0 || memcmp(ext, ".dll", 4) == 0;
}

int32_t fil_jffs_read_name(fil_jffs_vol* v, fil_jffs_rec* r, fil_jffs_name_node* n) {
  alignas(4) uint8_t buf[JFFS_PAGE];
  int32_t e = fil_jffs_read_node(v, r->l1[0], buf);
  if (e != ERR_OK) return e;
  memcpy(n, buf, sizeof *n);
  n->name[JFFS_NAME_MAX] = 0;
  return ERR_OK;
}

int32_t fil_jffs_read_attr(fil_jffs_vol* v, fil_jffs_rec* r, fil_jffs_attr_node* a) {
  alignas(4) uint8_t buf[JFFS_PAGE];
  int32_t e = fil_jffs_read_node(v, r->l1[1], buf);
  if (e != ERR_OK) return e;
  memcpy(a, buf, sizeof *a);
  return ERR_OK;
}

fil_jffs_rec* fil_jffs_find_name(fil_jffs_vol* v, fil_jffs_rec* dir, const char* name, uint32_t len) {
  if (len > JFFS_NAME_MAX) {
    UTL_rpt_err(SRC, __LINE__, 1, "name too long for the flash file system");
    return nullptr;
  }
  if (!dir) return nullptr;
  uint16_t crc = fil_jffs_crc(name, len);
  for (fil_jffs_rec* head : g_bucket) {
    for (fil_jffs_rec* r = head; r; r = r->next) {
      if (r->vol != v || r->name_crc != crc || !r->parent || r->parent != dir->ino || r == dir) continue;
      fil_jffs_name_node n;
      if (fil_jffs_read_name(v, r, &n) == ERR_OK && name_is(&n, name, len)) return r;
    }
  }
  return nullptr;
}

int32_t fil_jffs_write_name(fil_jffs_vol* v, fil_jffs_rec* r, const char* name, uint32_t len) {
  if (len > JFFS_NAME_MAX) return ERR_NAMETOOLONG;
  alignas(4) uint8_t page[JFFS_PAGE] = {};
  auto* n = reinterpret_cast<fil_jffs_name_node*>(page);
  n->magic = JFFS_MAGIC;
  n->seq = r->l1[0] != JFFS_UNSET ? fil_jffs_next_seq(v, r->l1[0]) : 0;
  n->type = JFFS_T_NAME;
  n->page_size = page_bytes(v);
  n->ino = r->ino;
  n->hdr_ecc = fil_jffs_ecc16(10, n);
  n->parent = r->parent;
  n->time = now_or_none();
  memcpy(n->name, name, len);
  uint8_t copy[128];
  memcpy(copy, page, sizeof copy);
  memset(copy + 12, 0, 4);
  n->crc = fil_jffs_crc(copy, sizeof copy);
  n->ecc = fil_jffs_ecc16(114, page + 14);
  alignas(4) fil_jffs_tag t{JFFS_MAGIC, n->seq, JFFS_T_NAME, r->ino, 0, 0, 0, 0, 0};
  fil_jffs_seal_tag(&t);
  int32_t e = fil_jffs_write_chunk(v, page, &t, &r->l1[0]);
  if (e != ERR_OK) return e;
  r->name_crc = fil_jffs_crc(name, len);
  return ERR_OK;
}

int32_t fil_jffs_write_attr(fil_jffs_vol* v, fil_jffs_rec* r, const fil_jffs_attr_node* a) {
  bool shrink = r->l1[1] != JFFS_UNSET && a->size < r->size;
  alignas(4) uint8_t page[JFFS_PAGE] = {};
  auto* n = reinterpret_cast<fil_jffs_attr_node*>(page);
  *n = *a;
  n->magic = JFFS_MAGIC;
  n->seq = r->l1[1] != JFFS_UNSET ? fil_jffs_next_seq(v, r->l1[1]) : 0;
  n->type = JFFS_T_ATTR;
  n->page_size = page_bytes(v);
  n->ino = r->ino;
  memset(n->zero, 0, sizeof n->zero);
  memset(n->zero2, 0, sizeof n->zero2);
  n->hdr_ecc = fil_jffs_ecc16(10, n);
  n->crc = fil_jffs_crc(page, 52);
  n->ecc = fil_jffs_ecc16(54, page);
  alignas(4) fil_jffs_tag t{JFFS_MAGIC, n->seq, JFFS_T_ATTR, r->ino, 1, 0, 0, 0, 0};
  fil_jffs_seal_tag(&t);
  // The new size is on flash before the pages beyond it are given up: a power cut in between
  // leaves pages that the next mount cuts off, never a file shorter than its size.
  int32_t e = fil_jffs_write_chunk(v, page, &t, &r->l1[1]);
  if (e != ERR_OK) return e;
  if (shrink) fil_jffs_cut(r, v, a->size);
  r->size = a->size;
  r->flags = static_cast<uint8_t>((r->flags & ~JFFS_R_DIR) | ((a->mode & FIL_S_IFDIR) ? JFFS_R_DIR : 0));
  return ERR_OK;
}

fil_jffs_rec* fil_jffs_create(fil_jffs_vol* v, fil_jffs_rec* dir, const char* name, uint32_t len, uint32_t mode) {
  if (len > JFFS_NAME_MAX || !dir) {
    UTL_rpt_err(SRC, __LINE__, 1, "name too long for the flash file system");
    return nullptr;
  }
  if (fil_jffs_find_name(v, dir, name, len)) {
    UTL_rpt_err(SRC, __LINE__, 1, "name exists already");
    return nullptr;
  }
  fil_jffs_rec* r = fil_jffs_new_rec(v, -1, mode);
  if (!r) return nullptr;
  r->parent = dir->ino;
  if (fil_jffs_special_name(name, len)) r->flags |= JFFS_R_SPECIAL | JFFS_R_BLOCKS;
  fil_jffs_attr_node a{};
  a.mode = mode;
  a.atime = a.mtime = a.ctime = now_or_none();
  if (fil_jffs_write_name(v, r, name, len) != ERR_OK || fil_jffs_write_attr(v, r, &a) != ERR_OK) {
    fil_jffs_delete(v, r);
    fil_jffs_drop_rec(r);
    return nullptr;
  }
  return r;
}

void fil_jffs_delete(fil_jffs_vol* v, fil_jffs_rec* r) {
  fil_jffs_cut(r, v, 0);
  fil_jffs_obsolete(v, r->l1[1]);
  fil_jffs_obsolete(v, r->l1[0]);
  r->l1[0] = r->l1[1] = JFFS_UNSET;
}

// ---- data ----

int32_t fil_jffs_read(fil_jffs_rec* r, void* buf, uint32_t offset, uint32_t count) {
  fil_jffs_vol* v = r->vol;
  if (offset > r->size || (offset & (page_bytes(v) - 1))) {
    UTL_rpt_err(SRC, __LINE__, 0, "read beyond the end of a flash file");
    return ERR_INVAL;
  }
  if (count > r->size - offset) count = r->size - offset;
  uint8_t* dst = static_cast<uint8_t*>(buf);
  uint32_t p = offset >> v->page_shift;
  uint32_t done = 0;
  alignas(4) fil_jffs_tag tags[64];
  while (done < count) {
    uint32_t n = 1;
    uint32_t first;
    if (blocks_of(r)) {
      uint32_t* slot = fil_jffs_chunk_slot(r, (p >> v->blk_shift) + 2, false);
      if (!slot || *slot == JFFS_UNSET) break;
      uint32_t in_blk = p & (v->ppb - 1);
      uint32_t want = (count - done + page_bytes(v) - 1) >> v->page_shift;
      n = v->ppb - in_blk < want ? v->ppb - in_blk : want;
      first = (*slot << v->blk_shift) + in_blk;
    } else {
      uint32_t* slot = fil_jffs_chunk_slot(r, p + 2, false);
      if (!slot || *slot == JFFS_UNSET) break;
      first = *slot;
    }
    uint32_t got = blocks_of(r) ? read_block_pages(v, tags, dst + done, first, n)
                                : fil_jffs_read_verified(v, tags, dst + done, first, n) == ERR_OK ? n : 0;
    uint32_t bytes = got << v->page_shift;
    done += bytes < count - done ? bytes : count - done;
    if (got < n) break;
    p += n;
  }
  return static_cast<int32_t>(done);
}

int32_t fil_jffs_write(fil_jffs_vol* v, fil_jffs_rec* r, const void* data, uint32_t offset, uint32_t count) {
  if (offset & (page_bytes(v) - 1)) return ERR_INVAL;
  if ((r->flags & JFFS_R_SPECIAL) && !blocks_of(r)) {
    fil_jffs_cut(r, v, 0);
    r->flags |= JFFS_R_BLOCKS;
  }
  const uint8_t* src = static_cast<const uint8_t*>(data);
  int32_t e = blocks_of(r) ? write_blocks(v, r, src, offset, count) : write_pages(v, r, src, offset, count);
  if (e == ERR_OK && offset + count > r->size) r->size = offset + count;
  return e;
}

int32_t fil_jffs_fill(fil_jffs_vol* v, fil_jffs_rec* r, uint8_t byte, uint32_t offset, uint32_t count) {
  uint32_t end = offset + count;
  uint8_t* s = v->scratch;
  for (uint32_t p = offset & ~(page_bytes(v) - 1); p < end; p += page_bytes(v)) {
    uint32_t from = offset > p ? offset : p;
    uint32_t to = end < p + page_bytes(v) ? end : p + page_bytes(v);
    bool partly = from > p || to < p + page_bytes(v);
    if (p < r->size && partly) {
      memset(s, 0, page_bytes(v));
      if (fil_jffs_read(r, s, p, page_bytes(v)) < 0) return ERR_IO;
    } else {
      memset(s, byte, page_bytes(v));
    }
    memset(s + (from - p), byte, to - from);
    uint32_t n = to == end ? end - p : page_bytes(v);
    int32_t e = fil_jffs_write(v, r, s, p, n);
    if (e != ERR_OK) return e;
  }
  return ERR_OK;
}

void fil_jffs_cut(fil_jffs_rec* r, fil_jffs_vol* v, uint32_t size) {
  uint32_t unit = blocks_of(r) ? block_bytes(v) : page_bytes(v);
  uint32_t first = (size + unit - 1) / unit + 2;
  uint32_t dropped = 0;
  for (uint32_t i = first; i < JFFS_CHUNKS; ++i) {
    uint32_t* slot = fil_jffs_chunk_slot(r, i, false);
    if (!slot) {
      if (i >= JFFS_L1_CHUNKS) i = JFFS_L1_CHUNKS + ((i - JFFS_L1_CHUNKS) / JFFS_TPAGE_CNT + 1) * JFFS_TPAGE_CNT - 1;
      continue;
    }
    if (*slot == JFFS_UNSET) continue;
    if (blocks_of(r)) {
      fil_jffs_erase_block(v, *slot, true);
      dropped += v->ppb;
    } else {
      fil_jffs_obsolete(v, *slot);
      ++dropped;
    }
    *slot = JFFS_UNSET;
  }
  if (first < JFFS_CHUNKS) fil_jffs_chunk_clear(r, first, JFFS_CHUNKS - first);
  r->pages = static_cast<uint16_t>(r->pages > dropped ? r->pages - dropped : 0);
  r->size = size;
}

// ---- mount: registering and validating ----

uint32_t fil_jffs_register(fil_jffs_vol* v, uint32_t page, const fil_jffs_tag* t) {
  if (t->type == JFFS_T_NAME || t->type == JFFS_T_ATTR) {
    alignas(4) uint8_t buf[JFFS_PAGE];
    if (fil_jffs_read_node(v, page, buf) != ERR_OK) return 0;
    fil_jffs_rec* r = find_or_new(v, t->ino);
    if (!r) return 1;
    int32_t e = enter(v, r, page, t);
    if (e < 0) return 0;
    if (e == 0) return 0;
    if (t->type == JFFS_T_ATTR) {
      auto* a = reinterpret_cast<const fil_jffs_attr_node*>(buf);
      r->ino = a->ino;
      r->flags = static_cast<uint8_t>((r->flags & ~JFFS_R_DIR) | ((a->mode & FIL_S_IFDIR) ? JFFS_R_DIR : 0));
      r->size = a->size;
    } else {
      auto* n = reinterpret_cast<fil_jffs_name_node*>(buf);
      n->name[JFFS_NAME_MAX] = 0;
      uint32_t len = static_cast<uint32_t>(strnlen(n->name, JFFS_NAME_MAX));
      r->parent = n->parent;
      r->name_crc = fil_jffs_crc(n->name, len);
      if (fil_jffs_special_name(n->name, len)) r->flags |= JFFS_R_SPECIAL;
    }
    return 1;
  }
  if (t->type == JFFS_T_DATA) {
    fil_jffs_rec* r = find_or_new(v, t->ino);
    if (!r) {
      UTL_rpt_err(SRC, __LINE__, 0, "no record for a flash data page");
      return 1;
    }
    if (blocks_of(r)) {
      fil_jffs_obsolete(v, page);
      r->parent = 0;
      return 0;
    }
    ++r->pages;
    return enter(v, r, page, t) == 1 ? 1 : 0;
  }
  if (t->type == JFFS_T_BDATA) {
    if ((t->chunk - 2u) % v->ppb != 0) return 0;
    fil_jffs_rec* r = find_or_new(v, t->ino);
    if (!r) return 0;
    if (!blocks_of(r)) {
      if (r->pages) {
        r->parent = 0;
        return 0;
      }
      r->flags |= JFFS_R_BLOCKS;
    }
    if (enter(v, r, page, t) != 1) return 0;
    r->pages = static_cast<uint16_t>(r->pages + v->ppb);
    return v->ppb;
  }
  return 0;
}

void fil_jffs_validate(fil_jffs_vol* v) {
  static fil_jffs_rec* recs[JFFS_REC_POOL];
  for (uint32_t pass = 0; pass < JFFS_REC_POOL; ++pass) {
    uint32_t n = 0;
    all_records(v, recs, &n);
    bool changed = false;
    for (uint32_t k = 0; k < n; ++k) {
      fil_jffs_rec* r = recs[k];
      if (r == v->root) continue;
      uint32_t need = pages_needed(v, r, r->size);
      if (r->pages > need) fil_jffs_cut(r, v, r->size);
      fil_jffs_rec* parent = r->parent && r->parent != 0xFFFF ? fil_jffs_find_rec(v, r->parent) : nullptr;
      bool nodes = r->l1[0] != JFFS_UNSET && r->l1[1] != JFFS_UNSET;
      bool ends = true;
      if (r->size) {
        uint32_t unit = blocks_of(r) ? block_bytes(v) : page_bytes(v);
        uint32_t* a = fil_jffs_chunk_slot(r, 2, false);
        uint32_t* b = fil_jffs_chunk_slot(r, (r->size - 1) / unit + 2, false);
        ends = a && *a != JFFS_UNSET && b && *b != JFFS_UNSET;
      }
      if (parent && (parent->flags & JFFS_R_DIR) && nodes && r->pages == need && ends) continue;
      fil_jffs_delete(v, r);
      fil_jffs_drop_rec(r);
      changed = true;
    }
    if (!changed) break;
  }
}

// ---- collection and refresh ----

int32_t fil_jffs_relocate(fil_jffs_vol* v, uint32_t page, fil_jffs_tag* t, bool keep) {
  if (fil_jffs_tag_obsolete(t)) return ERR_NOENT;
  int32_t e = fil_jffs_check_tag_retry(v, page, t, nullptr);
  if (e != ERR_OK) return e;
  alignas(4) uint8_t buf[JFFS_PAGE];
  if (t->type == JFFS_T_DATA) {
    alignas(4) fil_jffs_tag t2;
    e = fil_jffs_read_verified(v, &t2, buf, page, 1);
  } else if (t->type == JFFS_T_NAME || t->type == JFFS_T_ATTR) {
    e = fil_jffs_read_node(v, page, buf);
  } else {
    return 0;
  }
  if (e != ERR_OK) return e;
  fil_jffs_rec* r = fil_jffs_find_rec(v, t->ino);
  if (!r) return 0;
  uint32_t* slot = fil_jffs_chunk_slot(r, t->chunk, false);
  if (!slot || *slot != page) return 0;
  if (!keep) *slot = JFFS_UNSET;
  alignas(4) fil_jffs_tag tag = *t;
  e = fil_jffs_write_chunk(v, buf, &tag, slot);
  if (e != ERR_OK) {
    if (!keep) *slot = page;   // the old copy stays in use
    return e;
  }
  return static_cast<int32_t>(*slot);
}

int32_t fil_jffs_collect(fil_jffs_vol* v, uint32_t n) {
  uint32_t done = 0;
  for (uint32_t b = 0; b < v->blocks && done < n; ++b)
    if (v->blk[b].state == JFFS_B_DIRTY && b != v->cur_blk && fil_jffs_erase_block(v, b, true) == ERR_OK) ++done;
  if (done >= n) return static_cast<int32_t>(done);
  v->flags |= JFFS_V_RECLAIM;
  alignas(4) fil_jffs_tag tags[64];
  for (uint32_t guard = 0; done < n && guard < v->blocks; ++guard) {
    uint32_t best = NO_BLOCK;
    for (uint32_t b = 0; b < v->blocks; ++b)
      if (v->blk[b].state == JFFS_B_PARTIAL && b != v->cur_blk && (best == NO_BLOCK || v->blk[b].valid < v->blk[best].valid))
        best = b;
    if (best == NO_BLOCK) break;
    uint32_t first = best << v->blk_shift;
    if (fil_jffs_read_tags(v, first, tags, v->ppb * JFFS_TAG) != ERR_OK) break;
    bool failed = false;
    for (uint32_t i = 0; i < v->ppb && v->blk[best].valid > 0; ++i) {
      if (!fil_jffs_tag_written(&tags[i]) || fil_jffs_tag_obsolete(&tags[i])) continue;
      int32_t e = fil_jffs_relocate(v, first + i, &tags[i], false);
      // A page whose tag does not read (one torn by a power cut) was never counted valid: it
      // lowers nothing, or the block's last valid pages would be erased unmoved.
      if (e == ERR_INTEGRITY) continue;
      if (e < 0) {
        // A page that cannot be moved keeps its block.
        failed = true;
        break;
      }
      --v->blk[best].valid;
    }
    if (failed) break;
    if (fil_jffs_erase_block(v, best, true) == ERR_OK) ++done;
  }
  v->flags &= static_cast<uint8_t>(~JFFS_V_RECLAIM);
  return static_cast<int32_t>(done);
}

void fil_jffs_refresh(fil_jffs_vol* v) {
  for (uint32_t& p : v->refresh) {
    uint32_t page = p;
    p = JFFS_UNSET;
    if (page == JFFS_UNSET) continue;
    alignas(4) fil_jffs_tag t;
    if (fil_jffs_read_tags(v, page, &t, JFFS_TAG) == ERR_OK) fil_jffs_relocate(v, page, &t, true);
  }
  // Pages rewritten here may have been listed again by their reads.
  for (uint32_t& p : v->refresh) p = JFFS_UNSET;
}

// ---- the manager task ----

void fil_jffs_mngr_step(fil_jffs_vol* v) {
  for (uint32_t guard = 0; guard < v->blocks; ++guard) {
    if (!(v->n_dirty > 0 || (v->n_partial > 1 && v->n_free < FREE_LOW))) break;
    fil_jffs_lock(v);
    v->flags |= JFFS_V_COLLECTING;
    int32_t n = fil_jffs_collect(v, 1);
    v->flags &= static_cast<uint8_t>(~JFFS_V_COLLECTING);
    fil_jffs_unlock(v);
    if (n <= 0) break;
  }
  if (v->flags & JFFS_V_REFRESH) {
    fil_jffs_lock(v);
    fil_jffs_refresh(v);
    v->flags &= static_cast<uint8_t>(~JFFS_V_REFRESH);
    fil_jffs_unlock(v);
  }
  if (v->flags & JFFS_V_BBT_CHANGED) fil_jffs_store_bbt(v);
}

extern "C" void fil_jffs_mngr_main(void) {
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    fil_jffs_vol* v = fil_jffs_volume();
    if (!v) continue;
    if ((bits & TSK_EVNT_START) && !(v->flags & JFFS_V_MNGR)) {
      fil_jffs_load_bbt(v);
      v->flags |= JFFS_V_MNGR;
    }
    if ((bits & TSK_EVNT_PERIODIC) && (v->flags & JFFS_V_MNGR)) fil_jffs_mngr_step(v);
  }
}

extern "C" int32_t fil_jffs_start_mngr(void) {
  fil_jffs_vol* v = fil_jffs_volume();
  if (!v) return ERR_NODEV;
  if (!tsk_caller_is_sched_task()) return ERR_OK;
  TSK_pvg_send_evnt(JFFS_MNGR_TSK, TSK_EVNT_START);
  for (uint32_t i = 0; i < START_POLLS && !(v->flags & JFFS_V_MNGR); ++i) TSK_pvg_suspend(START_POLL_MS);
  return (v->flags & JFFS_V_MNGR) ? ERR_OK : ERR_TIMEOUT;
}

extern "C" int32_t fil_jffs_init(void) {
  fil_jffs_pools_init();
  fil_jffs_recs_init();
  fil_jffs_set_volume(nullptr);
  return fil_register_fs(&fil_jffs_type);
}
