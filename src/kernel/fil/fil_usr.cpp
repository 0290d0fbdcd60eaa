// The kernel's copy of the file-call stubs and the file utilities: zip-entry handles go to the
// zip library and every other handle to the file calls; the utilities copy and compare files,
// and make, copy and remove directory trees.
#include "fil_usr.h"

#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_zip.h"
#include "mem_krnl.h"
#include "utl_rpt.h"

// Sorts file calls by the kind of handle: read, seek, status and close of a zip-entry handle go to
// the zip library, while other handles pass on to the FIL_vfs calls. The utilities are built on
// those same calls and close the handles they open for their own work, on failure as well as on
// success. For directory trees, take_path first copies the caller's path; copy_dir and rm_tree
// then recurse over it, reading small batches of records that dir_walk checks one by one and join
// turns into child paths. The openers at the end instead leave the handle they return to the
// caller.
static const char SRC[] = "fil_usr";

enum : uint32_t {
  O_READ = 0x4,             // open for reading
  O_WRITE_CREATE = 0xA,     // open for writing, created when missing
  O_DIR = 0x104,            // open a directory for reading
  O_CREATE = 0x8,           // create when missing
  PATH_LIMIT = 128,         // characters of a path, with its terminator
  // Also the mode given to a destination file that fil_usr_copy_file creates.
  NEW_DIR_MODE = 0x777,
  DIR_BATCH = 268,          // bytes of directory records read at a time
  TREE_ROUNDS = 200000,     // batches of one directory, at most
  DIRENT_NAME = 24,         // offset of the name in a directory record
};

// ---- stubs that route zip-entry handles ----

extern "C" int32_t fil_usr_close(int32_t h) {
  if (fil_zip_is_hndl(h)) return fil_zip_close_hndl(h);
  return FIL_vfs_close(h);
}

// Seen as signed numbers, the values from 0xFFFFFFC4 up are -60 to -1, the range of error codes.
// The result of a failed open can therefore be passed in and gives ERR_BADF without either close
// being called.
extern "C" int32_t fil_usr_close_chk(int32_t h) {
  if (h == 0 || static_cast<uint32_t>(h) >= 0xFFFFFFC4u) return ERR_BADF;
  return fil_usr_close(h);
}

extern "C" int32_t fil_usr_read(int32_t h, void* buf, uint32_t count) {
  if (fil_zip_is_hndl(h)) return fil_zip_read(fil_zip_hndl_to_ent(h), buf, count);
  return FIL_vfs_read(h, buf, count);
}

extern "C" int32_t fil_usr_read_ofst(int32_t h, void* buf, uint32_t count, const int64_t* ofst) {
  if (!fil_zip_is_hndl(h)) return FIL_vfs_read_ofst(h, buf, count, ofst);
  int64_t at;
  // The offset lies in the caller's memory, so it is copied once, and the copy is what gets tested
  // and used.
  if (!ofst || mem_copy_from_user(&at, ofst, sizeof at) != 0) return ERR_FAULT;
  // Entries are addressed with 32-bit offsets: a farther offset is never reached.
  if (at < 0 || at > INT32_MAX) return ERR_INVAL;
  return zip_entry_read_ofst(h, buf, count, static_cast<int32_t>(at));
}

extern "C" int64_t fil_usr_seek64(int32_t h, int64_t ofst, uint32_t whence) {
  if (!fil_zip_is_hndl(h)) return FIL_vfs_seek(h, ofst, whence);
  // The zip library takes a 32-bit offset. Without this test the cast below would turn 4294967296
  // into 0 and seek to a wrong place instead of failing.
  if (ofst < INT32_MIN || ofst > INT32_MAX) return ERR_INVAL;
  return zip_entry_seek(h, static_cast<int32_t>(ofst), whence);
}

extern "C" int64_t fil_usr_seek(int32_t h, int32_t ofst, uint32_t whence) { return fil_usr_seek64(h, ofst, whence); }

extern "C" int32_t fil_usr_fstat(int32_t h, fil_stat* st) {
  if (fil_zip_is_hndl(h)) return fil_zip_fstat(h, st);
  return FIL_vfs_fstat(h, st);
}

// ---- pass-through stubs ----

