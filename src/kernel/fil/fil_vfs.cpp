// The file calls: per-process handle tables, argument checks, and the calls that tasks and the
// kernel's own services use to open, read, write, map, list, copy, check and remove files.
#include "fil_pvg.h"

#include <atomic>
#include <cstring>

#include "fil_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_crc.h"
#include "utl_hooks.h"
#include "utl_rpt.h"

// Turns handles into open files and runs the operations of the file system behind them.
// FIL_vfs_open reserves a slot in the caller's row of g_hndl, looks the path up and stores the
// file there; later calls find it through get_file, which adds a reference that the call must drop
// with fil_fput. File data is written through put_through_ops, where a test hook can cut it short.
// Calls that work on names look up the parent directory, change it and release the path in reverse
// order. The kernel's own files skip the table and are passed as fil_file pointers.
static const char SRC[] = "fil_vfs";
// A handle names its word of the table: base + 4 x (process x 40 + slot).
static const uint32_t HNDL_BASE = 0x7FF00000u;
// Marks a slot that an open in progress has claimed. It is neither free nor a file, so it must be
// ruled out before a word is used as a pointer.
static const uintptr_t WORD_RESERVED = ~static_cast<uintptr_t>(0);
static const uint32_t MOVE_PIECE = 512;
static const uint32_t CRC_PIECE = 4096;

// One row for each process. A word is 0 when free, WORD_RESERVED during an open, or a pointer to a
// file, and then the table owns one reference to it. After boot the words change only under
// TSK_FIL_FILES_SMPHR.
static uintptr_t g_hndl[FIL_PROC_CNT][FIL_HNDL_CNT];

// ---- test hook: writes cut short ----

// Armed by the tests only: after the given number of further writes, every write, truncation,
// move and copy of the file calls fails with ERR_IO, as on a device that went away part-way.
static std::atomic<int32_t> g_write_cut{-1};

extern "C" void fil_vfs_test_cut_writes(int32_t after) { g_write_cut.store(after); }

// True when a write must fail because the hook is armed and its count has run out.
static bool write_is_cut(void) {
  // Armed with 1, the first call swaps the 1 for 0 but still holds n as 1 and lets its write pass;
  // the next one loads 0 and fails, as do those after it. The unarmed -1 skips the loop and is
  // never 0.
  int32_t n = g_write_cut.load(std::memory_order_relaxed);
  while (n > 0 && !g_write_cut.compare_exchange_weak(n, n - 1)) {
  }
  return n == 0;
}

// ---- test hook: a power cut inside a write ----

// Armed by the tests only: after the given number of further bytes the power fails, so the
// write it falls in puts only the bytes before it and fails with ERR_IO, as does every write
// after it. The bytes that writes have put are counted always.
static std::atomic<int64_t> g_byte_cut{-1};
static std::atomic<uint64_t> g_bytes_put{0};

extern "C" void fil_vfs_test_cut_bytes(int64_t after) { g_byte_cut.store(after); }
extern "C" uint64_t fil_vfs_test_bytes_put(void) { return g_bytes_put.load(); }

// The number of the count bytes that may still be put before the cut (count when unarmed).
static uint32_t bytes_before_cut(uint32_t count) {
  // Takes the bytes off the budget in one atomic step, so writes of several tasks share one cut.
  // With 100 left, a write of 64 gets 64, the next gets 36, and after that the answer is 0. A
  // failed exchange reloads left, and the amount is worked out again.
  int64_t left = g_byte_cut.load(std::memory_order_relaxed);
  while (left >= 0) {
    int64_t take = left < count ? left : count;
    if (g_byte_cut.compare_exchange_weak(left, left - take)) return static_cast<uint32_t>(take);
  }
  return count;
}

// One write through the file's operations, torn where the armed cut falls in it.
static int32_t put_through_ops(fil_file* f, const void* buf, uint32_t count, int64_t* pos) {
  // A torn write still puts its first n bytes and moves *pos, yet returns ERR_IO, so a caller
  // cannot take the error to mean that nothing was written. With n at 0 the file system is not
  // called.
  uint32_t n = bytes_before_cut(count);
  int32_t r = n ? f->f_op->write(f, buf, n, pos) : 0;
  if (r > 0) g_bytes_put.fetch_add(static_cast<uint64_t>(r), std::memory_order_relaxed);
  if (n < count) return ERR_IO;
  return r;
}

// One write through the file's operations (the only way the file calls change a file's bytes).
static int32_t file_write(fil_file* f, const void* buf, uint32_t count, int64_t* pos) {
  if (write_is_cut()) return ERR_IO;
  return put_through_ops(f, buf, count, pos);
}

// ---- handles ----

extern "C" void fil_vfs_boot_handles(void) {
  // Clears the table without the semaphore and drops no references, so it must run before any
  // handle is given out.
  memset(g_hndl, 0, sizeof g_hndl);
}

// With 40 slots to a process, process 2 and slot 3 give word 83 and the handle 0x7FF00000 + 332 =
// 0x7FF0014C. get_file and FIL_vfs_close undo this sum, so the three must change together.
static int32_t handle_of(uint32_t proc, uint32_t slot) {
  return static_cast<int32_t>(HNDL_BASE + 4 * (proc * FIL_HNDL_CNT + slot));
}

// The open file of a handle of the calling process, with a use for the call.
static fil_file* get_file(int32_t h) {
  // Returns nullptr for a handle that is malformed, belongs to another process or names no open
  // file. Otherwise the caller owns one reference and must give it back with fil_fput on each way
  // out.
  uint32_t v = static_cast<uint32_t>(h);
  uint32_t proc = fil_caller_proc();
  // The comparison with HNDL_BASE has to come first: for a smaller value the unsigned subtraction
  // wraps round to a large number.
  if (v < HNDL_BASE || (v - HNDL_BASE) % 4 || (v - HNDL_BASE) / 4 >= FIL_PROC_CNT * FIL_HNDL_CNT ||
      (v - HNDL_BASE) / 4 / FIL_HNDL_CNT != proc) {
    UTL_rpt_err(SRC, __LINE__, 0, "handle not of this process");
    return nullptr;
  }
  uint32_t slot = (v - HNDL_BASE) / 4 % FIL_HNDL_CNT;
  mem_hold hl{TSK_FIL_FILES_SMPHR, false};
  if (!mem_hold_take(&hl, -1)) return nullptr;
  uintptr_t w = g_hndl[proc][slot];
  fil_file* f = w && w != WORD_RESERVED ? reinterpret_cast<fil_file*>(w) : nullptr;
  // The reference is taken while the semaphore is still held. Otherwise a close by another task
  // could drop the last one between reading the word and using the file.
  if (f) fil_fget(f);
  mem_hold_give(&hl);
  if (!f) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "handle of no open file");
  return f;
}

