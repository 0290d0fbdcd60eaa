// The maintenance log's store: packing records into the blocks of a section's ring, walking
// them defensively (a block whose bytes do not make sense ends the walk as "not found"), and the
// queries, the clear and the block reload.
#include "mon_log_store.h"

#include <algorithm>
#include <cstring>

#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

// Keeps each section as a ring of fixed-size blocks, held in memory and written through to the
// registry. An add goes into the newest block; when that is full the next block is wiped and
// becomes the newest, so the oldest records go first. The ring's first block names the newest one,
// and each block holds its record count and the offset of its last record. Queries start from
// these fields and check a record before copying it, so damaged bytes give "not found".
// mon_log_store_load must come first, since it sets the ring of each section.
enum : uint32_t {
  B_COUNT = 0,
  B_LAST = 2,
  B_NEWEST = 6,
  R_HDR = 8,
  R_MARK = 0x80,
  MAX_TYPE = 3,
  Q_BLK = 8,
  Q_OFST = 10,
  Q_VALS = 12,
  Q_TYPES = 52,
};

// Type 0 is one byte, type 3 two, types 1 and 2 four. Any other type would also give 4, so callers
// test against MAX_TYPE first.
uint32_t type_size(uint8_t t) { return t == 0 ? 1 : t == 3 ? 2 : 4; }
// Block 0 of a ring has a longer head, because it also holds the newest block's number at byte 6.
uint32_t data_start(uint32_t c) { return c == 0 ? 8 : 4; }

// Pads to the 4-byte grid, with four more bytes when the payload is already on it: payloads of 4
// and of 5 both take 16 bytes. Readers and find_free step by this length, so a change would make
// stored logs unreadable.
uint32_t stored_len(uint32_t payload) { return payload == 0 ? R_HDR : R_HDR + payload + (4 - payload % 4); }

// Bytes after the header (type nibbles and values) of a record, 0 with ok false when unsound.
uint32_t payload_len(const uint8_t* rec, uint32_t room, bool* ok) {
  *ok = false;
  // The room is tested first, so that the header bytes read next lie inside the block.
  if (room < R_HDR || !(rec[3] & R_MARK)) return 0;
  // The high half of this byte is the distance back to the record before, so it is masked off.
  const uint32_t n = rec[2] & 0x0F;
  if (n > MON_LOG_MAX_VALS) return 0;
  const uint32_t nib = (n + 1) / 2;
  if (R_HDR + nib > room) return 0;
  // Three values of types 0, 1 and 3 take 2 nibble bytes and 1 + 4 + 2 value bytes, a payload of
  // 9; stored_len makes that 20.
  uint32_t p = nib;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t t = (i % 2 == 0) ? rec[R_HDR + i / 2] & 0x0F : rec[R_HDR + i / 2] >> 4;
    if (t > MAX_TYPE) return 0;
    p += type_size(t);
  }
  if (n == 0) p = 0;
  if (R_HDR + p > room) return 0;
  *ok = true;
  return p;
}

// The record at offset o of a block, or null when there is none or it does not make sense.
const uint8_t* rec_at(const uint8_t* blk, uint32_t o) {
  if (o < 4 || o % 4 != 0 || o + R_HDR > MON_LOG_BLK_SIZE) return nullptr;
  bool ok = false;
  payload_len(blk + o, MON_LOG_BLK_SIZE - o, &ok);
  return ok ? blk + o : nullptr;
}

// Gives 0 for an unsound record; a walk that added it untested would stand still.
uint32_t len_at(const uint8_t* blk, uint32_t o) {
  bool ok = false;
  const uint32_t p = payload_len(blk + o, MON_LOG_BLK_SIZE - o, &ok);
  return ok ? stored_len(p) : 0;
}

// A view of one section's ring, with block numbers counted from the section's first block. It is
// made only after section_ok has passed, since oldest() divides by n().
struct section {
  const mon_log_store* st;
  uint32_t s;
  uint32_t n() const { return st->size[s]; }
  const uint8_t* head() const { return st->blk[st->first[s]]; }
  uint32_t newest() const {
    const uint32_t c = utl_get_le16(head() + B_NEWEST);
    // A damaged number is read as block 0, so the index stays inside the ring.
    return c < n() ? c : 0;
  }
  // The block after the newest is the next to be wiped, so it holds the oldest records, or none
  // while the ring is not yet full.
  uint32_t oldest() const { return (newest() + 1) % n(); }
  const uint8_t* blk(uint32_t b) const { return st->blk[st->first[s] + b]; }
};

