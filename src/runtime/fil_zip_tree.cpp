// Zip archives of files and directory trees, over the kernel's zip library: zipping a file or a
// tree into an archive, extracting entries into a directory (creating missing parents, never
// writing outside it), testing entries and passwords, sizes, deleting entries in place, and zip
// entries read through file-like calls. The copy and compression buffers are shared by every
// caller of the library and guarded by kernel semaphore 10.
#include "fil_zip_tree.h"

#include <cctype>
#include <cstring>

#include "fil_usr_stubs.h"
#include "fil_zip_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_err.h"

namespace {

// The whole-archive calls open an archive, run the per-entry calls over it and close it again on
// both success and failure. The per-entry calls check the archive state, take the buffer lock,
// open an entry on the shared buffers, move data in chunks through g_copy and close the entry
// before the lock goes. Index lookups walk the central directory and remember the last position in
// the archive record. Deleting rewrites the archive in place and then corrects the end record and
// the stored offsets.
enum : uint32_t {
  O_READ = 4,
  O_WRITE_CREATE = 14,
  O_DIR = 260,
  ENT_CREATE = FIL_ZIP_O_WRITE | FIL_ZIP_O_CREAT,
  NEW_MODE = 0x777,
  S_IFMT = 0xF000,
  S_IFDIR = 0x1000,
  S_IFREG = 0x2000,
  ATTR_DIR = 0x10,
  FLAG_ENCRYPTED = 0x1,
  INFLATE_WBITS = 15,
  DEFLATE_WBITS = 12,
  DEFLATE_MEM_LEVEL = 5,
  DIRENT_NAME = 24,
  DIR_BATCH = 640,          // one batch of directory records (a record holds a name of up to 255)
  WALK_DEPTH_MAX = 24,      // nested directories one walk descends (each keeps a handle open)
  WALK_PATH_SIZE = 256,
  EXTRA_SIZE = 256,
  LOCAL_LEN = 30,
  END_LEN = 22,
  E_CNT_DISK = 8, E_CNT = 10, E_CD_SIZE = 12, E_CD_OFST = 16, E_COMMENT = 20,
  SIG_CENTRAL = 0x02014b50,
};

constexpr char TMP_SUFFIX[] = ".zcdtmp";
// Compression level by the low three bits of the flags.
constexpr uint8_t LEVELS[8] = {0, 1, 3, 6, 9, 0, 0, 0};

// The shared buffers.
alignas(8) uint8_t g_copy[FIL_ZIP_TREE_BUF_SIZE];
// Separate from g_copy because both are in use within one call: packed bytes pass through here
// while plain bytes enter or leave g_copy.
alignas(8) uint8_t g_zbuf[FIL_ZIP_TREE_BUF_SIZE];
// Sized for inflating; fil_zip_add_file_hndl lends the same area to the compressor.
alignas(8) uint8_t g_work[FIL_ZIP_INFLATE_WORK];
uint8_t g_extra[EXTRA_SIZE];
char g_ent_name[FIL_ZIP_NAME_MAX + 1];

// Semaphore 10 held for the life of the guard (reserved without a time-out).
struct buf_lock {
  // Has to be tested after construction: it is false when the reservation failed, and the buffers
  // must then be left alone.
  bool held;
  buf_lock() : held(tsk_usr_reserve_smphr(FIL_ZIP_TREE_SMPHR, -1) == TSK_OK) {}
  ~buf_lock() {
    if (held) tsk_usr_release_smphr(FIL_ZIP_TREE_SMPHR);
  }
};

bool arch_ok(const fil_zip_arch* a) { return a && (a->state & FIL_ZIP_ARCH_VALID); }
// Read from the end record kept in memory, as are the two below, so fil_zip_del_entry changes
// their results as soon as it edits that record.
uint32_t ent_cnt(const fil_zip_arch* a) { return utl_get_le16(a->eocd + E_CNT_DISK); }
uint32_t cd_ofst(const fil_zip_arch* a) { return utl_get_le32(a->eocd + E_CD_OFST); }
uint32_t cd_size(const fil_zip_arch* a) { return utl_get_le32(a->eocd + E_CD_SIZE); }
const char* pw_or_none(const char* pw) { return pw ? pw : ""; }

// An error code from the file layer is passed on; a short transfer becomes ERR_IO.
int32_t read_at(int32_t h, void* buf, uint32_t n, int64_t ofst) {
  const int32_t r = fil_usr_read_ofst(h, buf, n, &ofst);
  return r == static_cast<int32_t>(n) ? ERR_OK : (r < 0 ? r : ERR_IO);
}
int32_t write_at(int32_t h, const void* buf, uint32_t n, int64_t ofst) {
  const int32_t r = fil_usr_write_ofst(h, buf, n, &ofst);
  return r == static_cast<int32_t>(n) ? ERR_OK : (r < 0 ? r : ERR_IO);
}

// The result points into the shared buffers, so the caller needs the lock from here until the
// entry is closed.
fil_zip_open_prm read_prm() {
  fil_zip_open_prm p{};
  p.name_buf = g_ent_name;
  p.name_size = sizeof g_ent_name;
  p.extra_buf = g_extra;
  p.extra_size = sizeof g_extra;
  p.io_buf = g_zbuf;
  p.io_size = sizeof g_zbuf;
  p.work = g_work;
  p.work_size = sizeof g_work;
  p.window_bits = INFLATE_WBITS;
  return p;
}

// A wrong password is an integrity failure to the callers of this library.
int32_t as_integrity(int32_t r) { return r == ERR_PERM ? ERR_INTEGRITY : r; }

// Reads an open entry to its end through its integrity check.
int32_t read_through(int32_t h) {
  fil_zip_ent* e = fil_zip_hndl_to_ent(h);
  // The round limit ends the loop for an entry that never reports its end.
  for (uint32_t guard = 0;; ++guard) {
    const int32_t n = fil_zip_read(e, g_copy, sizeof g_copy);
    if (n == 0) return ERR_OK;
    if (n < 0) return n;
    if (guard > 0x100000) return ERR_INTEGRITY;
  }
}

// Whatever goes wrong, a failed open included, comes back as ERR_INTEGRITY.
int32_t test_entry(fil_zip_arch* a, int32_t idx) {
  const fil_zip_open_prm p = read_prm();
  const int32_t h = fil_zip_open_entry_idx(a, idx, FIL_ZIP_O_READ, &p);
  if (!fil_zip_is_hndl(h)) return ERR_INTEGRITY;
  const int32_t r = read_through(h);
  fil_zip_close_hndl(h);
  return r == ERR_OK ? ERR_OK : ERR_INTEGRITY;
}

// A name that could reach outside the target directory: empty, absolute, a drive letter, or a
// ".." component.
bool unsafe_name(const char* n) {
  if (!n || !*n || *n == '/' || *n == '\\') return true;
  if (isalpha(static_cast<unsigned char>(n[0])) && n[1] == ':') return true;
  // Goes component by component, with both slashes as separators: "a/../b" is refused, while
  // "a..b" and "..." pass.
  for (const char* c = n; *c;) {
    const char* end = c;
    while (*end && *end != '/' && *end != '\\') ++end;
    if (end - c == 2 && c[0] == '.' && c[1] == '.') return true;
    c = *end ? end + 1 : end;
  }
  return false;
}

// Appends "/" (unless the text is empty and sep_if_empty is false) and the part; -26 when it
// would not fit with its terminator.
int32_t append_part(char* buf, uint32_t size, const char* part, bool sep_if_empty) {
  const size_t have = strlen(buf), add = strlen(part);
  const bool sep = have || sep_if_empty;
  // sep counts as 0 or 1, and the last 1 is the terminator: "ab" plus "cd" needs 2 + 1 + 2 + 1 = 6
  // bytes. On failure the text is unchanged.
  if (have + sep + add + 1 > size) return ERR_NOMEM;
  if (sep) buf[have] = '/';
  // add + 1 brings the terminator along. An empty part therefore just adds a slash to a text that
  // is not empty.
  memcpy(buf + have + sep, part, add + 1);
  return ERR_OK;
}

// Extraction of one open entry to path (a directory entry makes the directory). With a budget,
// the bytes inflated are counted against it: an entry that would pass it ends with ERR_FBIG.
int32_t extract_to(int32_t eh, const char* path, bool is_dir, uint32_t* budget) {
  if (is_dir) {
    const int32_t r = fil_usr_mkdir(path, NEW_MODE);
    // A directory that is already there is as good as a new one.
    return r == ERR_EXIST ? ERR_OK : r;
  }
  const int32_t fh = fil_usr_open(path, O_WRITE_CREATE, NEW_MODE);
  if (fh < 0) return fh;
  // An existing file is overwritten from the start and may be longer than the entry.
  int32_t r = fil_usr_truncate(fh, 0, 0);
  fil_zip_ent* e = fil_zip_hndl_to_ent(eh);
  for (int64_t at = 0; r == ERR_OK;) {
    const int32_t n = fil_zip_read(e, g_copy, sizeof g_copy);
    // 0 is the normal end and a negative value the error; either one becomes the result.
    if (n <= 0) {
      r = n;
      break;
    }
    if (budget) {
      // Tested before the chunk is written. With a budget of 100, a chunk of 60 leaves 40, and a
      // following chunk of 50 ends the entry with ERR_FBIG.
      if (static_cast<uint32_t>(n) > *budget) {
        r = ERR_FBIG;
        break;
      }
      *budget -= static_cast<uint32_t>(n);
    }
    r = write_at(fh, g_copy, static_cast<uint32_t>(n), at);
    at += n;
  }
  fil_usr_close(fh);
  // Nothing half-written stays behind.
  if (r != ERR_OK) fil_usr_delete(path);
  return r == ERR_FBIG ? r : as_integrity(r);
}

// The directory's contents, nested at most WALK_DEPTH_MAX deep.
int32_t add_dir_entries(fil_zip_arch* a, uint32_t flags, char* path, uint32_t path_size, char* name,
                        uint32_t name_size, uint32_t depth) {
  // path and name are work buffers shared by all levels. Each item is appended to both and cut off
  // again, so a level gets them back from a deeper one as it left them.
  if (depth > WALK_DEPTH_MAX) return ERR_NOMEM;
  const int32_t dh = fil_usr_open(path, O_DIR, 0);
  if (dh < 0) return dh;
  const size_t path_len = strlen(path), name_len = strlen(name);
  int32_t r = ERR_OK;
  // Each level needs its own batch, because the walk descends while records of the current batch
  // are still waiting.
  uint8_t batch[DIR_BATCH];
  for (uint32_t round = 0; round < FIL_ZIP_DIR_BATCHES && r == ERR_OK; ++round) {
    const int32_t n = fil_usr_read_dir_cnt(dh, batch, sizeof batch);
    if (n <= 0) {
      r = n;
      break;
    }
    for (uint32_t pos = 0; r == ERR_OK && pos < static_cast<uint32_t>(n);) {
      fil_dirent d;
      // The fixed part of a record must lie wholly within the bytes returned.
      if (static_cast<uint32_t>(n) - pos < sizeof d) {
        r = ERR_INVAL;
        break;
      }
      // Copied out because a record need not start at an aligned address in the batch.
      memcpy(&d, batch + pos, sizeof d);
      // The length must exceed the fixed part and stay in the batch. This also guarantees that pos
      // moves on.
      if (d.rec_len <= DIRENT_NAME || d.rec_len > static_cast<uint32_t>(n) - pos) {
        r = ERR_INVAL;
        break;
      }
      const char* ent = reinterpret_cast<const char*>(batch + pos + DIRENT_NAME);
      pos += d.rec_len;
      // No terminator within the record: the name would run on into the next one.
      if (strnlen(ent, d.rec_len - DIRENT_NAME) == d.rec_len - DIRENT_NAME) {
        r = ERR_INVAL;
        break;
      }
      // Following these would walk the same directory again or climb out of the tree.
      if (!strcmp(ent, ".") || !strcmp(ent, "..")) continue;
      r = append_part(path, path_size, ent, true);
      if (r == ERR_OK) r = append_part(name, name_size, ent, false);
      if (r == ERR_OK) {
        const uint32_t kind = d.mode & S_IFMT;
        if (kind == S_IFREG) {
          r = fil_zip_add_path(a, flags & 0xF, path, name);
        } else if (kind == S_IFDIR) {
          // Subdirectories are stored and walked only with FIL_ZIP_FL_DIRS.
          if (flags & FIL_ZIP_FL_DIRS) {
            // The empty part turns "sub" into "sub/", the form under which a directory is stored.
            r = append_part(name, name_size, "", false);
            if (r == ERR_OK) {
              r = fil_zip_add_path(a, flags & 0xF, path, name);
              // The slash goes again, since append_part puts its own in front of the next
              // component.
              name[strlen(name) - 1] = '\0';
            }
            if (r == ERR_OK) r = add_dir_entries(a, flags, path, path_size, name, name_size, depth + 1);
          }
        } else {
          // Anything but a file or directory ends the whole walk with an error.
          r = ERR_INVAL;
        }
      }
      // Both texts go back to this directory for the next record, after a failure too.
      path[path_len] = '\0';
      name[name_len] = '\0';
    }
  }
  fil_usr_close(dh);
  return r;
}

// The offset at which the block of the entry with local header lh ends: the next local header
// behind it, or the central directory.
int32_t block_end(fil_zip_arch* a, uint32_t lh, uint32_t* end) {
  *end = cd_ofst(a);
  uint8_t cen[FIL_ZIP_CEN_SIZE];
  const uint32_t size = cd_size(a);
  uint32_t ofs = 0;
  for (uint32_t i = 0; i < ent_cnt(a); ++i) {
    if (size - ofs < FIL_ZIP_CEN_SIZE) return ERR_INVAL;
    const int32_t r = read_at(a->fh, cen, sizeof cen, int64_t{cd_ofst(a)} + ofs);
    if (r != ERR_OK || utl_get_le32(cen) != SIG_CENTRAL) return ERR_INVAL;
    const uint32_t at = utl_get_le32(cen + FIL_ZIP_CEN_LH_OFST);
    // Directory order need not follow file order, so all records are looked at. For lh = 100 and
    // other headers at 40, 700 and 300 the end becomes 300.
    if (at > lh && at < *end) *end = at;
    ofs += FIL_ZIP_CEN_SIZE + utl_get_le16(cen + FIL_ZIP_CEN_NAME_LEN) + utl_get_le16(cen + FIL_ZIP_CEN_EXTRA_LEN) +
           utl_get_le16(cen + FIL_ZIP_CEN_COMMENT_LEN);
  }
  return ERR_OK;
}

}  // namespace