// Gives the caller no reference of its own, so the pointer is good only until the handle is
// closed.
extern "C" fil_file* fil_vfs_handle_file(int32_t h) {
  fil_file* f = get_file(h);
  if (f) fil_fput(f);   // the open handle keeps it
  return f;
}

// Claims the lowest free slot of the process, or returns ERR_MFILE when there is none. The claim
// lets the path lookup run without the semaphore while no other open can take the same slot.
static int32_t reserve_slot(uint32_t proc) {
  mem_hold hl{TSK_FIL_FILES_SMPHR, false};
  if (!mem_hold_take(&hl, -1)) return ERR_MFILE;
  int32_t slot = ERR_MFILE;
  for (uint32_t i = 0; i < FIL_HNDL_CNT; ++i)
    if (!g_hndl[proc][i]) {
      g_hndl[proc][i] = WORD_RESERVED;
      slot = static_cast<int32_t>(i);
      break;
    }
  mem_hold_give(&hl);
  return slot;
}

// Only replaces the word: a reference held through the old one is left to the caller to drop.
static void set_slot(uint32_t proc, uint32_t slot, uintptr_t w) {
  mem_hold hl{TSK_FIL_FILES_SMPHR, false};
  mem_hold_take(&hl, -1);
  g_hndl[proc][slot] = w;
  mem_hold_give(&hl);
}

// Counts words that are not 0, so an open still in progress counts too. It reads without the
// semaphore, which makes the number a snapshot; an index out of range gives 0.
extern "C" uint32_t fil_vfs_proc_open_cnt(uint32_t idx) {
  uint32_t n = 0;
  for (uint32_t i = 0; idx < FIL_PROC_CNT && i < FIL_HNDL_CNT; ++i) n += g_hndl[idx][i] != 0;
  return n;
}

// A path argument: 0, -12 for a null pointer, -21 for 128 characters or more.
static int32_t check_path(const char* path, bool report) {
  // Works on the caller's memory, where a negative length means that the string cannot be read.
  // The longest path accepted is 127 characters, as the terminator takes the last byte. With
  // report false the error is returned without a report.
  int32_t len = mem_strlen_user(path);
  int32_t r = len < 0 ? ERR_FAULT : len >= static_cast<int32_t>(FIL_PATH_MAX) ? ERR_NAMETOOLONG : ERR_OK;
  if (r != ERR_OK && report) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad path");
  return r;
}

// ---- open and close ----

// Looks the path up and opens it: the open file, or nullptr with the error code in *err.
static fil_file* open_path(const char* path, uint32_t flags, uint32_t mode, int32_t* err) {
  // Shared by the handle calls and the kernel's own opens. A directory opens only with
  // FIL_O_DIRECTORY and without FIL_O_WRITE, and anything else only without FIL_O_DIRECTORY. *err
  // is written on failure only.
  fil_nameidata nd{};
  int32_t r = fil_open_namei(path, flags, mode, &nd);
  if (r == ERR_OK) {
    fil_inode_obj* i = nd.dentry->inode;
    if (!i)
      r = ERR_NOENT;
    else if (fil_is_lnk(i))
      r = ERR_LOOP;
    else if (fil_is_dir(i) && ((flags & FIL_O_WRITE) || !(flags & FIL_O_DIRECTORY)))
      r = ERR_ISDIR;
    else if (!fil_is_dir(i) && (flags & FIL_O_DIRECTORY))
      r = ERR_NOTDIR;
    // A path that was found but refused still holds its references, so they are given back here.
    if (r != ERR_OK) fil_path_release(&nd);
  }
  if (r == ERR_OK) {
    fil_file* f = fil_dentry_open(nd.dentry, nd.mnt, flags);
    if (!fil_is_err(f)) return f;
    // A null result carries no error code of its own and is reported as ERR_NFILE.
    r = f ? fil_ptr_err(f) : ERR_NFILE;
  }
  *err = r;
  return nullptr;
}

// The slot is reserved before the lookup, so a process with a full table is turned away before the
// open could create a file.
extern "C" int32_t FIL_vfs_open(const char* path, uint32_t flags, uint32_t mode) {
  int32_t r = check_path(path, true);
  if (r != ERR_OK) return r;
  uint32_t proc = fil_caller_proc();
  int32_t slot = reserve_slot(proc);
  if (slot < 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "process has all its files open");
    return slot;
  }
  fil_file* f = open_path(path, flags, mode, &r);
  if (f) {
    // The reference that came with the open passes to the table here; FIL_vfs_close or
    // fil_close_proc_files drops it.
    set_slot(proc, static_cast<uint32_t>(slot), reinterpret_cast<uintptr_t>(f));
    return handle_of(proc, static_cast<uint32_t>(slot));
  }
  // A failed open must free its reservation, or the slot would be lost to the process until it
  // ends.
  set_slot(proc, static_cast<uint32_t>(slot), 0);
  return r;
}

// ---- files the kernel keeps open for itself (made with the kernel's rights) ----

extern "C" fil_file* fil_vfs_open_krnl(const char* path, uint32_t flags, int32_t* err) {
  // Declared first so that it covers the path check as well as the open. No slot is used, so these
  // files do not count against a process, and each must be ended with fil_vfs_close_krnl.
  krnl_mode km;
  int32_t r = check_path(path, true);
  if (r == ERR_OK) return open_path(path, flags, 0, err);
  *err = r;
  return nullptr;
}

