// The map container reader's subfiles: path parsing, the directory search with its look-up
// cache, and the 32 handles that open, read, peek and close subfiles sector by sector through the
// block cache.
#include <cstring>

#include "mdb_img_prv.h"

namespace {

constexpr uint32_t NAME_LEN = 8, TYPE_LEN = 3, FULL_LEN = NAME_LEN + TYPE_LEN;
constexpr int32_t ANY_PART = -1;

bool name_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || c == '?';
}

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// "v:NAME.TYP" into the handle's space-padded name and type: 0 and the volume, or -1.
int32_t parse_path(const char* path, mdb_img_file& f, uint32_t* vol) {
  // Padding comes first so that a short name compares equal to the space-filled form in the
  // directory: "0:ab.img" becomes "AB" with six spaces and "IMG".
  memset(f.name, ' ', NAME_LEN);
  memset(f.type, ' ', TYPE_LEN);
  if (!path || path[0] < '0' || path[0] >= static_cast<char>('0' + MDB_IMG_VOL_CNT) || path[1] != ':')
    return MDB_IMG_FAIL;
  *vol = static_cast<uint32_t>(path[0] - '0');
  bool in_type = false;
  uint32_t n = 0;
  for (const char* p = path + 2; *p; ++p) {
    if (*p == '.') {
      if (in_type) return MDB_IMG_FAIL;
      in_type = true;
      // The index restarts for the type, whose limit is 3 characters in place of 8; one character
      // too many in either part refuses the path.
      n = 0;
      continue;
    }
    const char c = fold(*p);
    if (!name_char(c) || n >= (in_type ? TYPE_LEN : NAME_LEN)) return MDB_IMG_FAIL;
    (in_type ? f.type : f.name)[n++] = c;
  }
  return MDB_IMG_OK;
}

void full_name(const mdb_img_file& f, char out[FULL_LEN]) {
  memcpy(out, f.name, NAME_LEN);
  memcpy(out + NAME_LEN, f.type, TYPE_LEN);
}

// Whether a directory entry is in use, of part p (or any) and matches the handle's name.
bool entry_matches(const uint8_t* e, const char want[FULL_LEN], int32_t part) {
  // The part number is compared before the name because every part of a long subfile carries the
  // same name. A '?' in the wanted name accepts whatever character the entry has there.
  if (e[MDB_DIR_IN_USE] != 1) return false;
  if (part != ANY_PART && e[MDB_DIR_PART] != part) return false;
  for (uint32_t i = 0; i < FULL_LEN; ++i)
    if (want[i] != '?' && want[i] != static_cast<char>(e[MDB_DIR_NAME + i])) return false;
  return true;
}

// One directory sector through the block cache: 0 and whether it matches, or -1.
int32_t check_dir_sctr(uint32_t vol, uint32_t sctr, const char want[FULL_LEN], int32_t part, bool* match) {
  const mdb_img_vol& v = mdb_img_t.vol[vol];
  mdb_img_blk* blk = nullptr;
  if (mdb_img_blk_fetch(mdb_img_addr(vol, v.img_base + sctr), &blk) != MDB_IMG_OK) return MDB_IMG_FAIL;
  *match = entry_matches(blk->data, want, part);
  // Only the verdict leaves this function, so the reference is given back at once and a long
  // directory search holds no more than one buffer at a time.
  mdb_img_blk_drop(blk);
  return MDB_IMG_OK;
}

// The key is the volume, the part and the 11 characters as searched, with any '?' compared
// literally. Cleared records have flags 0 and never match, because the wanted flags always include
// the in-use bit.
mdb_img_dir_ce* dir_cache_find(uint32_t vol, const char want[FULL_LEN], int32_t part) {
  const uint8_t flags = static_cast<uint8_t>(MDB_IMG_FILE_IN_USE | (vol << MDB_IMG_FILE_VOL_SHIFT));
  for (mdb_img_dir_ce& e : mdb_img_t.dir)
    if (e.flags == flags && e.part == static_cast<uint8_t>(part) && memcmp(e.name, want, FULL_LEN) == 0) return &e;
  return nullptr;
}

// Replaces the record with the greatest age. Ages are unsigned differences from the current stamp,
// so they stay right when the counter wraps: at stamp 1, a record stamped 0xFFFFFFFF has age 2.
void dir_cache_store(uint32_t vol, const char want[FULL_LEN], int32_t part, uint32_t sctr) {
  mdb_img_dir_ce* oldest = &mdb_img_t.dir[0];
  for (mdb_img_dir_ce& e : mdb_img_t.dir)
    if (mdb_img_t.dir_stamp - e.stamp > mdb_img_t.dir_stamp - oldest->stamp) oldest = &e;
  memcpy(oldest->name, want, FULL_LEN);
  oldest->flags = static_cast<uint8_t>(MDB_IMG_FILE_IN_USE | (vol << MDB_IMG_FILE_VOL_SHIFT));
  oldest->part = static_cast<uint8_t>(part);
  oldest->sctr = static_cast<uint16_t>(sctr);
  oldest->stamp = mdb_img_t.dir_stamp;
}