// ---- open archives ----

extern "C" int32_t fil_zip_get_entry_cnt(fil_zip_arch* a) {
  if (!arch_ok(a)) return ERR_INVAL;
  return static_cast<int32_t>(ent_cnt(a));
}

// Records vary in length, so the index is reached by stepping from record to record. The position
// found is kept in the archive, which makes ascending lookups cheap.
extern "C" int32_t fil_zip_get_dir_entry(fil_zip_arch* a, int32_t idx, fil_zip_dir_ent* rec) {
  if (!arch_ok(a) || !rec || idx < 0 || static_cast<uint32_t>(idx) >= ent_cnt(a)) return ERR_INVAL;
  // -1 stays when a text was not asked for, did not fit or could not be read. That alone does not
  // fail the call, so callers needing the name must test name_len.
  rec->name_len = rec->extra_len = -1;
  int32_t i = 0;
  uint32_t ofs = 0;
  // The walk only goes forward: with index 5 remembered, 7 starts there and 3 starts from the
  // first record.
  if (a->cache_idx >= 0 && idx >= a->cache_idx) {
    i = a->cache_idx;
    ofs = static_cast<uint32_t>(a->cache_ofst);
  }
  // In this state the directory records lie in a file of their own, starting at offset 0.
  const bool cd_file = a->state & FIL_ZIP_ARCH_CD_FILE;
  const int32_t fh = cd_file ? a->out_fh : a->fh;
  const int64_t base = cd_file ? 0 : cd_ofst(a);
  const uint32_t size = cd_size(a);
  for (;; ++i) {
    // ofs > size comes first, as the unsigned subtraction after it would otherwise wrap.
    if (ofs > size || size - ofs < FIL_ZIP_CEN_SIZE || read_at(fh, rec->cen, FIL_ZIP_CEN_SIZE, base + ofs) != ERR_OK ||
        utl_get_le32(rec->cen) != SIG_CENTRAL) {
      a->cache_idx = a->cache_ofst = -1;
      return ERR_INVAL;
    }
    const uint32_t nl = utl_get_le16(rec->cen + FIL_ZIP_CEN_NAME_LEN), el = utl_get_le16(rec->cen + FIL_ZIP_CEN_EXTRA_LEN);
    if (i == idx) {
      a->cache_idx = i;
      a->cache_ofst = static_cast<int32_t>(ofs);
      rec->cen_ofst = static_cast<uint32_t>(base + ofs);
      // Strictly smaller, to leave room for the terminator. The extra data below has none and may
      // fill its buffer.
      if (rec->name && nl < rec->name_size && read_at(fh, rec->name, nl, base + ofs + FIL_ZIP_CEN_SIZE) == ERR_OK) {
        rec->name[nl] = '\0';
        rec->name_len = static_cast<int32_t>(nl);
      }
      if (rec->extra && el <= rec->extra_size &&
          read_at(fh, rec->extra, el, base + ofs + FIL_ZIP_CEN_SIZE + nl) == ERR_OK)
        rec->extra_len = static_cast<int32_t>(el);
      return ERR_OK;
    }
    ofs += FIL_ZIP_CEN_SIZE + nl + el + utl_get_le16(rec->cen + FIL_ZIP_CEN_COMMENT_LEN);
  }
}