extern "C" void fil_vfs_close_krnl(fil_file* f) {
  krnl_mode km;
  if (f) fil_fput(f);
}

extern "C" int32_t fil_vfs_read_krnl(fil_file* f, void* buf, uint32_t count, uint64_t ofst) {
  if (!(f->mode & FIL_O_READ)) return ERR_BADF;
  if (!f->f_op || !f->f_op->read) return ERR_INVAL;
  krnl_mode km;
  // The position is a local one, so the file's own position does not move and reads at different
  // offsets do not disturb each other.
  int64_t pos = static_cast<int64_t>(ofst);
  return f->f_op->read(f, buf, count, &pos);
}

extern "C" int32_t fil_vfs_write_krnl(fil_file* f, const void* buf, uint32_t count, uint64_t ofst) {
  if (!(f->mode & FIL_O_WRITE)) return ERR_BADF;
  if (!f->f_op || !f->f_op->write) return ERR_INVAL;
  krnl_mode km;
  int64_t pos = static_cast<int64_t>(ofst);
  // Goes round file_write, so the hook that counts writes does not touch the kernel's own files;
  // the byte cut still does.
  return put_through_ops(f, buf, count, &pos);
}

extern "C" int32_t fil_vfs_sync_krnl(fil_file* f) {
  if (!f || !f->dentry || !f->dentry->inode) return ERR_INVAL;
  krnl_mode km;
  return fil_sync_inode(f->dentry->inode);
}

// Gives the low 32 bits of the size, and needs a file that has an inode, as nothing is tested
// here.
extern "C" uint32_t fil_vfs_size_krnl(const fil_file* f) { return static_cast<uint32_t>(f->dentry->inode->size); }

extern "C" int32_t FIL_vfs_close(int32_t h) {
  fil_file* f = get_file(h);
  if (!f) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "close of a bad handle");
    return ERR_BADF;
  }
  uint32_t v = static_cast<uint32_t>(h) - HNDL_BASE;
  // get_file has already proved that the handle lies in the caller's row, so the indexes are in
  // range. The slot is emptied before the references go, so no later call can find the file
  // through it.
  set_slot(v / 4 / FIL_HNDL_CNT, v / 4 % FIL_HNDL_CNT, 0);
  fil_fput(f);   // the call's use
  fil_fput(f);   // the handle's
  return ERR_OK;
}

// Called with a process index and not a handle, so it can clear the row of a process other than
// the caller.
extern "C" void fil_close_proc_files(uint32_t idx) {
  if (idx >= FIL_PROC_CNT) return;
  for (uint32_t i = 0; i < FIL_HNDL_CNT; ++i) {
    mem_hold hl{TSK_FIL_FILES_SMPHR, false};
    mem_hold_take(&hl, -1);
    // Reading and clearing the word under one hold means that its reference is dropped by one
    // party only. The semaphore is given back before fil_fput, which may have to do the final
    // release of the file.
    uintptr_t w = g_hndl[idx][i];
    g_hndl[idx][i] = 0;
    mem_hold_give(&hl);
    if (w && w != WORD_RESERVED) fil_fput(reinterpret_cast<fil_file*>(w));
  }
  // A flash self-test ended by its fatal report leaves the pools it emptied to the process's end.
  fil_test_jffs_pool_release(idx);
}

// ---- reading, writing, seeking ----

static int32_t do_read(int32_t h, void* buf, uint32_t count, int64_t* pos_in) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int32_t r;
  if (!(f->mode & FIL_O_READ)) {
    UTL_rpt_err(SRC, __LINE__, 0, "file not open for reading");
    r = ERR_BADF;
  } else if (!f->f_op || !f->f_op->read) {
    r = ERR_INVAL;
  } else {
    // Without a given position the file's own one is used and moved on; with one, the file's
    // position stays as it was.
    r = f->f_op->read(f, buf, count, pos_in ? pos_in : &f->pos);
  }
  fil_fput(f);
  return r;
}

static int32_t do_write(int32_t h, const void* buf, uint32_t count, int64_t* pos_in) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int32_t r;
  if (!(f->mode & FIL_O_WRITE))
    r = ERR_BADF;
  else if (!f->f_op || !f->f_op->write)
    r = ERR_INVAL;
  else
    r = file_write(f, buf, count, pos_in ? pos_in : &f->pos);
  fil_fput(f);
  return r;
}

// A null, unreadable or negative offset gives ERR_BADF alike, the same code as for a bad handle.
static int32_t get_ofst(const int64_t* p, int64_t* out) {
  if (!p || mem_copy_from_user(out, p, sizeof *out) || *out < 0) return ERR_BADF;
  return ERR_OK;
}

extern "C" int32_t FIL_vfs_read(int32_t h, void* buf, uint32_t count) { return do_read(h, buf, count, nullptr); }

// The read moves the local copy only, so the caller's offset word is not updated.
extern "C" int32_t FIL_vfs_read_ofst(int32_t h, void* buf, uint32_t count, const int64_t* ofst) {
  int64_t pos;
  if (get_ofst(ofst, &pos) != ERR_OK) return ERR_BADF;
  return do_read(h, buf, count, &pos);
}

extern "C" int32_t FIL_vfs_write(int32_t h, const void* buf, uint32_t count) {
  return do_write(h, buf, count, nullptr);
}

extern "C" int32_t FIL_vfs_write_ofst(int32_t h, const void* buf, uint32_t count, const int64_t* ofst) {
  int64_t pos;
  if (get_ofst(ofst, &pos) != ERR_OK) return ERR_BADF;
  return do_write(h, buf, count, &pos);
}

// The origins 0 to 3 are handed to the file system, which gives them their meaning; larger ones
// are refused here. A file without a seek operation gives ERR_SPIPE.
extern "C" int64_t FIL_vfs_seek(int32_t h, int64_t ofst, uint32_t whence) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int64_t r;
  if (whence > 3)
    r = ERR_INVAL;
  else if (!f->f_op || !f->f_op->llseek)
    r = ERR_SPIPE;
  else
    r = f->f_op->llseek(f, ofst, whence);
  fil_fput(f);
  return r;
}