// Finds the entry of the handle's name and part p from sector d (with restart: then from the
// first directory sector up to d): 0 with the sector in the handle, -1 read error, -3 none.
int32_t dir_search(mdb_img_file& f, int32_t part, uint32_t d, bool restart) {
  const uint32_t vol = mdb_img_file_vol(&f);
  const mdb_img_vol& v = mdb_img_t.vol[vol];
  char want[FULL_LEN];
  full_name(f, want);
  ++mdb_img_t.dir_stamp;
  mdb_img_dir_ce* hit = dir_cache_find(vol, want, part);
  if (hit) {
    hit->stamp = mdb_img_t.dir_stamp;
    // The remembered sector is only a better starting point. The loop below still checks the entry
    // there and searches on if it does not match.
    d = hit->sctr;
  }
  const uint32_t first = v.dir_start, end = v.dir_start + v.dir_sctr_cnt;
  // A start outside the directory, such as an outdated hint, falls back to the first entry instead
  // of failing.
  if (d < first || d >= end) d = first;
  // The second pass covers only what the first one skipped. With a directory of sectors 8 to 27
  // and d = 15, pass 0 checks 15 to 27 and pass 1 checks 8 to 14. Without restart, or when d is
  // already the first sector, pass 1 is empty.
  const uint32_t wrap_end = (restart && d != first) ? d : first;
  for (uint32_t pass = 0; pass < 2; ++pass) {
    const uint32_t from = pass == 0 ? d : first, to = pass == 0 ? end : wrap_end;
    for (uint32_t s = from; s < to; ++s) {
      bool match = false;
      if (check_dir_sctr(vol, s, want, part, &match) != MDB_IMG_OK) return MDB_IMG_FAIL;
      if (!match) continue;
      f.last_entry = s;
      if (!hit) dir_cache_store(vol, want, part, s);
      return MDB_IMG_OK;
    }
  }
  return MDB_IMG_NOT_FOUND;
}

// The number of sectors in all clusters, so one more than the highest valid image sector. It
// serves both as the "no block" mark in blk_sctr and as the bound load_blk checks. A 16-bit count
// shifted by at most 15 stays within 32 bits.
uint32_t no_blk_index(const mdb_img_vol& v) { return static_cast<uint32_t>(v.clstr_cnt) << v.clstr_exp; }

// The image sector of file sector s from its part entry, or -1.
int32_t sctr_from_dir(mdb_img_file& f, uint32_t s, uint32_t* img_sctr) {
  const uint32_t vol = mdb_img_file_vol(&f);
  const mdb_img_vol& v = mdb_img_t.vol[vol];
  // With clstr_exp 3 an entry covers 1920 sectors. File sector 2005 is then in part 1 at remainder
  // 85, which is slot 10; if that slot holds cluster 300, the image sector is 300 * 8 + 5 = 2405.
  // Part numbers are one byte in the entry, hence the limit of 255.
  const uint32_t part = s / v.sctrs_per_entry;
  if (part > 0xFF) return MDB_IMG_FAIL;
  // Starting at the entry last found makes forward reading cheap, as the next part often lies
  // close behind; the restart lets a backward move find an earlier part. The search leaves the
  // entry's sector in last_entry, which the fetch below depends on.
  if (dir_search(f, static_cast<int32_t>(part), f.last_entry, true) != MDB_IMG_OK) return MDB_IMG_FAIL;
  mdb_img_blk* blk = nullptr;
  if (mdb_img_blk_fetch(mdb_img_addr(vol, v.img_base + f.last_entry), &blk) != MDB_IMG_OK) return MDB_IMG_FAIL;
  const uint32_t k = (s % v.sctrs_per_entry) >> v.clstr_exp;
  const uint16_t c = mdb_img_le16(blk->data + MDB_DIR_CLSTRS + 2 * k);
  mdb_img_blk_drop(blk);
  if (c == MDB_DIR_NO_CLSTR || c >= v.clstr_cnt) return MDB_IMG_FAIL;
  *img_sctr = (static_cast<uint32_t>(c) << v.clstr_exp) + (s & v.clstr_mask);
  return MDB_IMG_OK;
}