extern "C" int64_t fil_usr_size(int32_t h) { return FIL_vfs_size(h); }

extern "C" int32_t fil_usr_truncate(int32_t h, uint32_t size, uint32_t size_hi) {
  return FIL_vfs_truncate(h, size, size_hi);
}

extern "C" int32_t fil_usr_write(int32_t h, const void* buf, uint32_t count) { return FIL_vfs_write(h, buf, count); }

extern "C" int32_t fil_usr_write_ofst(int32_t h, const void* buf, uint32_t count, const int64_t* ofst) {
  return FIL_vfs_write_ofst(h, buf, count, ofst);
}

// The -1 sets no limit on the number of records, so the batch ends when size is used up or the
// directory is.
extern "C" int32_t fil_usr_read_dir_cnt(int32_t h, void* buf, uint32_t size) {
  return FIL_vfs_read_dir_cnt(h, buf, size, -1);
}

// The signed offsets are widened with their sign, so -1 becomes 2^64 - 1 and is refused by the
// FIL_MAX_FILE test in FIL_vfs_memmove_swi. Widening them as unsigned 32-bit values would instead
// make -1 look like an offset just under 4 GiB.
extern "C" int32_t fil_usr_memmove(int32_t dst, int32_t dst_ofst, int32_t src, int32_t src_ofst, uint32_t len) {
  fil_memmove_args a;
  a.dst = dst;
  a.dst_ofst = static_cast<uint64_t>(static_cast<int64_t>(dst_ofst));
  a.src = src;
  a.src_ofst = static_cast<uint64_t>(static_cast<int64_t>(src_ofst));
  a.len = len;
  return FIL_vfs_memmove_swi(&a);
}

// ---- file utilities ----

extern "C" int32_t fil_usr_copy_file(const char* dst, const char* src) {
  // The source is opened first, so a missing source fails before the destination could be created.
  int32_t s = FIL_vfs_open(src, O_READ, 0);
  if (s < 0) return s;
  int32_t d = FIL_vfs_open(dst, O_WRITE_CREATE, NEW_DIR_MODE);
  if (d < 0) {
    FIL_vfs_close(s);
    return d;
  }
  int32_t r = FIL_vfs_copy(d, s);
  FIL_vfs_close(d);
  FIL_vfs_close(s);
  return r;
}

// An error of the open, a full handle table included, reads as false. Since FIL_vfs_open refuses a
// directory that is not opened as one, fil_usr_exists answers for files and fil_usr_dir_exists for
// directories.
static bool opens_as(const char* path, uint32_t flags) {
  int32_t h = FIL_vfs_open(path, flags, 0);
  if (h < 0) return false;
  FIL_vfs_close(h);
  return true;
}

extern "C" bool fil_usr_exists(const char* path) { return opens_as(path, O_READ); }

extern "C" bool fil_usr_dir_exists(const char* path) { return opens_as(path, O_DIR); }

extern "C" int32_t fil_usr_dev_info(int32_t h, void* info) {
  if (!info) return ERR_FAULT;
  int32_t r = FIL_vfs_ioctl(h, 106, reinterpret_cast<uintptr_t>(info), 0);
  // On a failed ioctl the caller's block is cleared, so it never keeps old contents that could
  // pass for an answer; the ioctl's own error is still returned.
  if (r < 0) {
    uint8_t zero[FIL_DEV_INFO_SIZE] = {};
    if (mem_copy_to_user(info, zero, sizeof zero) != 0) return ERR_FAULT;
  }
  return r;
}

// A caller's path copied into buf (FIL_PATH_MAX bytes): 0, -12 unreadable, -21 too long.
static int32_t take_path(char* buf, const char* path) {
  int32_t len = mem_strlen_user(path);
  if (len < 0) return ERR_FAULT;
  if (len >= static_cast<int32_t>(FIL_PATH_MAX)) return ERR_NAMETOOLONG;
  if (mem_copy_from_user(buf, path, static_cast<uint32_t>(len) + 1) != 0) return ERR_FAULT;
  return ERR_OK;
}