// Copies the first field with this id, its 4-byte header included, and returns the field's full
// length even when buf is shorter. With 7 data bytes the result is 11, and len = 4 fetches the
// header alone.
extern "C" int32_t fil_zip_get_extra(fil_zip_arch* a, const fil_zip_dir_ent* rec, uint8_t* buf, uint16_t len,
                                     uint16_t id) {
  if (!arch_ok(a) || !rec || (len && !buf)) return ERR_INVAL;
  const int32_t fh = a->state & FIL_ZIP_ARCH_CD_FILE ? a->out_fh : a->fh;
  uint8_t cen[FIL_ZIP_CEN_SIZE];
  // The lengths come from the record in the file; from rec only its offset is used.
  if (read_at(fh, cen, sizeof cen, rec->cen_ofst) != ERR_OK || utl_get_le32(cen) != SIG_CENTRAL) return ERR_INVAL;
  const int64_t first = int64_t{rec->cen_ofst} + FIL_ZIP_CEN_SIZE + utl_get_le16(cen + FIL_ZIP_CEN_NAME_LEN);
  const uint32_t el = utl_get_le16(cen + FIL_ZIP_CEN_EXTRA_LEN);
  // The fields one after the other: a 2-byte id and a 2-byte length, then the data.
  for (uint32_t at = 0; at + 4 <= el;) {
    uint8_t hdr[4];
    if (read_at(fh, hdr, sizeof hdr, first + at) != ERR_OK) return ERR_INVAL;
    const uint32_t field = 4 + utl_get_le16(hdr + 2);
    // A field that claims to run past the extra data ends the search.
    if (at + field > el) return ERR_INVAL;
    if (utl_get_le16(hdr) == id) {
      const uint32_t n = len < field ? len : field;
      if (n && read_at(fh, buf, n, first + at) != ERR_OK) return ERR_INVAL;
      return static_cast<int32_t>(field);
    }
    at += field;
  }
  return ERR_INVAL;
}