extern "C" int32_t FIL_vfs_size(int32_t h) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  // The size is cut to 32 bits and returned as signed, so 2 GiB or more comes back as a negative
  // number.
  int32_t r = static_cast<int32_t>(static_cast<uint32_t>(f->dentry->inode->size));
  fil_fput(f);
  return r;
}

// Takes a 64-bit size in two halves but accepts only a high half of 0. The file must be a regular
// one open for writing, and one open for appending is refused with ERR_PERM because its existing
// bytes may not be cut away.
extern "C" int32_t FIL_vfs_truncate(int32_t h, uint32_t size, uint32_t size_hi) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int32_t r = ERR_OK;
  fil_inode_obj* i = f->dentry->inode;
  if (size_hi || size > FIL_MAX_FILE) {
    r = ERR_INVAL;
  } else if (!fil_is_reg(i) || !(f->mode & FIL_O_WRITE)) {
    r = ERR_INVAL;
  } else if (f->flags & FIL_O_APPEND) {
    r = ERR_PERM;
  }
  if (r != ERR_OK) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "file cannot be truncated so");
  } else {
    fil_iattr a{};
    a.size = size;
    a.valid = FIL_ATTR_SIZE | FIL_ATTR_MTIME | FIL_ATTR_CTIME;
    // A truncation uses up one of the writes counted by the test hook, just like a write of data.
    r = write_is_cut() ? ERR_IO : fil_notify_change(f->dentry, &a);
  }
  fil_fput(f);
  return r;
}

extern "C" int32_t FIL_vfs_fstat(int32_t h, fil_stat* st) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  fil_inode_obj* i = f->dentry->inode;
  if (!i) {
    fil_fput(f);
    return ERR_INVAL;
  }
  fil_stat s{};
  s.dev = i->rdev;
  s.mode = i->mode;
  s.uid = i->uid;
  s.gid = i->gid;
  s.size = i->size;
  s.atime = i->atime;
  s.mtime = i->mtime;
  s.ctime = i->ctime;
  s.blksize = i->blksize;
  s.blocks = i->blocks;
  // Some inodes may come without a file-system type; the empty name then counts as not FAT.
  const char* type = i->sb && i->sb->type ? i->sb->type->name : "";
  bool fat = strcmp(type, "fat") == 0;
  // A FAT inode carries its attribute byte in the low bits of priv[0]. Bit 0x10, the FAT mark of a
  // directory, is set for directories of the other file systems too, so callers can test it on any
  // of them.
  s.attr = (fat ? (i->priv[0] & 0xFF) : 0) | (fil_is_dir(i) ? 0x10 : 0);
  s.not_fat = fat ? 0 : 1;
  strncpy(s.fs_name, type, sizeof s.fs_name);
  fil_fput(f);
  return mem_copy_to_user(st, &s, sizeof s) ? ERR_FAULT : ERR_OK;
}

extern "C" int32_t fil_vfs_set_iattr(int32_t h, const fil_iattr* a) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  fil_iattr copy;
  // Copied before any test, so the values checked are the ones applied even if the caller changes
  // its block meanwhile.
  int32_t r = mem_copy_from_user(&copy, a, sizeof copy) ? ERR_FAULT : ERR_OK;
  // A new size writes the file: it takes what truncating takes.
  if (r == ERR_OK && (copy.valid & FIL_ATTR_SIZE)) {
    if (!fil_is_reg(f->dentry->inode) || !(f->mode & FIL_O_WRITE))
      r = ERR_INVAL;
    else if (f->flags & FIL_O_APPEND)
      r = ERR_PERM;
  }
  if (r == ERR_OK) r = fil_notify_change(f->dentry, &copy);
  fil_fput(f);
  return r;
}

extern "C" int32_t FIL_vfs_ioctl(int32_t h, uint32_t cmd, uintptr_t arg, uint32_t arg2) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int32_t r = fil_do_ioctl(f, cmd, arg, arg2);
  fil_fput(f);
  return r;
}

// ---- mapping ----

extern "C" int32_t FIL_vfs_mmap(int32_t h, uint32_t addr, uint32_t len, uint32_t ofst, uint32_t prot, uint32_t flags) {
  // A fixed mapping in the first page would make null pointers readable, so it is refused.
  if ((flags & MEM_MMAP_FIXED) && addr < MEM_PAGE) return ERR_INVAL;
  if (ofst % MEM_PAGE) {
    UTL_rpt_err(SRC, __LINE__, 0, "map offset not a page multiple");
    return ERR_INVAL;
  }
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int32_t r;
  if (!(f->mode & FIL_O_READ)) {
    UTL_rpt_err(SRC, __LINE__, 0, "mapped file not open for reading");
    r = ERR_BADF;
  } else {
    // The offset goes on as a page number, which is why one that is not a page multiple was
    // refused above: the division would drop the rest.
    r = mem_mmap(f, addr, len, ofst / MEM_PAGE, prot, flags);
  }
  fil_fput(f);
  return r;
}

extern "C" int32_t fil_vfs_mmap_blk(int32_t h, const fil_mmap_blk* blk, uint32_t prot, uint32_t flags) {
  fil_mmap_blk b;
  if (!blk || mem_copy_from_user(&b, blk, sizeof b)) return ERR_FAULT;
  return FIL_vfs_mmap(h, b.addr, b.len, b.ofst, prot, flags);
}

// ---- names ----

// The parent of a path's last component (lookup flag 0x8).
static int32_t parent_of(const char* path, fil_nameidata* nd) { return fil_path_lookup(path, FIL_LOOKUP_PARENT, nd); }