// Makes the directories that lead up to the last component, not that component itself: "/a/b/c"
// makes "/a" and "/a/b", and "/a/b/c/" makes "/a/b/c" as well. The result is that of the last
// mkdir alone, so an error for an earlier level does not stop the walk. A bare name such as "c"
// makes nothing and returns ERR_OK.
extern "C" int32_t fil_usr_mkdir_parents(const char* path, uint32_t mode) {
  char p[FIL_PATH_MAX];
  int32_t r = take_path(p, path);
  if (r != ERR_OK) return r;
  // An empty path, or one of separators only, names no directory at all.
  if (strspn(p, "/") == strlen(p)) return ERR_INVAL;
  // Starts at 1 so that a leading separator is not cut down to an empty path. Each separator is
  // overwritten just for the one call and then put back.
  for (size_t i = 1; p[i]; ++i) {
    if (p[i] != '/') continue;
    p[i] = '\0';
    r = FIL_vfs_mkdir(p, mode);
    p[i] = '/';
  }
  return r;
}

// A null pointer leaves that time out of the valid mask, so it is not changed. The size bit stays
// clear, so fil_vfs_set_iattr does not ask for a file open for writing.
extern "C" int32_t fil_usr_set_times(int32_t h, const uint32_t* atime, const uint32_t* mtime) {
  fil_iattr a{};
  if (atime) {
    if (mem_get_user_u32(&a.atime, atime) != 0) return ERR_FAULT;
    a.valid |= FIL_ATTR_ATIME | FIL_ATTR_ATIME_SET;
  }
  if (mtime) {
    if (mem_get_user_u32(&a.mtime, mtime) != 0) return ERR_FAULT;
    a.valid |= FIL_ATTR_MTIME | FIL_ATTR_MTIME_SET;
  }
  return fil_vfs_set_iattr(h, &a);
}

// The last 4 bytes of a file of `size` bytes (at least 4).
static bool last_word(int32_t h, uint64_t size, uint8_t* out) {
  // With size below 4 the subtraction would wrap, so the caller tests the size first.
  int64_t at = static_cast<int64_t>(size - 4);
  return FIL_vfs_read_ofst(h, out, 4, &at) == 4;
}

// Returns a set of FIL_CMP flags, 0 when the tests asked for find no difference. A file that
// cannot be opened or whose status cannot be read gives FIL_CMP_NO_STAT whatever the options are.
extern "C" uint32_t fil_usr_compare(const char* a, const char* b, uint32_t options) {
  int32_t ha = FIL_vfs_open(a, O_READ, 0);
  // When the first open fails its error is copied here, so the second file is not opened and the
  // closing tests at the end skip both.
  int32_t hb = ha < 0 ? ha : FIL_vfs_open(b, O_READ, 0);
  fil_stat sa, sb;
  uint32_t r = 0;
  if (ha < 0 || hb < 0 || FIL_vfs_fstat(ha, &sa) != 0 || FIL_vfs_fstat(hb, &sb) != 0) {
    r = FIL_CMP_NO_STAT;
  } else {
    // The content test looks at sizes and the last four bytes only; the bytes before them are not
    // read. Files shorter than four bytes have no such word and count as different.
    if (options & FIL_CMP_CONTENT) {
      uint8_t wa[4], wb[4];
      if (sa.size != sb.size || sa.size < 4 || sb.size < 4)
        r |= FIL_CMP_DIFFERENT;
      else if (!last_word(ha, sa.size, wa) || !last_word(hb, sb.size, wb))
        r |= FIL_CMP_NO_STAT;
      else if (memcmp(wa, wb, 4) != 0)
        r |= FIL_CMP_DIFFERENT;
    }
    if (options & FIL_CMP_TIMES) {
      if (sa.mtime != sb.mtime) r |= sa.mtime > sb.mtime ? FIL_CMP_FIRST_NEWER : FIL_CMP_SECOND_NEWER;
      if (sa.size != sb.size) r |= FIL_CMP_FIRST_NEWER;
    }
  }
  if (ha >= 0) FIL_vfs_close(ha);
  if (hb >= 0) FIL_vfs_close(hb);
  return r;
}

// ---- directory trees ----