bool section_ok(const mon_log_store* st, uint32_t s) { return s < MON_LOG_SECTIONS && st->size[s] > 0; }

// Fills the 64-byte reply of the record at (b, o).
void fill_rec(const uint8_t* r, uint32_t b, uint32_t o, uint8_t* out) {
  // Values shorter than four bytes rely on this: the rest of their slot stays zero, with no sign
  // extension.
  memset(out, 0, MON_LOG_REC_SIZE);
  const uint32_t n = r[2] & 0x0F;
  utl_put_le16(out, utl_get_le16(r));
  out[2] = static_cast<uint8_t>(n);
  out[3] = r[3];
  utl_put_le32(out + 4, utl_get_le32(r + 4));
  // The block and offset are what a client sends back to ask for the next or previous record.
  utl_put_le16(out + Q_BLK, b);
  utl_put_le16(out + Q_OFST, o);
  uint32_t at = R_HDR + (n + 1) / 2;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t t = (i % 2 == 0) ? r[R_HDR + i / 2] & 0x0F : r[R_HDR + i / 2] >> 4;
    const uint32_t sz = type_size(t);
    memcpy(out + Q_VALS + 4 * i, r + at, sz);
    out[Q_TYPES + i] = t;
    at += sz;
  }
}

uint32_t answer(const uint8_t* blk, uint32_t b, uint32_t o, uint8_t* out) {
  const uint8_t* r = rec_at(blk, o);
  if (!r) return MON_LOG_NOT_FOUND;
  fill_rec(r, b, o, out);
  return MON_LOG_FOUND;
}

void write_blk(mon_log_store* st, uint32_t abs) {
  // Counts only writes that succeeded, one for each registry notice that mon_log_blk_reload is to
  // ignore, and stops at 0xFFFF so as not to wrap to 0.
  if (REG_write_or_assert(MON_LOG_BLK_TAG + abs, st->blk[abs], MON_LOG_BLK_SIZE) == 0 && st->own_writes[abs] < 0xFFFF)
    ++st->own_writes[abs];
}

// The free offset of a block, or 0 when a record of this payload does not fit. A last-record
// offset off the 4-byte grid is a damaged block: taken as full, so that nothing is written over
// its records.
uint32_t find_free(const uint8_t* blk, uint32_t ds, uint32_t payload) {
  // An empty block has last offset 0, so the search starts at its data start; otherwise it starts
  // at the last record and steps over it.
  uint32_t o = std::max<uint32_t>(utl_get_le16(blk + B_LAST), ds);
  if (o % 4 != 0) return 0;
  for (uint32_t walked = 0; o + R_HDR <= MON_LOG_BLK_SIZE && (blk[o + 3] & R_MARK); ++walked) {
    const uint32_t len = len_at(blk, o);
    if (len == 0 || walked > uint32_t{MON_LOG_BLK_SIZE} / uint32_t{R_HDR}) return 0;   // unsound: treat as full
    o += len;
  }
  // The first test keeps the unsigned subtraction from wrapping. 0 can mean "full" because no
  // record starts below offset 4.
  if (o > MON_LOG_BLK_SIZE || MON_LOG_BLK_SIZE - o < payload + R_HDR) return 0;
  return o;
}

// Type nibbles, then the values in their sizes.
uint32_t pack(const mon_log_hdr* h, const uint32_t* values, const uint8_t* types, uint8_t* out) {
  // The count and types must have been checked by mon_log_add, as out has room for
  // MON_LOG_MAX_VALS values only.
  const uint32_t n = h->count;
  if (n == 0) return 0;
  uint32_t at = (n + 1) / 2;
  memset(out, 0, at);
  for (uint32_t i = 0; i < n; ++i) {
    out[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? types[i] : types[i] << 4);
    uint8_t le[4];
    utl_put_le32(le, values[i]);
    // Takes the low bytes, so a value too large for its type is cut: 300 as type 0 is stored as
    // 44.
    memcpy(out + at, le, type_size(types[i]));
    at += type_size(types[i]);
  }
  return at;
}