// One path for directories, device nodes and links: it locks the parent, looks the last component
// up and calls the parent's operation. A link target decides before dir does. An operation that
// the file system lacks gives ERR_PERM.
static int32_t make_name(const char* path, uint32_t mode, uint16_t dev, const char* link_target, bool dir) {
  fil_nameidata nd{};
  int32_t r = parent_of(path, &nd);
  if (r != ERR_OK) return r;
  fil_inode_obj* di = nd.dentry->inode;
  // The lock is held from the lookup to the end of the operation, so two tasks cannot both find
  // the name free and create it. The wait is limited, and running out of time still has to release
  // the path.
  r = fil_inode_lock(di, FIL_INODE_LOCK_MS);
  if (r != ERR_OK) {
    fil_path_release(&nd);
    return r;
  }
  fil_dentry* d = fil_lookup_create(&nd, dir);
  if (fil_is_err(d)) {
    r = fil_ptr_err(d);
  } else {
    // The lookup returns an entry even for a name that does not exist; an inode in it means that
    // the name is taken.
    if (d->inode)
      r = ERR_EXIST;
    else if (link_target)
      r = di->i_op && di->i_op->symlink ? di->i_op->symlink(di, d, link_target) : ERR_PERM;
    else if (dir)
      r = di->i_op && di->i_op->mkdir ? di->i_op->mkdir(di, d, mode) : ERR_PERM;
    else
      r = di->i_op && di->i_op->mknod ? di->i_op->mknod(di, d, mode, dev) : ERR_PERM;
    fil_dput(d);
  }
  fil_inode_unlock(di);
  fil_path_release(&nd);
  return r;
}

extern "C" int32_t FIL_vfs_mkdir(const char* path, uint32_t mode) {
  int32_t r = check_path(path, false);
  // The mask drops any type bits from the caller's mode, since the kind of the new entry is fixed
  // by the last argument.
  return r != ERR_OK ? r : make_name(path, mode & FIL_S_PERM, 0, nullptr, true);
}

// Only block and character devices can be made here. Unlike in mkdir, the mode goes on with its
// type bits, which tell the file system the kind of node.
extern "C" int32_t fil_vfs_mknod(const char* path, uint32_t mode, uint16_t dev) {
  uint32_t type = mode & FIL_S_IFMT;
  if (type != FIL_S_IFBLK && type != FIL_S_IFCHR) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "device node of no device type");
    return ERR_INVAL;
  }
  int32_t r = check_path(path, false);
  return r != ERR_OK ? r : make_name(path, mode, dev, nullptr, false);
}

extern "C" int32_t FIL_vfs_symlink(const char* target, const char* link) {
  int32_t r = check_path(link, true);
  // The target is checked only as a string. Whether it names anything is not looked at, so a link
  // may point to nothing.
  if (r == ERR_OK) r = check_path(target, true);
  return r != ERR_OK ? r : make_name(link, 0, 0, target, false);
}

// Removes the last component of a path: finds its parent, refuses the kinds of last component
// that the caller does not remove, locks the parent directory, looks the entry up and hands both
// to remove.
using refuse_fn = int32_t (*)(uint32_t last_type);
using remove_fn = int32_t (*)(fil_inode_obj* dir, fil_dentry* d, const fil_nameidata& nd);

static int32_t remove_last(const char* path, refuse_fn refuse, remove_fn remove) {
  int32_t r = check_path(path, true);
  if (r != ERR_OK) return r;
  fil_nameidata nd{};
  r = parent_of(path, &nd);
  if (r != ERR_OK) return r;
  // Decided from the kind of the last component alone, before the parent is locked or searched.
  r = refuse(nd.last_type);
  if (r == ERR_OK) {
    fil_inode_obj* di = nd.dentry->inode;
    r = fil_inode_lock(di, FIL_INODE_LOCK_MS);
    if (r == ERR_OK) {
      // The lookup runs under the parent's lock, so the entry handed to remove is still the one
      // under that name.
      fil_dentry* d = fil_lookup_hash(&nd.last, nd.dentry);
      if (fil_is_err(d)) {
        r = fil_ptr_err(d);
      } else {
        r = remove(di, d, nd);
        fil_dput(d);
      }
      fil_inode_unlock(di);
    }
  }
  fil_path_release(&nd);
  return r;
}

// The root, "." and ".." are refused because none of them is a plain entry that could be taken out
// of its parent. Whether the directory is empty is left to fil_do_rmdir, whose ERR_NOT_EMPTY the
// tree removal in the utilities builds on.
extern "C" int32_t FIL_vfs_rmdir(const char* path) {
  return remove_last(
      path,
      [](uint32_t last) -> int32_t {
        if (last == FIL_LAST_ROOT) return ERR_BUSY;
        if (last == FIL_LAST_DOT) return ERR_INVAL;
        if (last == FIL_LAST_DOTDOT) return ERR_NOT_EMPTY;
        return ERR_OK;
      },
      [](fil_inode_obj* di, fil_dentry* d, const fil_nameidata&) -> int32_t { return fil_do_rmdir(di, d); });
}

extern "C" int32_t FIL_vfs_delete(const char* path) {
  return remove_last(
      path, [](uint32_t last) -> int32_t { return last == FIL_LAST_NORM ? ERR_OK : ERR_ISDIR; },
      [](fil_inode_obj* di, fil_dentry* d, const fil_nameidata& nd) -> int32_t {
        if (!d->inode) return ERR_NOENT;
        // A path that asks for a directory is never unlinked; the code only tells whether it names
        // one.
        if (nd.flags & FIL_LOOKUP_DIRECTORY) return fil_is_dir(d->inode) ? ERR_ISDIR : ERR_NOTDIR;
        return fil_do_unlink(di, d);
      });
}