// dir + "/" + name into out (FIL_PATH_MAX bytes); -21 when the joined path would be too long.
static int32_t join(char* out, const char* dir, const char* name) {
  size_t dl = strlen(dir), nl = strlen(name);
  bool slash = dl == 0 || dir[dl - 1] != '/';
  // The test is >= because the terminator needs a byte too: with a limit of 128, "/a" and a name
  // of 124 characters make 127 and fit, while a name of 125 is refused.
  if (dl + slash + nl >= FIL_PATH_MAX) return ERR_NAMETOOLONG;
  memcpy(out, dir, dl);
  if (slash) out[dl++] = '/';
  memcpy(out + dl, name, nl + 1);
  return ERR_OK;
}

// One entry of a batch of directory records: its name and mode; false at the end of the
// batch or at a record that does not fit it.
struct dir_walk {
  dir_walk(const uint8_t* b, uint32_t l) : buf(b), len(l) {}
  const uint8_t* buf;
  uint32_t len;
  uint32_t pos = 0;
  char name[FIL_NAME_MAX + 1] = {};
  uint32_t mode = 0;
  bool bad = false;

  // Steps to the next record and copies its name out, so name stays valid when the batch buffer is
  // used again. Both the end of the batch and a malformed record return false; callers must look
  // at bad afterwards to tell them apart.
  bool next() {
    if (pos >= len) return false;
    fil_dirent d;
    if (len - pos < sizeof d) return !(bad = true);
    // Copied out rather than read in place, because the byte buffer promises no alignment for the
    // record's fields.
    memcpy(&d, buf + pos, sizeof d);
    // A record must be longer than its header, which also makes pos advance each time, and must
    // end inside the batch. A length of 0 would otherwise repeat the same record without end.
    if (d.rec_len <= DIRENT_NAME || d.rec_len > len - pos) return !(bad = true);
    const char* n = reinterpret_cast<const char*>(buf + pos + DIRENT_NAME);
    size_t nl = strnlen(n, d.rec_len - DIRENT_NAME);
    // A name with no terminator inside its own record would run on into the next one, so it is
    // refused along with names too long for the name field.
    if (nl == d.rec_len - DIRENT_NAME || nl > FIL_NAME_MAX) return !(bad = true);
    memcpy(name, n, nl + 1);
    mode = d.mode;
    pos += d.rec_len;
    return true;
  }
  bool dots() const { return !strcmp(name, ".") || !strcmp(name, ".."); }
};

// Copies into dst, which may exist already, and stops at the first error, leaving in place what
// was copied so far. Each level keeps its directory handle open while it descends, and a file copy
// needs two more, so the depth is bounded by the process's handle table as well as by the path
// length.
static int32_t copy_dir(const char* src, const char* dst) {
  int32_t h = FIL_vfs_open(src, O_DIR, 0);
  if (h < 0) {
    if (h != ERR_NOENT) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "source directory cannot be opened");
    return h;
  }
  int32_t r = FIL_vfs_mkdir(dst, NEW_DIR_MODE);
  if (r < 0 && r != ERR_EXIST) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "destination directory cannot be made");
    FIL_vfs_close(h);
    return r;
  }
  r = ERR_OK;
  uint8_t buf[DIR_BATCH];
  char from[FIL_PATH_MAX], to[FIL_PATH_MAX];
  for (uint32_t round = 0; round < TREE_ROUNDS && r == ERR_OK; ++round) {
    int32_t n = FIL_vfs_read_dir_cnt(h, buf, sizeof buf, -1);
    if (n == 0) break;
    if (n < 0) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "source directory cannot be read");
      r = n;
      break;
    }
    dir_walk w(buf, static_cast<uint32_t>(n));
    while (r == ERR_OK && w.next()) {
      if (w.dots()) continue;
      r = join(from, src, w.name);
      if (r == ERR_OK) r = join(to, dst, w.name);
      if (r == ERR_OK) {
        uint32_t type = w.mode & FIL_S_IFMT;
        if (type == FIL_S_IFDIR)
          r = copy_dir(from, to);
        else if (type == FIL_S_IFREG)
          r = fil_usr_copy_file(to, from);
        else
          r = ERR_INVAL;
      }
      if (r != ERR_OK) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "directory entry not copied");
    }
    // Asked only after the walk has ended without a copy error, because a bad record ends the walk
    // just as the end of the batch does.
    if (r == ERR_OK && w.bad) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad directory record");
      r = ERR_INVAL;
    }
  }
  FIL_vfs_close(h);
  return r;
}