// Adds the unpacked sizes the directory states, without opening an entry; both ends of the range
// are included. A negative result is an error code.
extern "C" int64_t fil_zip_sum_sizes(fil_zip_arch* a, int32_t first, int32_t last) {
  if (!arch_ok(a) || first < 0 || last < first || static_cast<uint32_t>(last) >= ent_cnt(a)) return ERR_INVAL;
  int64_t sum = 0;
  fil_zip_dir_ent rec{};
  for (int32_t i = first; i <= last; ++i) {
    const int32_t r = fil_zip_get_dir_entry(a, i, &rec);
    if (r != ERR_OK) return r;
    sum += utl_get_le32(rec.cen + FIL_ZIP_CEN_USIZE);
  }
  return sum;
}

extern "C" int32_t fil_zip_test_entries(fil_zip_arch* a, int32_t first, int32_t last) {
  if (!arch_ok(a) || first < 0 || last < first || static_cast<uint32_t>(last) >= ent_cnt(a)) return ERR_INVAL;
  // Held over the whole range, so other users of the buffers wait until the last entry is tested.
  buf_lock lock;
  if (!lock.held) return ERR_BUSY;
  for (int32_t i = first; i <= last; ++i)
    if (test_entry(a, i) != ERR_OK) return ERR_INTEGRITY;
  return ERR_OK;
}

// Finds the first entry from the given index on whose encryption flag is set; a negative start
// means 0. -1 stands both for none found and for an unreadable directory, and *idx is then
// untouched.
extern "C" int32_t fil_zip_find_encrypted(fil_zip_arch* a, int32_t from, int32_t* idx) {
  if (!arch_ok(a) || !idx) return -1;
  fil_zip_dir_ent rec{};
  for (int32_t i = from < 0 ? 0 : from; static_cast<uint32_t>(i) < ent_cnt(a); ++i) {
    if (fil_zip_get_dir_entry(a, i, &rec) != ERR_OK) return -1;
    if (utl_get_le16(rec.cen + FIL_ZIP_CEN_FLAGS) & FLAG_ENCRYPTED) {
      *idx = i;
      return 0;
    }
  }
  return -1;
}

namespace {

// One entry into dir; with a budget (fil_zip_extract_all_lim) a name that could leave dir is
// skipped as ERR_NAMETOOLONG and the bytes inflated are counted.
int32_t extract_entry(fil_zip_arch* a, int32_t idx, const char* dir, const char* new_name, uint32_t* budget) {
  if (!arch_ok(a) || !dir) return ERR_INVAL;
  const size_t dir_len = strlen(dir);
  if (dir_len + 3 > FIL_ZIP_PATH_MAX) return ERR_INVAL;
  char own[FIL_ZIP_NAME_MAX + 1];
  fil_zip_dir_ent rec{};
  rec.name = own;
  rec.name_size = sizeof own;
  int32_t r = fil_zip_get_dir_entry(a, idx, &rec);
  if (r != ERR_OK) return r;
  // The entry's own name must be readable even if new_name replaces it.
  if (rec.name_len < 0) return ERR_NAMETOOLONG;
  const char* name = new_name ? new_name : own;
  // A replacement name has to pass the same test. This also rules out an empty name, which the
  // look at its last character below relies on.
  if (unsafe_name(name)) return budget ? ERR_NAMETOOLONG : ERR_INVAL;
  char path[FIL_ZIP_PATH_MAX + 2];
  const size_t name_len = strlen(name);
  // Leaves room in path for the separator and the terminator.
  if (dir_len + 1 + name_len > FIL_ZIP_PATH_MAX) return ERR_NAMETOOLONG;
  memcpy(path, dir, dir_len);
  path[dir_len] = '/';
  memcpy(path + dir_len + 1, name, name_len + 1);
  // Either mark is enough, since an archive may carry just the trailing slash.
  const bool is_dir = (utl_get_le32(rec.cen + FIL_ZIP_CEN_EXT_ATTR) & ATTR_DIR) || name[name_len - 1] == '/';
  // "out/sub/" becomes "out/sub". The loop stops before it could eat into dir itself.
  if (is_dir) {
    // Directories are made without their trailing separators.
    for (size_t n = strlen(path); n > dir_len + 1 && (path[n - 1] == '/' || path[n - 1] == '\\'); --n) path[n - 1] = '\0';
  }
  // Taken before the open, because the entry works in the shared buffers until it is closed.
  buf_lock lock;
  if (!lock.held) return ERR_BUSY;
  const fil_zip_open_prm p = read_prm();
  const int32_t eh = fil_zip_open_entry_idx(a, idx, FIL_ZIP_O_READ, &p);
  // A password that does not open the entry is told apart from damaged data.
  if (!fil_zip_is_hndl(eh)) return eh < 0 ? eh : ERR_INVAL;
  // The first attempt may use up part of the budget before it fails; the second starts again with
  // the same amount.
  const uint32_t left = budget ? *budget : 0;
  r = extract_to(eh, path, is_dir, budget);
  // Damaged data and a spent budget would fail again, so only other errors lead to a second try.
  if (r != ERR_OK && r != ERR_INTEGRITY && r != ERR_FBIG) {
    // The parents may be missing: make them and try once more from the entry's first byte.
    if (budget) *budget = left;
    fil_usr_mkdir_parents(path, NEW_MODE);
    // If the entry cannot be set back to its start, the first attempt's error stands.
    if (zip_entry_seek(eh, 0, 0) == 0) r = extract_to(eh, path, is_dir, budget);
  }
  fil_zip_close_hndl(eh);
  return r;
}

}  // namespace