// Looks up both parents, then both last components, and refuses what cannot be moved before
// fil_do_rename is called. The new name need not exist. A move between mounts gives ERR_EXDEV, and
// the caller has to copy instead.
extern "C" int32_t FIL_vfs_rename(const char* from, const char* to) {
  int32_t r = check_path(from, true);
  if (r == ERR_OK) r = check_path(to, true);
  if (r != ERR_OK) return r;
  fil_nameidata on{}, nn{};
  r = parent_of(from, &on);
  if (r != ERR_OK) return r;
  r = parent_of(to, &nn);
  if (r != ERR_OK) {
    fil_path_release(&on);
    return r;
  }
  fil_dentry* od = nullptr;
  fil_dentry* nd = nullptr;
  if (on.mnt != nn.mnt)
    r = ERR_EXDEV;
  else if (on.last_type != FIL_LAST_NORM || nn.last_type != FIL_LAST_NORM)
    r = ERR_BUSY;
  if (r == ERR_OK) {
    od = fil_lookup_hash(&on.last, on.dentry);
    if (fil_is_err(od)) {
      r = fil_ptr_err(od);
      // fil_lookup_hash may return an error code in the pointer. Setting it to null keeps the
      // clean-up below from releasing something that is not an entry.
      od = nullptr;
    } else if (!od->inode) {
      r = ERR_NOENT;
    } else if (!fil_is_dir(od->inode) && ((on.flags | nn.flags) & FIL_LOOKUP_DIRECTORY)) {
      r = ERR_NOTDIR;
    }
  }
  if (r == ERR_OK) {
    // Reached only with a valid od whose inode exists, which the subtree tests below rely on.
    // Moving "/a" to "/a/b/c" is refused as it would cut the tree loose from its parent, and
    // moving "/a/b/c" to "/a" because the target still holds the source.
    nd = fil_lookup_hash(&nn.last, nn.dentry);
    if (fil_is_err(nd)) {
      r = fil_ptr_err(nd);
      nd = nullptr;
    } else if (fil_is_dir(od->inode) && fil_d_is_ancestor(od, nn.dentry)) {
      r = ERR_INVAL;   // into its own subtree
    } else if (nd->inode && fil_d_is_ancestor(nd, on.dentry)) {
      r = ERR_NOT_EMPTY;
    }
  }
  if (r == ERR_OK) r = fil_do_rename(on.dentry->inode, od, nn.dentry->inode, nd);
  if (nd) fil_dput(nd);
  if (od) fil_dput(od);
  fil_path_release(&nn);
  fil_path_release(&on);
  return r;
}

// ---- directories ----

struct dir_ctx {
  uint8_t* buf;
  uint32_t size;
  uint32_t used;
  int32_t max_cnt;
  uint32_t cnt;
  // Looked at only when no record was stored: an error after the first record just ends the batch,
  // and the records before it are delivered.
  int32_t err;
  uint32_t last;   // offset of the last record
};

static const uint32_t FIL_DIRENT_NAME_MAX = 272;

// Called by fil_do_readdir for each entry; a result of -1 stops the listing. Name lengths above
// the limit are cut, which keeps the record within tmp.
static int32_t fill_dirent(void* c, const char* name, uint32_t len, int64_t pos, uint64_t size, uint32_t mtime,
                           uint32_t mode) {
  dir_ctx* ctx = static_cast<dir_ctx*>(c);
  // Long names of a FAT directory come with their short name: up to 255 + 1 + 12 bytes.
  if (len > FIL_DIRENT_NAME_MAX) len = FIL_DIRENT_NAME_MAX;
  // The size is the 24-byte header, the name and a terminator, rounded up to 4. A name of 3 gives
  // 31 & ~3 = 28, exactly 24 + 3 + 1; a name of 4 needs 29 and gets 32.
  uint32_t rec = (len + 28) & ~3u;
  // A negative limit means no limit. A limit of 0 stops at the first entry with ERR_NOSPC.
  if (ctx->max_cnt >= 0 && ctx->cnt >= static_cast<uint32_t>(ctx->max_cnt)) {
    if (!ctx->cnt) ctx->err = ERR_NOSPC;
    return -1;
  }
  // A full buffer is an error only if not even one record fitted; otherwise the entry is left for
  // the next call.
  if (ctx->used + rec > ctx->size) {
    if (!ctx->cnt) ctx->err = ERR_INVAL;
    return -1;
  }
  // Zeroed so that the terminator and the padding after the name go out as zeros and not as
  // leftover stack bytes.
  uint8_t tmp[FIL_DIRENT_NAME_MAX + 28] = {};
  fil_dirent d{static_cast<uint32_t>(pos + 1), rec, size, mtime, mode};
  memcpy(tmp, &d, sizeof d);
  memcpy(tmp + sizeof d, name, len);
  if (mem_copy_to_user(ctx->buf + ctx->used, tmp, rec)) {
    ctx->err = ERR_FAULT;
    return -1;
  }
  ctx->last = ctx->used;
  ctx->used += rec;
  ++ctx->cnt;
  return 0;
}

// Returns the bytes of records stored, or 0 when no entry is left, which is how callers find the
// end.
extern "C" int32_t FIL_vfs_read_dir_cnt(int32_t h, void* buf, uint32_t size, int32_t max_cnt) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  dir_ctx ctx{static_cast<uint8_t*>(buf), size, 0, max_cnt, 0, ERR_OK, 0};
  int32_t r = buf ? fil_do_readdir(f, &ctx, fill_dirent) : ERR_FAULT;
  // While a record is built, the position after it is known only as pos + 1. Once the listing has
  // stopped, the first word of the last record is overwritten with the file's real position, from
  // which the next call goes on.
  if (r == ERR_OK && ctx.cnt) {
    uint32_t pos = static_cast<uint32_t>(f->pos);
    if (mem_copy_to_user(ctx.buf + ctx.last, &pos, sizeof pos)) r = ERR_FAULT;
  }
  fil_fput(f);
  if (r != ERR_OK) return r;
  if (!ctx.cnt && ctx.err != ERR_OK) return ctx.err;
  return static_cast<int32_t>(ctx.used);
}

// ---- copying, moving, checking ----