// Both paths are brought into kernel buffers once, so the recursion works on copies that the
// caller cannot change under it.
extern "C" int32_t fil_usr_copy_dir(const char* src, const char* dst) {
  char s[FIL_PATH_MAX], d[FIL_PATH_MAX];
  int32_t r = take_path(s, src);
  if (r == ERR_OK) r = take_path(d, dst);
  if (r != ERR_OK) return r;
  return copy_dir(s, d);
}

// Tries the removal first and lists the directory only when it is not empty, so an empty one costs
// a single call. Each round opens the directory afresh, empties one batch and tries again; it thus
// never continues from a read position that its own deletions may have shifted.
static int32_t rm_tree(const char* path) {
  uint8_t buf[DIR_BATCH];
  char child[FIL_PATH_MAX];
  for (uint32_t round = 0; round < TREE_ROUNDS; ++round) {
    int32_t r = FIL_vfs_rmdir(path);
    if (r != ERR_NOT_EMPTY) return r;
    int32_t h = FIL_vfs_open(path, O_DIR, 0);
    if (h < 0) return h;
    int32_t n = FIL_vfs_read_dir_cnt(h, buf, sizeof buf, -1);
    int32_t err = n < 0 ? n : ERR_OK;
    bool removed = false;
    // A failed read gives the walk a length of 0, so the unfilled buffer is not looked at.
    dir_walk w(buf, n > 0 ? static_cast<uint32_t>(n) : 0u);
    while (err == ERR_OK && w.next()) {
      if (w.dots()) continue;
      err = join(child, path, w.name);
      if (err != ERR_OK) break;
      err = (w.mode & FIL_S_IFMT) == FIL_S_IFDIR ? rm_tree(child) : FIL_vfs_delete(child);
      removed = err == ERR_OK;
    }
    if (err == ERR_OK && w.bad) err = ERR_INVAL;
    // Closed before the next round, so the directory is not held open by this level when its rmdir
    // is tried again.
    FIL_vfs_close(h);
    if (err != ERR_OK) return err;
    // Not empty, yet nothing in it could be listed: trying again would change nothing.
    if (!removed) return ERR_NOT_EMPTY;
  }
  return ERR_NOT_EMPTY;
}

extern "C" int32_t fil_usr_rm_dir_tree(const char* path) {
  char p[FIL_PATH_MAX];
  int32_t r = take_path(p, path);
  if (r != ERR_OK) return r;
  return rm_tree(p);
}

// ---- opening a name in a list of directories ----

static bool is_handle(int32_t r) { return r != 0 && static_cast<uint32_t>(r) < 0xFFFFFFC4u; }

// Tries the directories in order and returns the first handle obtained, otherwise the error of the
// last one tried, or ERR_NOENT when there was none. Creating is refused because the first
// directory would then get a new file and the later ones would not be searched.
extern "C" int32_t fil_open_in_dirs(const char* name, const char* const* dirs, uint32_t count, uint32_t flags) {
  if (!name || !dirs || name[0] == '/' || (flags & O_CREATE)) return ERR_INVAL;
  int32_t r = ERR_NOENT;
  for (uint32_t i = 0; i < count; ++i) {
    if (!dirs[i]) continue;
    char path[PATH_LIMIT];
    int n = snprintf(path, sizeof path, "%s/%s", dirs[i], name);
    // snprintf returns the full length even when it cuts the text, so 128 or more means that a
    // shortened path would be opened. This ends the whole search and does not pass on to the next
    // directory.
    if (n < 0 || n >= static_cast<int>(sizeof path)) return ERR_NAMETOOLONG;
    r = FIL_vfs_open(path, flags, 0);
    if (is_handle(r)) return r;
  }
  return r;
}

extern "C" int32_t fil_open_sys(const char* name, uint32_t flags) {
  static const char* const SYS_DIRS[] = {"/mnt/sys_nand0"};
  return fil_open_in_dirs(name, SYS_DIRS, 1, flags);
}
