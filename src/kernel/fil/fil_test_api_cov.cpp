// The file-system interface run of the file layer's self-tests (selectors 0 and 1): the public
// file calls over one volume with valid paths, missing files and directories, trailing slashes,
// "." and "..", over-long names, handles opened without the needed access, handles that are 0 or
// error codes, and open-file records whose access bits or file operations are altered for one
// call. Results are not judged. Every altered field is written back right after its call.
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_usr.h"
#include "hwm_krnl.h"
#include "mem_pvg.h"

namespace {

// Open flags.
const uint32_t O_W = 2;
const uint32_t O_R = 4;
// The flags combine as bits: O_RW is 2 + 4, O_CREATE_RW is 8 + 6, O_CREATE_W is 8 + 2, and O_DIR_R
// is 256 + 4.
const uint32_t O_RW = 6;
const uint32_t O_CREAT = 8;
const uint32_t O_CREATE_RW = 14;
const uint32_t O_CREATE_W = 10;
const uint32_t O_APPEND_W = 66;
const uint32_t O_RW_SYNC = 134;
const uint32_t O_DIR = 256;
const uint32_t O_DIR_R = 260;
// Permissions.
const uint32_t P_ALL = 0x777;
// Permissions are written in hexadecimal, one digit per group. The octal 0777 would be 0x1FF here,
// a different set of bits.
const uint32_t P_RO = 0x444;
const uint32_t P_WO = 0x222;
// Seek origins; 4 is none.
const uint32_t FROM_START = 0;
const uint32_t FROM_END = 2;
const uint32_t NO_ORIGIN = 4;
// Mapping protections and kinds.
const uint32_t MAP_READ = 4;
const uint32_t MAP_WRITE = 2;
const uint32_t MAP_SHARED = 1;
const uint32_t MAP_PRIVATE = 2;
// Access bits of an open-file record.
const uint32_t ACC_WRITE = 2;
const uint32_t ACC_READ = 4;

const uint32_t READ_LEN = 40;
const uint32_t FILL_PATTERN = 0x20434241;   // "ABC " in memory order
// 65 rounds of ten digits give 650 bytes, enough to supply the 600 bytes that phase_large_file
// moves before it writes the other 10 000.
const uint32_t BIG_FIRST_ROUNDS = 65;
const uint32_t BIG_MORE_ROUNDS = 1000;
const uint32_t BIG_MOVE_LEN = 600;
// Lies far behind the 60 bytes of TEXT, so a range starting here has nothing of the file in it.
const uint32_t CRC_FAR_OFST = 4099;
const uint16_t NODE_DEV = 7;
const uint32_t NODE_MODE = 0x8755;
const uint32_t NODE_MODE_NO_TYPE = 0x755;
const uint8_t CARD0_MINOR = 4;

const char TEXT[] = "Hello World! This is a test file for testing the filesystem.";
const char DIGITS[] = "0123456789";
const char N141[] =
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefg.abc";
const char P146[] =
    "/mnt/thisisthefilenamethatneverendsatleastuntilitgetstobereallylongbecauseineedareallylong"
    "filenameaspartofatestandionlyhaveseventeencharacterstogo";
const char P158[] =
    "/mnt/sys_nand0/TEST/This_directory_name_is_well_over_one_hundred_twenty_eight_characters_in_length."
    "__I_cannot_imagine_why_someone_would_want_a_name_this_long.";
const char P145[] =
    "/mnt/card0/abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz.abc";
// sizeof counts the terminator, hence the minus one. Changing one of these texts without keeping
// its length stops the build.
static_assert(sizeof N141 - 1 == 141 && sizeof P146 - 1 == 146 && sizeof P158 - 1 == 158 && sizeof P145 - 1 == 145);

const char S[] = "/mnt/card0/test_file";
const char CARD_COPY1[] = "/mnt/card0/copy1";
const char FLASH_COPY1[] = "/mnt/sys_nand0/copy1";

// The paths of one volume mode.
struct api_paths {
  // Opened as a directory by phase 10, and the parent under which directories_on_root makes its
  // entries.
  const char* root;
  // The file most phases work on; it has to exist from phase 1 until the final delete, so
  // phase_files writes it again after each delete.
  const char* test;
  // Exists only during phase_large_file, which creates and deletes it.
  const char* big;
  // Written in phase 1 and opened without O_CREAT in phase 13 as the target of the block move.
  const char* temp;
};

// The row number is the mode given to fil_test_api_cov, so the order of the rows is fixed:
// FIL_test_ws passes 0 for the card and 1 for the flash.
const api_paths PATHS[] = {
    {"/mnt/card0", "/mnt/card0/testfile.tst", "/mnt/card0/bigfile.tst", "/mnt/card0/tempfile.tst"},
    {"/mnt/sys_nand0", "/mnt/sys_nand0/testfile.tst", "/mnt/sys_nand0/bigfile.tst", "/mnt/sys_nand0/tempfile.tst"},
    {"/shr_mem", "/shr_mem/testfile.tst", "/shr_mem/bigfile.tst", "/shr_mem/tempfile.tst"},
};
const uint32_t MODE_CNT = sizeof PATHS / sizeof PATHS[0];
// Has to stay the row of "/mnt/sys_nand0" in PATHS, because phase_files picks the page-crossing
// writes by it.
const uint32_t MODE_FLASH = 1;

// Open calls give a positive handle; 0 and negative values count as refusals.
bool is_handle(int32_t h) { return h > 0; }

// Closes what opened; a refused open leaves nothing to close.
void close_h(int32_t h) {
  if (is_handle(h)) FIL_vfs_close(h);
}

void write_text(const char* path) {
  int32_t h = FIL_vfs_open(path, O_CREATE_RW, P_ALL);
  // The handle goes on unchecked, so after a refused open the write service is called with the
  // error code. The terminator is left out, which makes 60 bytes.
  FIL_vfs_write(h, TEXT, sizeof TEXT - 1);
  close_h(h);
}

// The destination comes first and the source second, the reverse of the order in rename_all.
void copy(const char* dst, const char* src) { fil_usr_copy_file(dst, src); }

void read40(int32_t h) {
  char buf[READ_LEN];
  FIL_vfs_read(h, buf, sizeof buf);
}

void read40_at(int32_t h, int64_t ofst) {
  char buf[READ_LEN];
  // The service takes the offset by address; it gets the address of this function's own copy, so
  // the caller's value cannot change.
  FIL_vfs_read_ofst(h, buf, sizeof buf, &ofst);
}

// The open-file record of a valid handle (no use taken: the handle holds it), else none.
fil_file* record_of(int32_t h) { return is_handle(h) ? fil_vfs_handle_file(h) : nullptr; }

// A read or write through a handle whose record's access bits are set for that one call.
void read40_with_access(int32_t h, uint32_t access, int64_t ofst, bool at) {
  // The service is given the same handle, so it meets the record altered here. Without a record
  // nothing is altered and the read still goes out with the bad handle.
  fil_file* f = record_of(h);
  uint32_t saved = f ? f->mode : 0;
  if (f) f->mode = access;
  if (at) {
    read40_at(h, ofst);
  } else {
    read40(h);
  }
  if (f) f->mode = saved;
}

void memmove_h(int32_t dst, int64_t dst_ofst, int32_t src, int64_t src_ofst, uint32_t len) {
  // Offsets are passed on as unsigned 64-bit values, so -10 arrives as 0xFFFFFFFFFFFFFFF6.
  fil_memmove_args a{dst, static_cast<uint64_t>(dst_ofst), src, static_cast<uint64_t>(src_ofst), len};
  FIL_vfs_memmove_swi(&a);
}

int32_t truncate_to(int32_t h, int64_t size) {
  // The size travels as two 32-bit halves, low half first: 50 gives 50 and 0, while -50 gives
  // 0xFFFFFFCE and 0xFFFFFFFF.
  uint64_t u = static_cast<uint64_t>(size);
  return FIL_vfs_truncate(h, static_cast<uint32_t>(u), static_cast<uint32_t>(u >> 32));
}

void crc(int32_t h, uint32_t start, uint32_t end) {
  // Starts at 0 so that a call which stores no checksum reports a defined value to the watcher.
  uint32_t c = 0;
  int32_t r = FIL_vfs_crc32(h, start, end, &c);
  fil_test_watched("crc", h, start, end, r, c);
}

// Phase 1: the three text files; on the flash, writes across the end of the first page.
void phase_files(uint32_t mode, const api_paths& p) {
  write_text(p.temp);
  write_text(p.test);
  // Written in every mode, since the phases on copying, mapping, renaming, links, truncation,
  // checksums and status all start from this card file.
  write_text(S);
  if (mode != MODE_FLASH) return;
  // Written at 1022, the 141 bytes of N141 put two bytes before offset 1024 and 139 from there on;
  // written at 1024 they begin exactly on that boundary.
  static const int64_t ENDS[] = {1022, 1024};
  static char ones[512];
  memset(ones, '1', sizeof ones);
  for (int64_t n : ENDS) {
    int32_t h = FIL_vfs_open(p.test, O_RW, P_ALL);
    // On the 60-byte text this moves to offset 70, so the write leaves a gap of ten bytes and ends
    // at 211.
    FIL_vfs_seek(h, 10, FROM_END);
    FIL_vfs_write(h, N141, sizeof N141 - 1);
    close_h(h);
    h = FIL_vfs_open(p.test, O_RW, P_ALL);
    FIL_vfs_seek(h, 0, FROM_START);
    // Covers offsets 0 to 511 and so replaces the text, the gap and the first N141. The next write
    // at n then starts well beyond the end.
    FIL_vfs_write(h, ones, sizeof ones);
    close_h(h);
    h = FIL_vfs_open(p.test, O_RW, P_ALL);
    FIL_vfs_seek(h, n, FROM_START);
    FIL_vfs_write(h, N141, sizeof N141 - 1);
    close_h(h);
    FIL_vfs_delete(p.test);
    // Gives the second round the same 60-byte start as the first, and leaves the file in place for
    // the later phases.
    write_text(p.test);
  }
}

// Phase 2: copies onto missing, directory and read-only ends.
void phase_copying(void) {
  copy(FLASH_COPY1, S);
  copy("/mnt/sys_nand0/copy2", "/mnt/card0/not_a_file");
  copy("/mnt/sys_nand0/..", S);
  int32_t src = FIL_vfs_open(S, O_R, 0);
  // Destination handle 0 with a good source; the pairs that follow fail on other grounds.
  FIL_vfs_copy(0, src);
  close_h(src);
  // Neither name is made by this run and O_CREAT is not given, so the copy is meant to receive two
  // refused opens.
  int32_t dst = FIL_vfs_open("/mnt/sys_nand0/madeupfile1", O_RW, 0);
  src = FIL_vfs_open("/mnt/card0/madeupfile2", O_R, 0);
  FIL_vfs_copy(dst, src);
  dst = FIL_vfs_open(FLASH_COPY1, O_RW, 0);
  // A directory as the source, against an existing and writable destination.
  src = FIL_vfs_open("/mnt/card0", O_R, 0);
  FIL_vfs_copy(dst, src);
  close_h(dst);
  close_h(src);
  copy(CARD_COPY1, S);
  // Two handles on one file, both for reading, so the destination lacks write access.
  dst = FIL_vfs_open(S, O_R, 0);
  src = FIL_vfs_open(S, O_R, 0);
  FIL_vfs_copy(dst, src);
  close_h(dst);
  close_h(src);
  copy(FLASH_COPY1, S);
  FIL_vfs_delete(FLASH_COPY1);
  // The file is made again so that the delete with a trailing slash names something that exists.
  copy(FLASH_COPY1, S);
  FIL_vfs_delete("/mnt/sys_nand0/copy1/");
}

// Phase 3.
void phase_odd_deletes(void) {
  static const char* const PATHS_DELETED[] = {"/mnt/sys_nand0/", "/mnt/sys_nand0/.", "/mnt/sys_nand0/madeupfile",
                                              "/mnt/kemras_directory/test_file", "/mnt/kemras_directory/", P146};
  for (const char* path : PATHS_DELETED) FIL_vfs_delete(path);
}

void map_and_unmap(int32_t h, uint32_t len, uint32_t ofst, uint32_t flags) {
  // The second argument asks for no particular address, and the protection is reading alone; the
  // callers vary the offset and the kind of mapping.
  int32_t a = FIL_vfs_mmap(h, 0, len, ofst, MAP_READ, flags);
  mem_unmap(static_cast<uint32_t>(a), len);
}

// Phase 4.
void phase_mapping(void) {
  copy("/mnt/sys_nand0/mmap1", S);
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/mmap1", O_RW, P_ALL);
  // The position returned by a seek to the end serves as the file length for the mappings below.
  uint32_t len = static_cast<uint32_t>(FIL_vfs_seek(h, 0, FROM_END));
  map_and_unmap(h, len, 0, MAP_PRIVATE);
  map_and_unmap(h, len, 0, MAP_SHARED);
  // Offset 1 does not fall on a page boundary.
  map_and_unmap(h, len, 1, MAP_PRIVATE);
  close_h(h);
  copy("/mnt/sys_nand0/mmap2", S);
  h = FIL_vfs_open("/mnt/sys_nand0/mmap2", O_W, P_WO);
  // Asks for a writable mapping through a handle opened for writing alone. The length measured on
  // mmap1 still fits, as both files are copies of S.
  FIL_vfs_mmap(h, 0, len, 0, MAP_WRITE, MAP_PRIVATE);
  close_h(h);
  // Handle 0: a mapping request with no file behind it.
  FIL_vfs_mmap(0, 0, len, 0, MAP_READ, MAP_PRIVATE);
}

struct rename_case {
  const char* from;
  const char* to;
};

// Runs the rows strictly in order, and this matters: a rename that succeeds changes which names
// the later rows find.
void rename_all(const rename_case* cases, uint32_t n) {
  for (uint32_t k = 0; k < n; ++k) FIL_vfs_rename(cases[k].from, cases[k].to);
}

// Phase 5, step 4: a directory of the root with a file in it, and a name ending in a blank.
void directories_on_root(const char* root) {
  char dir[FIL_PATH_MAX];
  char file[FIL_PATH_MAX];
  char blank[FIL_PATH_MAX];
  snprintf(dir, sizeof dir, "%s/testdir0", root);
  snprintf(file, sizeof file, "%s/testdir0/file.txt", root);
  snprintf(blank, sizeof blank, "%s/testdir0 ", root);
  FIL_vfs_mkdir(dir, P_ALL);
  // Closed at once, so the delete further down meets a file that nobody holds open.
  close_h(FIL_vfs_open(file, O_CREATE_W, P_WO));
  // Tried while the directory still holds file.txt, and again after that file is deleted, so both
  // the filled and the empty directory are met.
  FIL_vfs_rmdir(dir);
  FIL_vfs_delete(file);
  FIL_vfs_rmdir(dir);
  // The name differs from testdir0 only by its last blank; a file system that drops trailing
  // blanks would take the two for the same directory.
  FIL_vfs_mkdir(blank, P_ALL);
  FIL_vfs_rmdir(blank);
}

// Phase 5.
void phase_rename(const api_paths& p) {
  // Leftovers of an earlier run are removed, so the first two rows of PLAIN rename to names that
  // are free.
  FIL_vfs_delete("/mnt/sys_nand0/rename1");
  FIL_vfs_delete("/mnt/card0/rename1");
  copy(FLASH_COPY1, S);
  // CARD_COPY1 was made by phase_copying. Copying it over the flash file means that both sources
  // of PLAIN exist.
  copy(FLASH_COPY1, CARD_COPY1);
  // The first two rows move the files, the third renames one onto itself, and the last has a
  // missing source with an existing target.
  static const rename_case PLAIN[] = {
      {FLASH_COPY1, "/mnt/sys_nand0/rename1"},
      {CARD_COPY1, "/mnt/card0/rename1"},
      {"/mnt/card0/rename1", "/mnt/card0/rename1"},
      {"/mnt/card0/doesnotexist", "/mnt/card0/rename1"},
  };
  rename_all(PLAIN, sizeof PLAIN / sizeof PLAIN[0]);
  // Finished before directories_on_root runs, which in card mode makes a testdir0 in the same
  // place.
  FIL_vfs_mkdir("/mnt/card0/testdir0", P_ALL);
  FIL_vfs_rename("/mnt/card0/testdir0", "/mnt/card0/testdir1");
  FIL_vfs_rename("/mnt/card0/testdir1", "/mnt/card0/testdir1");
  FIL_vfs_rmdir("/mnt/card0/testdir1");
  directories_on_root(p.root);
  // Once PLAIN has moved copy1 away, the rows that start from FLASH_COPY1 have a missing source.
  // The row from S to FLASH_COPY1 crosses from the card to the flash, and the last two involve a
  // mount point itself.
  static const rename_case ODD[] = {
      {"/mnt/madeupdir/madeupfile", "/mnt/goofydirectory/doesntreallymatter"},
      {"/mnt/card0/madeupfile", "/mnt/card0/doesntreallymatter"},
      {FLASH_COPY1, "/mnt/sys_nand0/doesntreallymatter"},
      {FLASH_COPY1, "/mnt/sys_nand0/newpath/newname"},
      {P146, "/mnt/goofydirectory/doesntreallymatter"},
      {"/mnt/sys_nand0/rename1", P146},
      {"/mnt/sys_nand0/rename1", "/mnt/sys_nand0/."},
      {"/mnt/sys_nand0/.", "/mnt/sys_nand0/olbe thinks he has a better name"},
      {S, FLASH_COPY1},
      {"/mnt/card0/test_file/", "/mnt/card0/test_file2"},
      {S, "/mnt/card0/test_file2/"},
      {"/mnt/sys_nand0/", "/mnt"},
      {"/mnt", "/mnt/sys_nand0/"},
  };
  rename_all(ODD, sizeof ODD / sizeof ODD[0]);
}

// Phase 6.
void phase_symlinks(void) {
  FIL_vfs_delete("/mnt/sys_nand0/symlink1");
  copy("/mnt/sys_nand0/symlink1", S);
  FIL_vfs_symlink("/mnt/sys_nand0/symlink1", "/mnt/sys_nand0/link1");
  // The over-long path is tried once on each side of the link call.
  FIL_vfs_symlink("/mnt/sys_nand0/symlink1", P146);
  FIL_vfs_symlink(P146, "/mnt/sys_nand0/link2");
  FIL_vfs_symlink("/mnt/sys_nand0/symlink1", "/mnt/madeupdirectory/link1");
}

// Phase 7.
void phase_truncation(void) {
  const char* path = "/mnt/sys_nand0/truncate1";
  FIL_vfs_delete(path);
  copy(path, S);
  int32_t h = FIL_vfs_open(path, O_RW, P_ALL);
  // Cuts the 60-byte copy by ten bytes; the negative size that follows is then tried on a file of
  // 50.
  truncate_to(h, 50);
  truncate_to(h, -50);
  close_h(h);
  h = FIL_vfs_open(path, O_R, P_RO);
  // The size is already 50 here, so what this call adds is the handle without write access.
  truncate_to(h, 50);
  close_h(h);
  h = FIL_vfs_open(path, O_APPEND_W, P_WO);
  truncate_to(h, 50);
  close_h(h);
  truncate_to(0, 50);
}

// Phase 8.
void phase_crc(void) {
  int32_t h = FIL_vfs_open(S, O_R, P_RO);
  uint32_t len = static_cast<uint32_t>(FIL_vfs_seek(h, 0, FROM_END));
  crc(h, 0, len);
  // A range whose start, 60 for the text, lies behind its end, 1.
  crc(h, len, 1);
  crc(h, CRC_FAR_OFST, 1);
  crc(h, 0, 0);
  crc(0, 0, 0);
  crc(0, CRC_FAR_OFST, 1);
  close_h(h);
  h = FIL_vfs_open(S, O_W, P_WO);
  // A handle without read access, although a checksum needs the contents.
  crc(h, CRC_FAR_OFST, 1);
  close_h(h);
  // No phase creates this file, so the checksum call normally gets the error code of the refused
  // open.
  h = FIL_vfs_open("/mnt/card0/crc_test_file_short", O_R, P_RO);
  crc(h, 0, 0);
  close_h(h);
  h = FIL_vfs_open("/mnt/card0/", O_DIR_R, P_RO);
  crc(h, 0, 0);
  close_h(h);
}

// Phase 9, step 2's status calls with one link of the record altered for each.
void status_with_altered_links(fil_file* f, int32_t h) {
  fil_stat st;
  // Both pointers are fetched before anything changes, as the inode cannot be reached through the
  // entry while that link is null.
  fil_dentry* d = f->dentry;
  fil_inode_obj* i = d->inode;
  d->inode = nullptr;
  FIL_vfs_fstat(h, &st);
  // Put back before the next alteration, so that each status call meets exactly one changed field.
  d->inode = i;
  uint32_t blksize = i->blksize;
  i->blksize = 0;
  FIL_vfs_fstat(h, &st);
  i->blksize = blksize;
  fil_super_blk* sb = i->sb;
  i->sb = nullptr;
  FIL_vfs_fstat(h, &st);
  i->sb = sb;
}

// The inode dirty-marking routine with its state byte set for the call. A dirty bit that the call
// sets stays, as the call has put the inode on its super block's dirty list.
void mark_dirty_in_state(fil_inode_obj* i, uint8_t state) {
  uint8_t saved = i->state;
  i->state = state;
  fil_mark_inode_dirty(i);
  // Only a bit that was clear in the given state and is set afterwards shows that the call listed
  // the inode. Writing back the saved byte without it would leave a listed inode marked as not
  // dirty.
  bool made_dirty = !(state & FIL_I_DIRTY) && (i->state & FIL_I_DIRTY);
  i->state = made_dirty ? static_cast<uint8_t>(saved | FIL_I_DIRTY) : saved;
}

// Phase 9, step 3.
void dirty_marking_and_locks(fil_inode_obj* i) {
  static const fil_super_ops NO_SUPER_OPS{};
  fil_super_blk* sb = i->sb;
  // Marking is tried first with no super block at all, then with one that has an empty operations
  // table while the inode's use count is 0.
  i->sb = nullptr;
  fil_mark_inode_dirty(i);
  i->sb = sb;
  const fil_super_ops* ops = sb->ops;
  int32_t count = i->count;
  sb->ops = &NO_SUPER_OPS;
  i->count = 0;
  fil_mark_inode_dirty(i);
  sb->ops = ops;
  i->count = count;
  mark_dirty_in_state(i, 2);
  mark_dirty_in_state(i, 12);
  // The same inode is locked twice by one caller. Unlocking follows the results, so the lock ends
  // balanced whether the second request is granted or refused.
  int32_t first = fil_inode_lock(i, -1);
  int32_t second = fil_inode_lock(i, -1);
  if (second == ERR_OK) fil_inode_unlock(i);
  if (first == ERR_OK) fil_inode_unlock(i);
}

// Phase 9.
void phase_status(void) {
  int32_t h = FIL_vfs_open(S, O_R, 0);
  FIL_vfs_size(h);
  FIL_vfs_size(0);
  close_h(h);
  fil_stat st;
  h = FIL_vfs_open(S, O_R, 0);
  FIL_vfs_fstat(h, &st);
  FIL_vfs_fstat(0, &st);
  if (fil_file* f = record_of(h)) status_with_altered_links(f, h);
  close_h(h);
  h = FIL_vfs_open(S, O_R, 0);
  if (fil_file* f = record_of(h)) dirty_marking_and_locks(f->dentry->inode);
  close_h(h);
  h = FIL_vfs_open(S, O_RW_SYNC, 0);
  // Asks for a size of two bytes. It can do no harm to other phases here, because after this one S
  // is only deleted.
  if (fil_file* f = record_of(h)) fil_inode_set_size(f, f->dentry->inode, 2);
  close_h(h);
}

// Phase 10, reads.
void odd_reads(const api_paths& p) {
  int32_t h = FIL_vfs_open(p.test, O_RW, P_ALL);
  close_h(h);
  // Calls the service directly, since the point is to close a handle that is closed already.
  FIL_vfs_close(h);
  // The null entry stands for the test file of the current mode, which a static table cannot name.
  static const char* const READ_FROM[] = {nullptr, "/dev/null", P145};
  for (const char* path : READ_FROM) {
    h = FIL_vfs_open(path ? path : p.test, O_RW, P_ALL);
    read40(h);
    close_h(h);
  }
  h = FIL_vfs_open(p.test, O_W, P_ALL);
  read40(h);
  close_h(h);
  h = FIL_vfs_open(p.root, O_DIR, P_ALL);
  // The directory was opened with O_DIR alone; the read bit is lent to its record so that missing
  // access is not what stops the read.
  read40_with_access(h, ACC_READ, 0, false);
  close_h(h);
  h = FIL_vfs_open(p.test, O_RW, P_ALL);
  read40_at(h, 5);
  read40_at(h, -10);
  // The reverse case: a handle opened for both directions whose record shows only the write bit
  // during the call.
  read40_with_access(h, ACC_WRITE, 5, true);
  close_h(h);
  h = FIL_vfs_open(p.root, O_DIR, P_ALL);
  read40_with_access(h, ACC_READ, 5, true);
  close_h(h);
  h = FIL_vfs_open("/dev/null", O_RW, P_ALL);
  read40_at(h, 5);
  close_h(h);
}

void seek_read_seek(int32_t h) {
  FIL_vfs_seek(h, 5, FROM_START);
  read40(h);
  FIL_vfs_seek(h, 5, FROM_START);
  // The position is 5 before this seek with no valid origin. If the refused call leaves it alone,
  // the read after it starts at 5 again.
  FIL_vfs_seek(h, 5, NO_ORIGIN);
  read40(h);
  FIL_vfs_seek(h, 5, FROM_START);
}

// The two writes of W (at the position and at offset 5), with the record's access bits set for
// them when access is not 0.
void write_w(int32_t h, uint32_t access) {
  // The array is filled up with zeros, so each write sends 40 bytes: 11 characters and 29 zeros.
  static const char W[READ_LEN] = "Hello World";
  // Access 0 leaves the record untouched, so a handle opened for reading keeps its own bits and
  // the writes meet them.
  fil_file* f = access ? record_of(h) : nullptr;
  uint32_t saved = f ? f->mode : 0;
  if (f) f->mode = access;
  FIL_vfs_write(h, W, sizeof W);
  int64_t at = 5;
  FIL_vfs_write_ofst(h, W, sizeof W, &at);
  if (f) f->mode = saved;
}

// Phase 10, seeks and writes.
void odd_seeks_and_writes(const api_paths& p) {
  int32_t h = FIL_vfs_open(p.test, O_RW, P_ALL);
  seek_read_seek(h);
  close_h(h);
  seek_read_seek(0);
  h = FIL_vfs_open(p.root, O_DIR, P_ALL);
  seek_read_seek(h);
  close_h(h);
  static const char W[READ_LEN] = "Hello World";
  h = FIL_vfs_open(p.test, O_RW, P_ALL);
  write_w(h, 0);
  int64_t before = -10;
  FIL_vfs_write_ofst(h, W, sizeof W, &before);
  close_h(h);
  h = FIL_vfs_open("/dev/null", O_RW, P_ALL);
  write_w(h, 0);
  close_h(h);
  h = FIL_vfs_open(p.test, O_R, P_ALL);
  write_w(h, 0);
  close_h(h);
  h = FIL_vfs_open(p.root, O_DIR, P_ALL);
  // The directory's record gets the write bit for both writes, as its read bit was lent in
  // odd_reads.
  write_w(h, ACC_WRITE);
  close_h(h);
}

// Phase 11: relative names in "/mnt" and "/mnt/card0", and in the system flash.
void phase_relative_names(const api_paths& p) {
  static const char* const DIRS[] = {"/mnt", "/mnt/card0"};
  const uint32_t n = sizeof DIRS / sizeof DIRS[0];
  // The run's own file ends in .tst, so neither name is made by the earlier phases. These reads
  // come before the O_CREAT open below, which could create testfile.txt.
  static const char* const READ_NAMES[] = {"testfile.txt", "invalid.abc"};
  for (const char* name : READ_NAMES) {
    int32_t h = fil_open_in_dirs(name, DIRS, n, O_RW);
    read40(h);
    close_h(h);
  }
  close_h(fil_open_in_dirs("testfile.txt", DIRS, n, O_CREAT));
  // An absolute path handed to a search that expects names relative to its directories; the next
  // call hands it an over-long name.
  close_h(fil_open_in_dirs(p.test, DIRS, n, O_RW));
  close_h(fil_open_in_dirs(N141, DIRS, n, O_RW));
  int32_t h = fil_open_sys("testfile.txt", O_RW);
  read40(h);
  close_h(h);
}

// The file-memmove with both records' file operations removed for the call.
void memmove_without_ops(int32_t a, int32_t b) {
  fil_file* fa = record_of(a);
  fil_file* fb = record_of(b);
  if (!fa || !fb) return;
  // Both tables are saved before either is cleared, so they would be restored correctly even if
  // the two handles shared one record.
  const fil_file_ops* oa = fa->f_op;
  const fil_file_ops* ob = fb->f_op;
  fa->f_op = nullptr;
  fb->f_op = nullptr;
  memmove_h(a, 0, b, 0, 1);
  fa->f_op = oa;
  fb->f_op = ob;
}

// Phase 12.
void phase_fill_and_move(const api_paths& p) {
  int32_t h = FIL_vfs_open(p.test, O_R, P_ALL);
  fil_vfs_memset(h, 0, FILL_PATTERN, 1);
  close_h(h);
  h = FIL_vfs_open(p.test, O_RW, P_ALL);
  if (fil_file* f = record_of(h)) {
    const fil_file_ops* ops = f->f_op;
    f->f_op = nullptr;
    fil_vfs_memset(h, 0, FILL_PATTERN, 1);
    f->f_op = ops;
  }
  close_h(h);
  fil_vfs_memset(0, 0, FILL_PATTERN, 1);
  h = FIL_vfs_open(p.test, O_RW, P_ALL);
  // As an unsigned offset, -10 lies just below the top of the 64-bit range.
  fil_vfs_memset(h, static_cast<uint64_t>(int64_t{-10}), FILL_PATTERN, 1);
  // Fills far past the 60-byte text, which gives the 1000-byte move further down a source of full
  // length.
  fil_vfs_memset(h, 0, FILL_PATTERN, 1000);
  close_h(h);
  h = FIL_vfs_open(p.test, O_RW, P_ALL);
  memmove_h(h, 0, 0, 0, 1);
  close_h(h);
  h = FIL_vfs_open(p.test, O_RW, P_ALL);
  memmove_h(0, 0, h, 0, 1);
  close_h(h);
  // Both sides have the wrong access at once: the destination may only be read and the source only
  // written.
  int32_t a = FIL_vfs_open(p.test, O_R, P_ALL);
  int32_t b = FIL_vfs_open(p.test, O_W, P_ALL);
  memmove_h(a, 0, b, 0, 1);
  close_h(a);
  close_h(b);
  a = FIL_vfs_open(p.test, O_RW, P_ALL);
  b = FIL_vfs_open(p.test, O_RW, P_ALL);
  memmove_h(a, 0, b, 0, 1000);
  // The source range wraps: 0xFFFFFFFFFFFFFFF6 plus 11 is 1 in 64 bits, so its end alone looks
  // like a small, valid offset.
  memmove_h(a, 0, b, -10, 11);
  memmove_h(a, -10, b, 0, 1);
  memmove_without_ops(a, b);
  close_h(a);
  close_h(b);
}

// Phase 13: a file of 10 650 bytes cut one byte at a time down to empty, then deleted.
void phase_large_file(const api_paths& p) {
  int32_t b = FIL_vfs_open(p.big, O_CREATE_RW, P_ALL);
  for (uint32_t k = 0; k < BIG_FIRST_ROUNDS; ++k) FIL_vfs_write(b, DIGITS, sizeof DIGITS - 1);
  int32_t m = FIL_vfs_open(p.temp, O_RW, P_ALL);
  // Places 600 bytes at offset 1, an odd start, so source and destination are not aligned alike.
  memmove_h(m, 1, b, 0, BIG_MOVE_LEN);
  close_h(m);
  for (uint32_t k = 0; k < BIG_MORE_ROUNDS; ++k) FIL_vfs_write(b, DIGITS, sizeof DIGITS - 1);
  int64_t len = FIL_vfs_seek(b, 0, FROM_END);
  // Zero is included, so 10 650 bytes take 10 651 calls, the first of which keeps the length. The
  // counter is signed: it can pass below zero to end the loop, and a negative seek result skips
  // it.
  for (int64_t n = len; n >= 0; --n) fil_test_watched("large file cut", b, n, 0, truncate_to(b, n), 0);
  close_h(b);
  FIL_vfs_delete(p.big);
}

// Phases 14 and 15: device nodes, then mounts on an over-long device, no mount point and a node.
void phase_nodes_and_mounts(void) {
  // No phase makes the directory noone, so the node has no parent to go into.
  fil_vfs_mknod("/mnt/sys_nand0/TEST/noone/orphan", NODE_MODE, NODE_DEV);
  fil_vfs_mknod("/mnt/card0/char_dev", NODE_MODE, NODE_DEV);
  // The same permission digits without the leading type digit of NODE_MODE.
  fil_vfs_mknod("/mnt/card0/invld_dev", NODE_MODE_NO_TYPE, NODE_DEV);
  fil_mount(P158, "/mnt/sys_nand0/TEST", "jffs", 0, nullptr);
  fil_mount("/dev/sd_card0", nullptr, "fat", 0, nullptr);
  // Uses the path of the node asked for above as the mount point, which is not a directory even if
  // it was made.
  fil_mount("/dev/sd_card0", "/mnt/sys_nand0/TEST/noone/orphan", "fat", 0, nullptr);
}

}  // namespace

void fil_test_api_cov(uint32_t mode) {
  // An unknown mode leaves before PATHS is indexed and before anything is written.
  if (mode >= MODE_CNT) return;
  // Every mode writes the copy source on the card: a card in a reader of the host is a pilot's.
  if (hwm_simdev_is_open(CARD0_MINOR) && hwm_simdev_is_host_drive(CARD0_MINOR)) return;
  const api_paths& p = PATHS[mode];
  // Has to run first, as it makes the three files the others open; phase_copying in turn leaves
  // the card copy that phase_rename uses.
  phase_files(mode, p);
  phase_copying();
  phase_odd_deletes();
  phase_mapping();
  phase_rename(p);
  phase_symlinks();
  phase_truncation();
  phase_crc();
  phase_status();
  odd_reads(p);
  odd_seeks_and_writes(p);
  phase_relative_names(p);
  phase_fill_and_move(p);
  phase_large_file(p);
  phase_nodes_and_mounts();
  // Removes the three files of phase 1. Others, such as mmap1 and truncate1, stay on the flash,
  // which is why several phases begin by deleting their own names.
  FIL_vfs_delete(p.test);
  FIL_vfs_delete(p.temp);
  FIL_vfs_delete(S);
}