void add_to_section(mon_log_store* st, uint32_t s, const mon_log_hdr* h, const uint8_t* payload, uint32_t plen) {
  const uint32_t n = st->size[s];
  uint8_t* head = st->blk[st->first[s]];
  uint32_t c = utl_get_le16(head + B_NEWEST);
  if (c >= n) c = 0;
  uint8_t* blk = st->blk[st->first[s] + c];
  uint32_t o = find_free(blk, data_start(c), plen);
  uint8_t dist = 0;
  if (o == 0) {
    c = (c + 1) % n;
    blk = st->blk[st->first[s] + c];
    // Wiped before the newest number is set: when the ring returns to block 0, head is this same
    // block and the number would be lost. The zeros also matter to find_free, which takes a header
    // without its mark as free space.
    memset(blk, 0, MON_LOG_BLK_SIZE);
    utl_put_le16(head + B_NEWEST, c);
    // Block 0 as the new block is written once, at the end.
    if (c != 0) write_blk(st, st->first[s]);
    o = data_start(c);
  } else {
    const uint32_t last = utl_get_le16(blk + B_LAST);
    // The distance in 4-byte units lets mon_log_get_prev step back; 0 marks the first record of a
    // block. Ten 4-byte values make a record of 56 bytes, a distance of 14, which fits the four
    // bits.
    if (last >= data_start(c)) dist = static_cast<uint8_t>((o - last) / 4);
  }
  blk[B_COUNT] = static_cast<uint8_t>(blk[B_COUNT] + 1);
  utl_put_le16(blk + B_LAST, o);
  uint8_t* r = blk + o;
  utl_put_le16(r, h->id);
  r[2] = static_cast<uint8_t>((h->count & 0x0F) | (dist & 0x0F) << 4);
  r[3] = static_cast<uint8_t>(h->kind | R_MARK);
  utl_put_le32(r + 4, h->time);
  memcpy(r + R_HDR, payload, plen);
  write_blk(st, st->first[s] + c);
}

}  // namespace

extern "C" uint32_t mon_log_rec_len(const uint8_t* rec) {
  bool ok = false;
  // Takes a whole block as the room, so the caller must hold the complete record.
  const uint32_t p = payload_len(rec, MON_LOG_BLK_SIZE, &ok);
  return ok ? stored_len(p) : 0;
}

extern "C" void mon_log_store_load(mon_log_store* st) {
  static const uint8_t ZERO[MON_LOG_BLK_SIZE] = {};
  for (uint32_t b = 0; b < MON_LOG_BLKS; ++b)
    if (REG_read_or_write_dflt(MON_LOG_BLK_TAG + b, st->blk[b], MON_LOG_BLK_SIZE, ZERO) < 0)
      memset(st->blk[b], 0, MON_LOG_BLK_SIZE);
  uint8_t tbl[2 * MON_LOG_SECTIONS] = {};
  // Without the table each start reads 0xFFFF, so the sections stay at size 0: adds skip them and
  // queries find nothing.
  if (REG_read_or_assert(MON_LOG_SECTION_TAG, tbl, sizeof tbl) != 0) memset(tbl, 0xFF, sizeof tbl);
  memset(st->own_writes, 0, sizeof st->own_writes);
  memset(st->first, 0, sizeof st->first);
  memset(st->size, 0, sizeof st->size);
  for (uint32_t s = 0; s < MON_LOG_SECTIONS; ++s) {
    const uint32_t start = utl_get_le16(tbl + 2 * s);
    if (start >= MON_LOG_BLKS) break;
    // A section ends where the next one starts: starts 0 and 10 give the first ten blocks. The
    // last section runs to the final block, as does one followed by an unused entry, which the
    // clamp below cuts.
    uint32_t next = s == MON_LOG_SECTIONS - 1 ? uint32_t{MON_LOG_BLKS} : utl_get_le16(tbl + 2 * (s + 1));
    if (next >= MON_LOG_BLKS) next = MON_LOG_BLKS;
    st->first[s] = static_cast<uint16_t>(start);
    st->size[s] = static_cast<uint16_t>(next > start ? next - start : 0);
  }
}

extern "C" bool mon_log_blk_reload(mon_log_store* st, uint32_t tag) {
  if (tag < MON_LOG_BLK_TAG || tag >= MON_LOG_BLK_TAG + MON_LOG_BLKS) return false;
  const uint32_t b = tag - MON_LOG_BLK_TAG;
  // A notice of the store's own write: memory already holds those bytes, so it is counted off and
  // nothing is read.
  if (st->own_writes[b] > 0) {
    --st->own_writes[b];
    return false;
  }
  // Read aside first, so a failed read leaves the block in memory as it was.
  uint8_t blk[MON_LOG_BLK_SIZE];
  if (REG_read_or_assert(tag, blk, MON_LOG_BLK_SIZE) != 0) return false;
  memcpy(st->blk[b], blk, MON_LOG_BLK_SIZE);
  return true;
}