extern "C" int32_t FIL_vfs_copy(int32_t dst, int32_t src) {
  // Copies the whole source from offset 0 with positions of its own, so neither handle's position
  // matters or moves.
  krnl_mode km;
  // Both files are fetched before either is tested, so the clean-up at the end can drop whichever
  // was found.
  fil_file* d = get_file(dst);
  fil_file* s = get_file(src);
  int32_t r = ERR_OK;
  if (!d || !s || !(d->mode & FIL_O_WRITE) || !(s->mode & FIL_O_READ)) {
    UTL_rpt_err(SRC, __LINE__, 0, "copy between files not open for it");
    r = ERR_BADF;
  } else if (!d->f_op || !d->f_op->write || !s->f_op || !s->f_op->read) {
    r = ERR_INVAL;
  }
  if (r == ERR_OK) {
    fil_inode_obj* si = s->dentry->inode;
    // The size is read once, so bytes added to the source during the copy are not followed.
    uint64_t total = si->size;
    // A page frame makes large pieces possible. When none is free the copy still goes on, with 256
    // bytes on the stack at a time.
    mem_page* frame = mem_page_alloc();
    uint8_t small[256];
    uint8_t* buf = mem_is_err(frame) ? small : static_cast<uint8_t*>(mem_host_ptr(frame->addr));
    uint32_t piece = mem_is_err(frame) ? uint32_t{sizeof small} : uint32_t{MEM_PAGE};
    int64_t rp = 0, wp = 0;
    while (static_cast<uint64_t>(rp) < total) {
      uint64_t left = total - static_cast<uint64_t>(rp);
      uint32_t n = left < piece ? static_cast<uint32_t>(left) : piece;
      int32_t got = s->f_op->read(s, buf, n, &rp);
      if (got <= 0) {
        if (got < 0) r = got;
        break;
      }
      int32_t put = file_write(d, buf, static_cast<uint32_t>(got), &wp);
      if (put < 0) {
        r = put;
        break;
      }
    }
    if (!mem_is_err(frame)) mem_page_free(frame);
    if (r == ERR_OK) {
      // The source's times are set only after all data is written, as the writes could change them
      // again. A copy that failed does not get them, so it cannot pass for the finished one by its
      // times.
      fil_iattr a{};
      a.atime = si->atime;
      a.mtime = si->mtime;
      a.ctime = si->ctime;
      a.size = si->size;
      a.valid = 0x1F8;
      r = fil_notify_change(d->dentry, &a);
      d->dentry->inode->ctime = si->ctime;
    }
  }
  if (d) fil_fput(d);
  if (s) fil_fput(s);
  return r;
}

static uint32_t crc_run(uint32_t crc, const uint8_t* p, uint32_t n) { return utl_crc32_calc(p, n, crc); }

// With end at 0 the whole file from start on is checked, and the running CRC must come out as 0,
// which holds for a file that ends with its own check word. With an end given, the CRC of that
// range is only computed and handed back.
extern "C" int32_t FIL_vfs_crc32(int32_t h, uint32_t start, uint32_t end, uint32_t* crc_out) {
  krnl_mode km;
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int32_t r = ERR_OK;
  uint64_t size = f->dentry->inode->size;
  uint64_t stop = end ? end : size;
  if (!(f->mode & FIL_O_READ) || !f->f_op || !f->f_op->read) {
    UTL_rpt_err(SRC, __LINE__, 0, "file not open for reading");
    r = ERR_BADF;
  } else if (end && start >= end) {
    UTL_rpt_err(SRC, __LINE__, 0, "CRC range empty");
    r = ERR_INVAL;
  } else if (!end && size <= 5) {
    r = ERR_INVAL;
  }
  uint32_t crc = 0xFFFFFFFFu;
  if (r == ERR_OK) {
    uint8_t buf[CRC_PIECE];
    int64_t pos = start;
    while (static_cast<uint64_t>(pos) < stop) {
      uint64_t left = stop - static_cast<uint64_t>(pos);
      uint32_t n = left > CRC_PIECE ? CRC_PIECE : static_cast<uint32_t>(left);
      // Avoids a last piece of under 4 bytes: with 4098 left it reads 4092 and then 6, not 4096
      // and then 2.
      if (left > CRC_PIECE && left < CRC_PIECE + 4) n = CRC_PIECE - 4;
      int32_t got = f->f_op->read(f, buf, n, &pos);
      // A short read counts as ERR_IO, so an end beyond the end of the file fails and does not
      // give the CRC of fewer bytes.
      if (got != static_cast<int32_t>(n)) {
        r = got < 0 ? got : ERR_IO;
        break;
      }
      crc = crc_run(crc, buf, n);
    }
    if (r == ERR_OK && !end && crc != 0) r = ERR_INTEGRITY;
  }
  // The CRC is also handed out with ERR_INTEGRITY, so the caller can see the value that failed the
  // check.
  if ((r == ERR_OK || r == ERR_INTEGRITY) && mem_put_user_u32(crc_out, crc) != 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "CRC word cannot be written");
    r = ERR_FAULT;
  }
  fil_fput(f);
  return r;
}

// Moves bytes between two files or within one, in pieces of 512, without using the handles'
// positions. The source range must lie inside the file. The test against FIL_MAX_FILE also catches
// a huge offset whose sum with len wrapped round to a small number.
extern "C" int32_t FIL_vfs_memmove_swi(const fil_memmove_args* args) {
  krnl_mode km;
  fil_memmove_args a;
  if (!args || mem_copy_from_user(&a, args, sizeof a)) {
    UTL_rpt_err(SRC, __LINE__, 0, "move block cannot be read");
    return ERR_FAULT;
  }
  fil_file* d = get_file(a.dst);
  fil_file* s = get_file(a.src);
  int32_t r = ERR_OK;
  if (!d || !s || !(d->mode & FIL_O_WRITE) || !(s->mode & FIL_O_READ)) {
    UTL_rpt_err(SRC, __LINE__, 0, "move between files not open for it");
    r = ERR_BADF;
  } else if (a.src_ofst + a.len > s->dentry->inode->size || a.src_ofst > FIL_MAX_FILE || a.dst_ofst > FIL_MAX_FILE) {
    r = ERR_INVAL;
  } else if (!d->f_op || !d->f_op->write || !s->f_op || !s->f_op->read) {
    r = ERR_INVAL;
  }
  if (r == ERR_OK) {
    uint8_t buf[MOVE_PIECE];
    // Moving up within one file must start from the end, or the first pieces written would destroy
    // source bytes not yet read. For 1200 bytes the offsets are 688, 176 and 0, against 0, 512 and
    // 1024 going forward. A single piece is read whole before it is written, so its direction does
    // not matter.
    bool backwards = a.src_ofst < a.dst_ofst && a.len > MOVE_PIECE;
    uint32_t left = a.len;
    while (left) {
      uint32_t n = left < MOVE_PIECE ? left : MOVE_PIECE;
      uint64_t off = backwards ? left - n : a.len - left;
      int64_t rp = static_cast<int64_t>(a.src_ofst + off);
      int64_t wp = static_cast<int64_t>(a.dst_ofst + off);
      int32_t got = s->f_op->read(s, buf, n, &rp);
      if (got <= 0) {
        if (got < 0) r = got;
        break;
      }
      int32_t put = file_write(d, buf, static_cast<uint32_t>(got), &wp);
      if (put <= 0) {
        if (put < 0) r = put;
        break;
      }
      left -= static_cast<uint32_t>(put) < n ? static_cast<uint32_t>(put) : n;
    }
  }
  if (d) fil_fput(d);
  if (s) fil_fput(s);
  return r;
}