extern "C" int32_t fil_zip_extract_entry(fil_zip_arch* a, int32_t idx, const char* dir, const char* new_name) {
  return extract_entry(a, idx, dir, new_name, nullptr);
}

// Both ends of the range are included. Entries with names that are too long are passed over, while
// any other error stops the run.
extern "C" int32_t fil_zip_extract_range(fil_zip_arch* a, const char* dir, int32_t first, int32_t last) {
  if (!arch_ok(a) || !dir || first < 0 || last < first || static_cast<uint32_t>(last) >= ent_cnt(a)) return ERR_INVAL;
  bool too_long = false;
  int32_t r = ERR_OK;
  for (int32_t i = first; i <= last; ++i) {
    r = fil_zip_extract_entry(a, i, dir, nullptr);
    if (r == ERR_NAMETOOLONG) too_long = true;
    else if (r != ERR_OK) break;
  }
  // A skipped name is reported even if later entries succeeded, but a harder error outranks it:
  // too long, then ERR_OK gives ERR_NAMETOOLONG; too long, then ERR_IO gives ERR_IO.
  return too_long && (r == ERR_OK || r == ERR_NAMETOOLONG) ? ERR_NAMETOOLONG : r;
}

extern "C" int32_t fil_zip_add_file_hndl(fil_zip_arch* a, uint32_t flags, int32_t fh, const char* name) {
  if (!arch_ok(a) || !name || !*name) return ERR_INVAL;
  fil_stat st;
  int32_t r = fil_usr_fstat(fh, &st);
  if (r != ERR_OK) return r;
  const bool is_dir = (st.mode & S_IFMT) == S_IFDIR;
  // A directory is stored as an entry without data.
  const uint64_t size = is_dir ? 0 : st.size;
  buf_lock lock;
  if (!lock.held) return ERR_BUSY;
  fil_zip_open_prm p{};
  // Entries are encrypted exactly when the archive was opened with a password that is not empty.
  p.opts = a->password[0] ? uint32_t{FIL_ZIP_OPT_AES} : 0u;
  p.io_buf = g_zbuf;
  p.io_size = sizeof g_zbuf;
  p.work = g_work;
  p.work_size = sizeof g_work;
  p.window_bits = DEFLATE_WBITS;
  p.mem_level = DEFLATE_MEM_LEVEL;
  p.level = LEVELS[flags & FIL_ZIP_FL_LEVEL];
  const int32_t eh = fil_zip_open_entry(a, name, ENT_CREATE, &p);
  if (!fil_zip_is_hndl(eh)) return eh < 0 ? eh : ERR_INVAL;
  fil_zip_ent* e = fil_zip_hndl_to_ent(eh);
  uint16_t date = 0, time = 0;
  utl_secs_to_fat(st.mtime, &date, &time);
  // Set while the entry is still open, before fil_zip_close_ent finishes it.
  utl_put_le16(e->cen + FIL_ZIP_CEN_DATE, date);
  utl_put_le16(e->cen + FIL_ZIP_CEN_TIME, time);
  // extract_entry reads this bit back to recognise a directory.
  utl_put_le32(e->cen + FIL_ZIP_CEN_EXT_ATTR, is_dir ? uint32_t{ATTR_DIR} : 0u);
  // The size was fixed by the fstat above: bytes added to the file meanwhile are left out, and a
  // file that shrank fails with ERR_IO.
  for (uint64_t at = 0; r == ERR_OK && at < size;) {
    const uint32_t n = size - at < sizeof g_copy ? static_cast<uint32_t>(size - at) : uint32_t{sizeof g_copy};
    r = read_at(fh, g_copy, n, static_cast<int64_t>(at));
    if (r != ERR_OK) r = ERR_IO;
    if (r == ERR_OK) {
      const int32_t w = fil_zip_write(e, g_copy, n);
      if (w < 0) r = w;
    }
    at += n;
  }
  // A failed copy leaves the archive as it was.
  if (r != ERR_OK) e->failed = 1;
  // The entry is closed after a failure as well; the copy's error then takes precedence over the
  // result of closing.
  const int32_t c = fil_zip_close_ent(e);
  return r != ERR_OK ? r : c;
}