extern "C" uint32_t mon_log_add(mon_log_store* st, uint32_t mask, const mon_log_hdr* hdr, const uint32_t* values,
                                const uint8_t* types) {
  if (hdr->count > MON_LOG_MAX_VALS) return 1;
  for (uint32_t i = 0; i < hdr->count; ++i)
    if (types[i] > MAX_TYPE) return 1;
  if (sys_usr_is_booting(MON_LOG_BOOT_MS)) return 0;
  uint8_t payload[MON_LOG_MAX_VALS * 4 + MON_LOG_MAX_VALS] = {};
  const uint32_t plen = pack(hdr, values, types, payload);
  // Bit s of the mask selects section s, so a mask of 0x3 stores the record in sections 0 and 1,
  // each with its own copy.
  for (uint32_t s = 0; s < MON_LOG_SECTIONS; ++s)
    if ((mask & (1u << s)) && st->size[s] > 0) add_to_section(st, s, hdr, payload, plen);
  return 0;
}

extern "C" uint32_t mon_log_get_nth(const mon_log_store* st, uint32_t s, uint32_t k, uint8_t* out) {
  if (!section_ok(st, s)) return MON_LOG_NOT_FOUND;
  const section sec{st, s};
  uint32_t b = sec.oldest(), total = 0;
  // Finds the block by the counts alone: with counts 0, 3 and 4 from the oldest, k = 5 passes the
  // first two with total 3 and is the third record of the last block.
  for (uint32_t i = 0; i < sec.n(); ++i, b = (b + 1) % sec.n()) {
    const uint32_t cnt = sec.blk(b)[B_COUNT];
    if (k < total + cnt) break;
    total += cnt;
    if (i + 1 == sec.n()) return MON_LOG_NOT_FOUND;
  }
  const uint8_t* blk = sec.blk(b);
  uint32_t o = data_start(b);
  for (uint32_t i = total; i <= k; ++i) {
    if (i - total >= blk[B_COUNT]) return MON_LOG_NOT_FOUND;
    if (!rec_at(blk, o)) return MON_LOG_NOT_FOUND;
    if (i == k) return answer(blk, b, o, out);
    o += len_at(blk, o);
  }
  return MON_LOG_NOT_FOUND;
}

extern "C" uint32_t mon_log_get_nth_cur(const mon_log_store* st, uint32_t s, uint32_t k, mon_log_cursor* cur,
                                        uint8_t* out) {
  // Only the record right after the last one found in the same section goes on from the cursor;
  // any other k walks from the oldest block. The log must not change during such a walk, since the
  // cursor's totals count from the block that was oldest at its start.
  const bool follows = cur->valid && cur->s == s && cur->k + 1 == k && section_ok(st, s);
  if (!follows) {
    const uint32_t r = mon_log_get_nth(st, s, k, out);
    cur->valid = r == MON_LOG_FOUND;
    if (cur->valid) {
      // The walk of the query itself, to remember where its block stands in the ring.
      const section sec{st, s};
      uint32_t b = sec.oldest(), total = 0, i = 0;
      for (; i < sec.n(); ++i, b = (b + 1) % sec.n()) {
        const uint32_t cnt = sec.blk(b)[B_COUNT];
        if (k < total + cnt) break;
        total += cnt;
      }
      *cur = {true, s, k, i, b, total, utl_get_le16(out + Q_OFST)};
    }
    return r;
  }
  const section sec{st, s};
  // Stays false on each failing return below, so the next call walks afresh.
  cur->valid = false;
  const uint8_t* blk = sec.blk(cur->b);
  uint32_t o = cur->o;
  if (k - cur->total < blk[B_COUNT]) {
    o += len_at(blk, o);
  } else {
    // Past the block: the next one in the ring that holds records, as the query walks them.
    uint32_t b = cur->b, total = cur->total + blk[B_COUNT], i = cur->i + 1;
    for (;; ++i) {
      if (i >= sec.n()) return MON_LOG_NOT_FOUND;
      b = (b + 1) % sec.n();
      const uint32_t cnt = sec.blk(b)[B_COUNT];
      if (k < total + cnt) break;
      total += cnt;
    }
    cur->b = b;
    cur->i = i;
    cur->total = total;
    blk = sec.blk(b);
    o = data_start(b);
  }
  if (o >= MON_LOG_BLK_SIZE || !rec_at(blk, o) || answer(blk, cur->b, o, out) != MON_LOG_FOUND) return MON_LOG_NOT_FOUND;
  cur->valid = true;
  cur->k = k;
  cur->o = o;
  return MON_LOG_FOUND;
}