extern "C" int32_t fil_vfs_fill(int32_t h, uint64_t ofst, uint8_t byte, uint32_t len) {
  krnl_mode km;
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int32_t r = ERR_OK;
  if (!(f->mode & FIL_O_WRITE) || !f->f_op || !f->f_op->write) r = ERR_BADF;
  uint8_t buf[MOVE_PIECE];
  memset(buf, byte, sizeof buf);
  int64_t pos = static_cast<int64_t>(ofst);
  while (r == ERR_OK && len) {
    uint32_t n = len < MOVE_PIECE ? len : MOVE_PIECE;
    int32_t put = file_write(f, buf, n, &pos);
    if (put <= 0) {
      // A write that puts nothing would leave len as it is and repeat for ever, so it is turned
      // into an error.
      r = put < 0 ? put : ERR_IO;
      break;
    }
    len -= static_cast<uint32_t>(put);
  }
  fil_fput(f);
  return r;
}

// The 32-bit pattern repeated over len bytes from ofst, in memory order, one piece at a time.
extern "C" int32_t fil_vfs_memset(int32_t h, uint64_t ofst, uint32_t pattern, uint32_t len) {
  krnl_mode km;
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  int32_t r = ERR_OK;
  if (!(f->mode & FIL_O_WRITE)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "pattern fill of a file not open for writing");
    r = ERR_BADF;
  } else if (!f->f_op || !f->f_op->write) {
    r = ERR_INVAL;
  }
  uint8_t buf[MOVE_PIECE];
  // The buffer holds 128 whole patterns, so the next full piece starts in step with it. A length
  // that is no multiple of 4 ends with the first bytes of a pattern.
  for (uint32_t i = 0; i < sizeof buf; i += 4) memcpy(buf + i, &pattern, 4);
  int64_t pos = static_cast<int64_t>(ofst);
  while (r == ERR_OK && len) {
    uint32_t n = len < MOVE_PIECE ? len : MOVE_PIECE;
    int32_t put = file_write(f, buf, n, &pos);
    if (put <= 0) {
      r = put < 0 ? put : ERR_IO;
      break;
    }
    len -= static_cast<uint32_t>(put);
  }
  fil_fput(f);
  return r;
}

// ---- write-back ----

extern "C" int32_t FIL_vfs_sync_all(void) {
  // Both semaphores are held while the super blocks are walked, and they are given back in the
  // reverse order.
  mem_hold hi{73, false};
  mem_hold hs{75, false};
  int32_t r = ERR_OK;
  if (mem_hold_take(&hi, -1) && mem_hold_take(&hs, -1)) {
    for (uint32_t i = 0; i < FIL_SB_CNT; ++i) {
      fil_super_blk* sb = fil_super_at(i);
      if (!sb) continue;
      int32_t e = fil_sync_super(sb);
      // The first error is kept, but the other file systems are still written back, so one bad
      // device does not hold up the rest.
      if (r == ERR_OK) r = e;
    }
  }
  mem_hold_give(&hs);
  mem_hold_give(&hi);
  // Comes after the file systems, so that blocks they have just handed to the block layer are
  // written too.
  int32_t e = hwm_blk_sync_all();
  if (r == ERR_OK) r = e;
  return r;
}

// Asks the file systems first and the block layer last, the same two places that FIL_vfs_sync_all
// writes back.
extern "C" int32_t FIL_vfs_has_dirty_data(void) {
  for (uint32_t i = 0; i < FIL_SB_CNT; ++i)
    if (fil_super_has_dirty(fil_super_at(i))) return 1;
  return hwm_blk_has_dirty() ? 1 : 0;
}

extern "C" int32_t FIL_vfs_get_nr_errs(void) {
  return static_cast<int32_t>(fil_write_errs + hwm_buf_get_nr_errs());
}

// Makes later reads of the file come from the device again. A file that is mapped anywhere is
// refused with ERR_BADF, as its pages are in use by the mappings.
extern "C" int32_t FIL_vfs_clean_invalidate_cache(int32_t h) {
  fil_file* f = get_file(h);
  if (!f) return ERR_BADF;
  fil_inode_obj* i = f->dentry->inode;
  mem_mapping* m = i->mapping;
  int32_t r;
  if (!fil_list_empty(&m->priv_areas) || !fil_list_empty(&m->shared_areas)) {
    r = ERR_BADF;
  } else {
    // Writing back has to come first: dropping the cached pages before it would lose changes not
    // yet on the device.
    r = fil_sync_inode(i);
    mem_cache_invalidate(m);
  }
  fil_fput(f);
  return r;
}

// The utilities' database file check reads files through the file calls.
static int32_t db_open(const char* path) { return FIL_vfs_open(path, FIL_O_READ, 0); }
// Widens the hook's 32-bit offset to the 64-bit word that FIL_vfs_read_ofst takes by address.
static int32_t db_read_at(int32_t h, void* buf, uint32_t count, uint32_t ofst) {
  int64_t at = ofst;
  return FIL_vfs_read_ofst(h, buf, count, &at);
}
static void db_close(int32_t h) { FIL_vfs_close(h); }
static const utl_file_hooks DB_FILE_HOOKS = {db_open, db_read_at, db_close};
// The variable exists only for its initializer, which registers the hooks when static objects are
// set up, so no start-up code has to call it. The hook table is static and stays valid for as long
// as the utilities keep the pointer.
[[maybe_unused]] static const bool g_db_hooked = (utl_db_set_file_hooks(&DB_FILE_HOOKS), true);