extern "C" int32_t fil_zip_add_path(fil_zip_arch* a, uint32_t flags, const char* path, const char* name) {
  if (!arch_ok(a) || !path || !name) return ERR_INVAL;
  int32_t h = fil_usr_open(path, O_READ, 0);
  // What does not open as a file is tried as a directory; if both fail, the second error is
  // returned.
  if (h < 0) h = fil_usr_open(path, O_DIR, 0);
  if (h < 0) return h;
  const int32_t r = fil_zip_add_file_hndl(a, flags, h, name);
  fil_usr_close(h);
  return r;
}

// On entry path names the directory and name holds the prefix for its entries. Both buffers are
// extended during the walk and end up with their first contents.
extern "C" int32_t fil_zip_add_dir_entries(fil_zip_arch* a, uint32_t flags, char* path, uint32_t path_size, char* name,
                                           uint32_t name_size) {
  if (!arch_ok(a) || !path || !name) return ERR_INVAL;
  return add_dir_entries(a, flags, path, path_size, name, name_size, 0);
}

extern "C" int32_t fil_zip_add_dir_path(fil_zip_arch* a, uint32_t flags, const char* dir, char* path,
                                        uint32_t path_size, char* name, uint32_t name_size) {
  if (!arch_ok(a) || !dir || !path || !name || !name_size) return ERR_INVAL;
  const size_t n = strlen(dir);
  if (n + 1 > path_size) return ERR_NOMEM;
  memcpy(path, dir, n + 1);
  // Starts without a prefix, so names are relative to dir.
  name[0] = '\0';
  return add_dir_entries(a, flags, path, path_size, name, name_size, 0);
}

extern "C" int32_t fil_zip_del_entry(fil_zip_arch* a, int32_t idx) {
  // In these states the directory is not in its place behind the entries, and the moves below
  // would not fit.
  if (!arch_ok(a) || (a->state & (FIL_ZIP_ARCH_CD_FILE | FIL_ZIP_ARCH_WRITING))) return ERR_INVAL;
  fil_zip_dir_ent rec{};
  int32_t r = fil_zip_get_dir_entry(a, idx, &rec);
  if (r != ERR_OK) return r;
  const uint32_t lh = utl_get_le32(rec.cen + FIL_ZIP_CEN_LH_OFST);
  const uint32_t cl = FIL_ZIP_CEN_SIZE + utl_get_le16(rec.cen + FIL_ZIP_CEN_NAME_LEN) +
                      utl_get_le16(rec.cen + FIL_ZIP_CEN_EXTRA_LEN) + utl_get_le16(rec.cen + FIL_ZIP_CEN_COMMENT_LEN);
  // rel is the position of the entry's record within the directory.
  const uint32_t cd = cd_ofst(a), cdl = cd_size(a), rel = rec.cen_ofst - cd;
  uint8_t lhdr[LOCAL_LEN];
  // The local header must lie in front of the directory and carry its signature before anything is
  // moved.
  if (lh >= cd || read_at(a->fh, lhdr, sizeof lhdr, lh) != ERR_OK || utl_get_le32(lhdr) != 0x04034b50u) return ERR_INVAL;
  uint32_t end = 0;
  r = block_end(a, lh, &end);
  if (r != ERR_OK) return r;
  // Example: blocks at 0, 100 and 300, directory at 600 with three records of 60 bytes. Deleting
  // the second gives end = 300, removed = 200, new_cd = 400.
  const uint32_t removed = end - lh, new_cd = cd - removed;
  // The entries behind it move down over its block, then the directory over its record.
  if (cd > end) r = fil_usr_memmove(a->fh, static_cast<int32_t>(lh), a->fh, static_cast<int32_t>(end), cd - end);
  // Continuing the example, the first record goes from 600 to 400 and the third from 720 to 460.
  // Working from front to back, no move overwrites bytes a later one still needs. For the first
  // record rel is 0 and there is nothing in front to move.
  if (r == ERR_OK && rel)
    r = fil_usr_memmove(a->fh, static_cast<int32_t>(new_cd), a->fh, static_cast<int32_t>(cd), rel);
  if (r == ERR_OK && cdl > rel + cl)
    r = fil_usr_memmove(a->fh, static_cast<int32_t>(new_cd + rel), a->fh, static_cast<int32_t>(cd + rel + cl),
                        cdl - rel - cl);
  if (r != ERR_OK) return r;
  // The end record in memory is changed now, because the loop below takes the new entry count from
  // it.
  utl_put_le16(a->eocd + E_CNT_DISK, ent_cnt(a) - 1);
  utl_put_le16(a->eocd + E_CNT, utl_get_le16(a->eocd + E_CNT) - 1);
  utl_put_le32(a->eocd + E_CD_SIZE, cdl - cl);
  utl_put_le32(a->eocd + E_CD_OFST, new_cd);
  // An archive comment is dropped: only the fixed 22 bytes are written back, and the file ends
  // right behind them.
  utl_put_le16(a->eocd + E_COMMENT, 0);
  // The remembered position belongs to the old directory layout.
  a->cache_idx = a->cache_ofst = -1;
  // Later entries' local headers moved down by the removed block.
  uint8_t cen[FIL_ZIP_CEN_SIZE];
  for (uint32_t ofs = 0, i = 0; r == ERR_OK && i < ent_cnt(a); ++i) {
    r = read_at(a->fh, cen, sizeof cen, int64_t{new_cd} + ofs);
    if (r != ERR_OK) break;
    const uint32_t at = utl_get_le32(cen + FIL_ZIP_CEN_LH_OFST);
    // Only blocks that lay behind the removed one have moved: in the example 300 becomes 100 and 0
    // stays.
    if (at > lh) {
      uint8_t v[4];
      utl_put_le32(v, at - removed);
      r = write_at(a->fh, v, 4, int64_t{new_cd} + ofs + FIL_ZIP_CEN_LH_OFST);
    }
    ofs += FIL_ZIP_CEN_SIZE + utl_get_le16(cen + FIL_ZIP_CEN_NAME_LEN) + utl_get_le16(cen + FIL_ZIP_CEN_EXTRA_LEN) +
           utl_get_le16(cen + FIL_ZIP_CEN_COMMENT_LEN);
  }
  const uint32_t end_at = new_cd + cdl - cl;
  // The end record is written after the offsets are corrected, here at 400 + 180 - 60 = 520; the
  // cut that follows removes the old tail.
  if (r == ERR_OK) r = write_at(a->fh, a->eocd, END_LEN, end_at);
  if (r == ERR_OK) r = fil_usr_truncate(a->fh, end_at + END_LEN, 0);
  a->eocd_ofst = static_cast<int32_t>(end_at);
  a->size = end_at + END_LEN;
  return r;
}