extern "C" uint32_t mon_log_get_first(const mon_log_store* st, uint32_t s, uint8_t* out) {
  if (!section_ok(st, s)) return MON_LOG_NOT_FOUND;
  const section sec{st, s};
  uint32_t b = sec.oldest();
  // Empty blocks, and blocks whose first record is unsound, are passed over.
  for (uint32_t i = 0; i < sec.n(); ++i, b = (b + 1) % sec.n())
    if (answer(sec.blk(b), b, data_start(b), out) == MON_LOG_FOUND) return MON_LOG_FOUND;
  return MON_LOG_NOT_FOUND;
}

extern "C" uint32_t mon_log_get_last(const mon_log_store* st, uint32_t s, uint8_t* out) {
  if (!section_ok(st, s)) return MON_LOG_NOT_FOUND;
  const section sec{st, s};
  const uint32_t c = sec.newest();
  const uint32_t o = utl_get_le16(sec.blk(c) + B_LAST);
  // A block becomes the newest together with its first record, so an empty newest block means an
  // empty section.
  if (o < data_start(c)) return MON_LOG_NOT_FOUND;
  return answer(sec.blk(c), c, o, out);
}

extern "C" uint32_t mon_log_get_next(const mon_log_store* st, uint32_t s, uint16_t b, uint16_t o, uint8_t* out) {
  if (!section_ok(st, s) || b >= st->size[s]) return MON_LOG_NOT_FOUND;
  const section sec{st, s};
  const uint8_t* blk = sec.blk(b);
  // The last record, or an offset that holds no sound record, goes straight on to the next block.
  if (rec_at(blk, o) && o < utl_get_le16(blk + B_LAST)) {
    const uint32_t next = o + len_at(blk, o);
    if (next < MON_LOG_BLK_SIZE && answer(blk, b, next, out) == MON_LOG_FOUND) return MON_LOG_FOUND;
  }
  if (b == sec.newest()) return MON_LOG_NOT_FOUND;
  const uint32_t nb = (b + 1u) % sec.n();
  return answer(sec.blk(nb), nb, data_start(nb), out);
}

extern "C" uint32_t mon_log_get_prev(const mon_log_store* st, uint32_t s, uint16_t b, uint16_t o, uint8_t* out) {
  if (!section_ok(st, s) || b >= st->size[s]) return MON_LOG_NOT_FOUND;
  const section sec{st, s};
  const uint8_t* r = rec_at(sec.blk(b), o);
  if (!r) return MON_LOG_NOT_FOUND;
  const uint32_t d = r[2] >> 4;
  if (d != 0) {
    // For o = 36 and d = 4 the record before is at 20; a distance reaching into the block's head
    // is refused.
    if (4 * d > o - data_start(b)) return MON_LOG_NOT_FOUND;   // a distance outside the block
    return answer(sec.blk(b), b, o - 4 * d, out);
  }
  const uint32_t pb = b == 0 ? sec.n() - 1 : b - 1u;
  // The block before the oldest is the newest, so the walk back ends here and does not go round
  // the ring. With a single block pb is b itself and this also ends it.
  if (pb == sec.newest()) return MON_LOG_NOT_FOUND;
  const uint32_t last = utl_get_le16(sec.blk(pb) + B_LAST);
  if (last < data_start(pb)) return MON_LOG_NOT_FOUND;
  return answer(sec.blk(pb), pb, last, out);
}

extern "C" void mon_log_store_clear(mon_log_store* st) {
  for (uint32_t b = 0; b < MON_LOG_BLKS; ++b) {
    // Wipes the heads too, so block 0 is the newest again in each ring; the section table is kept.
    memset(st->blk[b], 0, MON_LOG_BLK_SIZE);
    write_blk(st, b);
    // Lets other tasks run between the registry writes.
    tsk_usr_suspend(1);
  }
}