// Loads the block of file sector s into the handle; under the semaphore.
int32_t load_blk(mdb_img_file& f, uint32_t s) {
  const uint32_t vol = mdb_img_file_vol(&f);
  const mdb_img_vol& v = mdb_img_t.vol[vol];
  // The old block's file sector and image sector are saved before it is dropped, because the
  // shortcuts below compute the new place from them. had_img has a meaning only when had is true.
  const uint32_t b = f.blk_sctr;
  const bool had = f.blk != nullptr && b != no_blk_index(v);
  const uint32_t had_img = (f.blk_addr & MDB_IMG_SCTR_BITS) - v.img_base;
  mdb_img_blk_drop(f.blk);
  f.blk = nullptr;
  // The handle is marked as having no block before anything can fail, so after an error the next
  // access goes through the directory again.
  f.blk_sctr = no_blk_index(v);
  uint32_t img_sctr = 0;
  if (had && (v.flags & MDB_IMG_VOL_CONTIG)) {
    // On a contiguous volume, distance in the file equals distance in the image. Moving back works
    // through unsigned wrap: from file sector 10 at image sector 500, sector 7 gives 497.
    img_sctr = had_img + (s - b);
  } else if (had && s / v.sctrs_per_entry == b / v.sctrs_per_entry && (s >> v.clstr_exp) == (b >> v.clstr_exp)) {
    // Within one cluster only the offset changes. With 8-sector clusters, going from file sector
    // 10 at image sector 802 to sector 13 gives 802 + 5 - 2 = 805, with no directory access.
    img_sctr = had_img + (s & v.clstr_mask) - (b & v.clstr_mask);
  } else if (sctr_from_dir(f, s, &img_sctr) != MDB_IMG_OK) {
    return MDB_IMG_FAIL;
  }
  // A damaged size or directory never sends a read outside the image's clusters.
  if (img_sctr >= no_blk_index(v)) return MDB_IMG_FAIL;
  const uint32_t addr = mdb_img_addr(vol, v.img_base + img_sctr);
  if (mdb_img_blk_fetch(addr, &f.blk) != MDB_IMG_OK) return MDB_IMG_FAIL;
  f.blk_addr = addr;
  f.blk_sctr = s;
  return MDB_IMG_OK;
}

// The pointer must lie inside the handle table before its flags are read, so null and pointers
// outside the table are refused without being dereferenced.
bool is_open(const mdb_img_file* f) {
  return f && f >= mdb_img_t.file && f < mdb_img_t.file + MDB_IMG_FILE_CNT && (f->flags & MDB_IMG_FILE_IN_USE);
}

// Makes file sector s the loaded one, taking the semaphore only for a load.
int32_t ensure_blk(mdb_img_file& f, uint32_t s) {
  // The handle's own reference keeps the loaded buffer from being reused, so repeated access
  // within one sector needs no semaphore.
  if (f.blk && f.blk_sctr == s) return MDB_IMG_OK;
  mdb_img_lock();
  const int32_t r = load_blk(f, s);
  mdb_img_unlock();
  return r;
}

int32_t open_locked(mdb_img_file& f, const char* path, int16_t hint) {
  uint32_t vol = 0;
  if (parse_path(path, f, &vol) != MDB_IMG_OK) return MDB_IMG_FAIL;
  const mdb_img_vol& v = mdb_img_t.vol[vol];
  if (!v.mounted) return MDB_IMG_FAIL;
  // The flags must be set before the search, because dir_search takes the volume from them. If a
  // later step fails, mdb_img_open clears the handle again.
  f.flags = static_cast<uint8_t>(MDB_IMG_FILE_IN_USE | (vol << MDB_IMG_FILE_VOL_SHIFT));
  const uint32_t from = hint < 0 ? v.dir_start : static_cast<uint32_t>(hint);
  const int32_t found = dir_search(f, 0, from, true);
  if (found != MDB_IMG_OK) return found;
  mdb_img_blk* blk = nullptr;
  if (mdb_img_blk_fetch(mdb_img_addr(vol, v.img_base + f.last_entry), &blk) != MDB_IMG_OK) return MDB_IMG_FAIL;
  // The stored name replaces the one asked for, so a '?' becomes the real character and later
  // parts are searched under this exact subfile's name.
  memcpy(f.name, blk->data + MDB_DIR_NAME, NAME_LEN);
  memcpy(f.type, blk->data + MDB_DIR_NAME + NAME_LEN, TYPE_LEN);
  f.flags |= blk->data[MDB_DIR_FLAGS] & MDB_IMG_FILE_ENTRY_FLAGS;
  f.size = mdb_img_le32(blk->data + MDB_DIR_SIZE);
  mdb_img_blk_drop(blk);
  // last_entry moves on as later parts are found, so the sector of part 0 is kept separately.
  f.part0_hint = static_cast<uint16_t>(f.last_entry);
  f.pos = 0;
  f.blk = nullptr;
  f.blk_sctr = no_blk_index(v);
  return MDB_IMG_OK;
}

}  // namespace