extern "C" int32_t fil_zip_del_entry_name(fil_zip_arch* a, const char* name) {
  const int32_t idx = fil_zip_find_entry(a, name, 0);
  // A negative index is the search's error code and is passed on.
  return idx < 0 ? idx : fil_zip_del_entry(a, idx);
}

extern "C" int32_t fil_zip_set_aes_strength(fil_zip_arch* a, uint32_t strength) {
  if (!arch_ok(a) || strength < 1 || strength > 3) return ERR_INVAL;
  a->strength = static_cast<uint8_t>(strength);
  return ERR_OK;
}

extern "C" int32_t fil_zip_use_tmp_file(fil_zip_arch* a, int32_t fh) {
  if (!arch_ok(a) || fh <= 0) return ERR_INVAL;
  return fil_zip_use_cd_file(a, fh);
}

// Opens the entry just to ask for its data. A password that does not fit comes back as
// ERR_INTEGRITY.
extern "C" int32_t fil_zip_stat_entry(fil_zip_arch* a, const char* name, fil_stat* st) {
  if (!arch_ok(a) || !name || !st) return ERR_INVAL;
  buf_lock lock;
  if (!lock.held) return ERR_BUSY;
  const fil_zip_open_prm p = read_prm();
  const int32_t eh = fil_zip_open_entry(a, name, FIL_ZIP_O_READ, &p);
  if (!fil_zip_is_hndl(eh)) return as_integrity(eh < 0 ? eh : ERR_INVAL);
  const int32_t r = fil_zip_fstat(eh, st);
  fil_zip_close_hndl(eh);
  return r;
}

// ---- whole archives ----

extern "C" int32_t fil_zip_dir(const char* arch, uint32_t flags, const char* src_dir, const char* prefix,
                               const char* password) {
  if (!arch || !src_dir) return ERR_INVAL;
  // Has to come before the copy into the fixed path buffer.
  if (strlen(src_dir) > FIL_ZIP_SRC_MAX) return ERR_NAMETOOLONG;
  char path[WALK_PATH_SIZE], name[FIL_ZIP_NAME_MAX + 1];
  strcpy(path, src_dir);
  name[0] = '\0';
  // With prefix "p" the file "a.txt" is stored as "p/a.txt", without one as "a.txt".
  if (prefix) {
    if (strlen(prefix) >= sizeof name) return ERR_NOMEM;
    strcpy(name, prefix);
  }
  char tmp[WALK_PATH_SIZE];
  // -1 means no temporary file, and the clean-up at the end then skips it.
  int32_t tmp_h = -1;
  fil_zip_arch a;
  int32_t r = fil_zip_open(arch, O_WRITE_CREATE, &a, pw_or_none(password));
  if (r != ERR_OK) return r;
  if (flags & FIL_ZIP_FL_TMP_FILE) {
    // sizeof counts the suffix's terminator, so the joined text fits tmp. The error is kept
    // instead of returned, because the open archive still has to be closed.
    if (strlen(arch) + sizeof TMP_SUFFIX > sizeof tmp) r = ERR_NAMETOOLONG;
    if (r == ERR_OK) {
      strcpy(tmp, arch);
      strcat(tmp, TMP_SUFFIX);
      tmp_h = fil_usr_open(tmp, O_WRITE_CREATE, NEW_MODE);
      r = tmp_h < 0 ? tmp_h : fil_zip_use_tmp_file(&a, tmp_h);
    }
  }
  if (r == ERR_OK) r = add_dir_entries(&a, flags, path, sizeof path, name, sizeof name, 0);
  // Closed before the temporary file goes, since the archive has been working with that handle.
  const int32_t c = fil_zip_close(&a);
  if (tmp_h >= 0) {
    fil_usr_close(tmp_h);
    fil_usr_delete(tmp);
  }
  return r != ERR_OK ? r : c;
}

extern "C" int32_t fil_zip_file(const char* arch, uint32_t flags, const char* src, const char* name,
                                const char* password) {
  if (!arch || !src) return ERR_INVAL;
  // The default is the text behind the last separator: "a/b.txt" gives "b.txt". A source ending in
  // a separator leaves an empty name, which fil_zip_add_file_hndl refuses.
  if (!name) {
    name = src;
    for (const char* c = src; *c; ++c)
      if (*c == '/' || *c == '\\') name = c + 1;
  }
  fil_zip_arch a;
  int32_t r = fil_zip_open(arch, O_WRITE_CREATE, &a, pw_or_none(password));
  if (r != ERR_OK) return r;
  r = fil_zip_add_path(&a, flags, src, name);
  const int32_t c = fil_zip_close(&a);
  return r != ERR_OK ? r : c;
}

extern "C" int32_t fil_zip_extract_file(const char* arch, const char* entry, const char* dir, const char* new_name,
                                        const char* password) {
  if (!arch || !entry || !dir) return ERR_INVAL;
  fil_zip_arch a;
  int32_t r = fil_zip_open(arch, O_READ, &a, pw_or_none(password));
  if (r != ERR_OK) return r;
  const int32_t idx = fil_zip_find_entry(&a, entry, 0);
  // If the entry is not found, the search's error becomes the result, and the archive is still
  // closed.
  r = idx < 0 ? idx : fil_zip_extract_entry(&a, idx, dir, new_name);
  fil_zip_close(&a);
  return r;
}

extern "C" int32_t fil_zip_extract_all(const char* arch, const char* dir, const char* password) {
  if (!arch || !dir) return ERR_INVAL;
  fil_zip_arch a;
  int32_t r = fil_zip_open(arch, O_READ, &a, pw_or_none(password));
  if (r != ERR_OK) return r;
  const int32_t n = fil_zip_get_entry_cnt(&a);
  // The range call refuses an empty range, so an archive without entries ends here with ERR_OK.
  if (n > 0) r = fil_zip_extract_range(&a, dir, 0, n - 1);
  fil_zip_close(&a);
  return r;
}

// One budget serves all entries and holds the unused rest on return. A name that leads out of dir
// is skipped here, whereas fil_zip_extract_all stops at it.
extern "C" int32_t fil_zip_extract_all_lim(const char* arch, const char* dir, const char* password, uint32_t* budget) {
  if (!arch || !dir || !budget) return ERR_INVAL;
  fil_zip_arch a;
  int32_t r = fil_zip_open(arch, O_READ, &a, pw_or_none(password));
  if (r != ERR_OK) return r;
  bool skipped = false;
  const int32_t n = fil_zip_get_entry_cnt(&a);
  for (int32_t i = 0; i < n; ++i) {
    r = extract_entry(&a, i, dir, nullptr, budget);
    if (r == ERR_NAMETOOLONG) skipped = true;
    else if (r != ERR_OK) break;
  }
  fil_zip_close(&a);
  // The same ranking of errors as in fil_zip_extract_range.
  return skipped && (r == ERR_OK || r == ERR_NAMETOOLONG) ? ERR_NAMETOOLONG : r;
}

extern "C" bool fil_zip_has_entry(const char* arch, const char* entry, const char* password) {
  return fil_zip_has_member(arch, entry, pw_or_none(password));
}

extern "C" int64_t fil_zip_get_total_size(const char* arch, const char* password) {
  if (!arch) return ERR_INVAL;
  fil_zip_arch a;
  int32_t r = fil_zip_open(arch, O_READ, &a, pw_or_none(password));
  if (r != ERR_OK) return r;
  const int32_t n = fil_zip_get_entry_cnt(&a);
  // No entries sum to 0; a negative value is an error from the directory walk.
  const int64_t sum = n > 0 ? fil_zip_sum_sizes(&a, 0, n - 1) : 0;
  fil_zip_close(&a);
  return sum;
}

extern "C" int32_t fil_zip_test_all(const char* arch, const char* password) {
  if (!arch) return ERR_INVAL;
  fil_zip_arch a;
  int32_t r = fil_zip_open(arch, O_READ, &a, pw_or_none(password));
  if (r != ERR_OK) return r;
  const int32_t n = fil_zip_get_entry_cnt(&a);
  if (n > 0) r = fil_zip_test_entries(&a, 0, n - 1);
  fil_zip_close(&a);
  return r;
}

extern "C" int32_t fil_zip_chk_password(const char* arch, const char* password) {
  if (!arch) return ERR_INVAL;
  fil_zip_arch a;
  int32_t r = fil_zip_open(arch, O_READ, &a, pw_or_none(password));
  if (r != ERR_OK) return r;
  int32_t idx = -1;
  // Only the first encrypted entry is read through, and any failure there, damaged data included,
  // gives ERR_PERM. An archive with no encrypted entry accepts any password.
  if (fil_zip_find_encrypted(&a, 0, &idx) == 0 && fil_zip_test_entries(&a, idx, idx) != ERR_OK) r = ERR_PERM;
  fil_zip_close(&a);
  return r;
}

// ---- zip entries as files ----

extern "C" int32_t fil_zip_fstat_hndl(int32_t h, fil_stat* st) {
  if (!fil_zip_hndl_to_ent(h)) return ERR_BADF;
  return fil_zip_fstat(h, st);
}

extern "C" int32_t fil_zip_read_hndl(int32_t h, void* buf, uint32_t len) {
  fil_zip_ent* e = fil_zip_hndl_to_ent(h);
  if (!e) return ERR_BADF;
  return fil_zip_read(e, buf, len);
}

namespace {

// The standard CRC-32 of the rest of an open entry, continuing crc.
bool crc_to_end(int32_t h, uint32_t crc, uint32_t* out) {
  fil_zip_ent* e = fil_zip_hndl_to_ent(h);
  if (!e) return false;
  buf_lock lock;
  if (!lock.held) return false;
  // utl_crc32_calc works on the inverted register, so the value is inverted on the way in and out.
  // Starting with 0 loads 0xFFFFFFFF, and a result passed back in continues where it stopped.
  uint32_t reg = ~crc;
  for (uint32_t guard = 0; guard <= 0x100000; ++guard) {
    const int32_t n = fil_zip_read(e, g_copy, sizeof g_copy);
    if (n < 0) return false;
    if (n == 0) {
      if (out) *out = ~reg;
      return true;
    }
    reg = utl_crc32_calc(g_copy, static_cast<uint32_t>(n), reg);
  }
  return false;
}

}  // namespace

extern "C" bool fil_zip_hndl_crc(int32_t h, uint32_t* crc) {
  // Goes back to the first byte, so the sum covers the whole entry wherever reading had got to.
  if (!crc || fil_zip_rewind_hndl(h) != ERR_OK) return false;
  return crc_to_end(h, 0, crc);
}

// *crc is the starting value on entry and the sum on success. With null the rest is read from 0
// and the sum is dropped.
extern "C" bool fil_zip_hndl_crc_cont(int32_t h, uint32_t* crc) { return crc_to_end(h, crc ? *crc : 0, crc); }

extern "C" int32_t fil_zip_rewind_hndl(int32_t h) {
  if (!fil_zip_hndl_to_ent(h)) return ERR_BADF;
  const int32_t r = zip_entry_seek(h, 0, 0);
  // A successful seek may return any value from 0 up; callers see just ERR_OK.
  return r < 0 ? r : ERR_OK;
}