int32_t mdb_img_open(mdb_img_file** slot, const char* path, int16_t hint) {
  if (!slot) return MDB_IMG_FAIL;
  mdb_img_lock();
  mdb_img_file* f = nullptr;
  for (mdb_img_file& h : mdb_img_t.file)
    if (!(h.flags & MDB_IMG_FILE_IN_USE)) {
      f = &h;
      break;
    }
  int32_t r = MDB_IMG_FAIL;
  if (f) {
    // Clearing gives a reused handle a known state. The second clear, on failure, also removes the
    // in-use flag and so returns the handle to the free ones.
    memset(f, 0, sizeof *f);
    r = open_locked(*f, path, hint);
    if (r != MDB_IMG_OK) memset(f, 0, sizeof *f);
  }
  *slot = r == MDB_IMG_OK ? f : nullptr;
  mdb_img_unlock();
  return r;
}

int32_t mdb_img_close(mdb_img_file** slot) {
  if (!slot) return MDB_IMG_FAIL;
  mdb_img_lock();
  mdb_img_file* f = *slot;
  const bool open = is_open(f);
  if (open) {
    mdb_img_blk_drop(f->blk);
    memset(f, 0, sizeof *f);
    *slot = nullptr;
  }
  mdb_img_unlock();
  return open ? MDB_IMG_OK : MDB_IMG_FAIL;
}

int32_t mdb_img_read(mdb_img_file* f, void* buf, int32_t n) {
  if (!is_open(f)) return MDB_IMG_FAIL;
  // The sum is made in 64 bits, so a position near the top of the 32-bit range cannot wrap round
  // and pass the test.
  if (n < 0 || uint64_t{f->pos} + static_cast<uint64_t>(n) > f->size) return MDB_IMG_PAST_END;
  if (n > 0 && !buf) return MDB_IMG_FAIL;
  uint8_t* out = static_cast<uint8_t*>(buf);
  uint32_t left = static_cast<uint32_t>(n);
  while (left > 0) {
    // Each round copies up to a sector boundary: 600 bytes from position 500 are taken as 12, 512
    // and 76. If a load fails midway, the position keeps the advance of the rounds already copied.
    const int32_t r = ensure_blk(*f, f->pos / MDB_IMG_SCTR_SIZE);
    if (r != MDB_IMG_OK) return r;
    const uint32_t in_sctr = f->pos % MDB_IMG_SCTR_SIZE, take = MDB_IMG_SCTR_SIZE - in_sctr < left ? MDB_IMG_SCTR_SIZE - in_sctr : left;
    memcpy(out, f->blk->data + in_sctr, take);
    out += take;
    f->pos += take;
    left -= take;
  }
  return MDB_IMG_OK;
}

uint32_t mdb_img_peek(mdb_img_file* f, const uint8_t** out) {
  if (out) *out = nullptr;
  if (!is_open(f) || !out || f->pos >= f->size) return 0;
  if (ensure_blk(*f, f->pos / MDB_IMG_SCTR_SIZE) != MDB_IMG_OK) return 0;
  const uint32_t in_sctr = f->pos % MDB_IMG_SCTR_SIZE, to_sctr_end = MDB_IMG_SCTR_SIZE - in_sctr,
                 to_file_end = f->size - f->pos;
  *out = f->blk->data + in_sctr;
  // The position does not move, and the pointer holds only while the handle keeps this block. With
  // size 1000 and position 900, 124 bytes remain in the sector but 100 in the file, so 100 is
  // returned.
  return to_sctr_end < to_file_end ? to_sctr_end : to_file_end;
}

int32_t mdb_img_get_pos(const mdb_img_file* f, uint32_t* pos, uint32_t* left) {
  if (!is_open(f) || !pos || !left) return MDB_IMG_FAIL;
  const uint32_t to_sctr_end = MDB_IMG_SCTR_SIZE - f->pos % MDB_IMG_SCTR_SIZE;
  // Callers may set the position beyond the size; the test keeps the subtraction from wrapping and
  // reports 0 bytes left.
  const uint32_t to_file_end = f->pos < f->size ? f->size - f->pos : 0;
  *pos = f->pos;
  *left = to_sctr_end < to_file_end ? to_sctr_end : to_file_end;
  return MDB_IMG_OK;
}

mdb_img_file* mdb_img_get_name(mdb_img_file* f, char name[9]) {
  // Success is the null return at the end; getting the handle back means nothing was written. An
  // 8-character name puts its terminator at index 8, hence the 9-byte buffer.
  if (!is_open(f) || !name) return f;
  uint32_t n = 0;
  while (n < NAME_LEN && f->name[n] != ' ') {
    name[n] = f->name[n];
    ++n;
  }
  name[n] = 0;
  return nullptr;
}
