// The second flash white-box list of the file layer's self-tests (selector 6): the flash file
// system's writes with the translation pool empty, its name nodes, name lookup, translation
// clear, read and create routines on the system flash "/mnt/sys_nand0" below the file interface,
// with a file record's size, flags, translation entries and cached name altered for single
// calls; and its write routine, node release, attribute-node write and a full volume on the
// self-tests' scratch volume, where those calls may leave pages no file owns. Results are not
// judged; every altered field is written back after its call, every pool entry taken is given
// back, and the files made are deleted.
#include <cstring>

#include "fil_jffs.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_test_jffs_scratch.h"
#include "tsk_krnl.h"

namespace {

const uint32_t O_READ = 4;
const uint32_t O_CREATE_RW = 14;
const uint32_t NEW_MODE = 0x777;
const uint32_t READ_AREA = 17 * 1024;
const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz";
const char AVTN_DB[] = "/mnt/sys_nand0/avtn_db.bin";
const char TEST_FIL[] = "/mnt/sys_nand0/TEST.fil";
const uint32_t DB_COPY_MAX = 64 * 1024;   // what the write case's steps reach, and more
const uint32_t FULL_POLL_MS = 10000;

// The flash record of an open file; none for a handle that is not one.
fil_jffs_rec* flash_rec_of(int32_t h) {
  fil_file* f = h > 0 ? fil_vfs_handle_file(h) : nullptr;
  fil_jffs_vol* v = fil_jffs_volume();
  if (!f || !v || !f->dentry || !f->dentry->inode) return nullptr;
  return fil_jffs_find_rec(v, f->dentry->inode->ino);
}

// The file's data written to the flash, so that the flash routines meet its pages there; the
// write-back's result.
int32_t write_back(int32_t h) {
  fil_file* f = fil_vfs_handle_file(h);
  return f && f->dentry && f->dentry->inode ? fil_sync_inode(f->dentry->inode) : ERR_BADF;
}

// Writes of 4096 bytes to a file while the translation pool is empty, each written back to the
// flash, until one fails (at most as many as the flash holds); the blocks are given back under
// the volume lock. The second form
// closes the handle once more after the blocks are back.
void jffs_noblocks_cov(const char* path, bool close_again) {
  static const uint8_t ZEROS[4096] = {};
  static fil_jffs_tpage* taken[JFFS_TPAGE_POOL + 1];
  int32_t h = FIL_vfs_open(path, O_CREATE_RW, NEW_MODE);
  fil_jffs_vol* v = fil_jffs_volume();
  uint32_t n = 0;
  if (fil_jffs_lock(v) == ERR_OK) {
    while (n < JFFS_TPAGE_POOL + 1 && (taken[n] = fil_jffs_alloc_tpage()) != nullptr) ++n;
    fil_jffs_unlock(v);
  }
  const uint32_t most = (v->blocks * v->ppb) << v->page_shift >> 12;
  for (uint32_t k = 0; k <= most && h > 0; ++k) {
    if (FIL_vfs_write(h, ZEROS, sizeof ZEROS) != static_cast<int32_t>(sizeof ZEROS)) break;
    if (write_back(h) != ERR_OK) break;
  }
  if (h > 0) FIL_vfs_close(h);
  if (fil_jffs_lock(v) == ERR_OK) {
    for (uint32_t k = n; k-- > 0;) fil_jffs_free_tpage(taken[k]);
    fil_jffs_unlock(v);
  }
  if (close_again) FIL_vfs_close(h);
  FIL_vfs_delete(path);
}

// A directory-entry node with no volume and no record, under a name of 100 characters (the flash
// holds at most 90).
void jffs_dirnode_cov(void) {
  char name[101];
  memset(name, 'n', 100);
  name[100] = 0;
  fil_jffs_write_name(nullptr, nullptr, name, 100);
}

// A name of 100 characters looked up with no volume and no parent; then a file's own name looked
// up in its parent's record while the cached entry's first character is changed for the call.
void jffs_lookup_cov(void) {
  char name[101];
  memset(name, 'n', 100);
  name[100] = 0;
  fil_jffs_find_name(nullptr, nullptr, name, 100);
  int32_t h = FIL_vfs_open(TEST_FIL, O_CREATE_RW, NEW_MODE);
  if (h <= 0) return;
  fil_file* f = fil_vfs_handle_file(h);
  fil_jffs_vol* v = fil_jffs_volume();
  fil_dentry* d = f ? f->dentry : nullptr;
  fil_jffs_rec* dir = d && d->parent && d->parent->inode ? fil_jffs_find_rec(v, d->parent->inode->ino) : nullptr;
  if (dir && d->name.len) {
    char first = d->iname[0];
    d->iname[0] = 'X';
    fil_jffs_find_name(v, dir, d->name.name, d->name.len);
    d->iname[0] = first;
  }
  FIL_vfs_close(h);
  FIL_vfs_delete(TEST_FIL);
}

// Entry 150 cleared while the file record's second indirect pointer names a local block of 128
// entries (the entry lies inside it, so the clear changes that one entry and gives nothing back).
void jffs_xlat_clear_cov(void) {
  int32_t h = FIL_vfs_open(TEST_FIL, O_CREATE_RW, NEW_MODE);
  if (fil_jffs_rec* r = flash_rec_of(h)) {
    fil_jffs_tpage local;
    for (uint32_t& p : local.page) p = JFFS_UNSET;
    fil_jffs_tpage* saved = r->l2[1];
    r->l2[1] = &local;
    fil_jffs_chunk_clear(r, 150, 1);
    r->l2[1] = saved;
  }
  if (h > 0) FIL_vfs_close(h);
  FIL_vfs_delete(TEST_FIL);
}

void read_of_the_database(uint8_t* area) {
  int32_t h = FIL_vfs_open(AVTN_DB, O_READ, 0);
  if (fil_jffs_rec* r = flash_rec_of(h)) fil_jffs_read(r, area, 0x3000, 5120);
  if (h > 0) FIL_vfs_close(h);
}

// Reads of a 26-byte file: beyond its size, at an unset page, block-mapped with a larger size,
// and with no indirect blocks at a far offset.
void reads_of_a_small_file(uint8_t* area) {
  int32_t h = FIL_vfs_open(TEST_FIL, O_CREATE_RW, NEW_MODE);
  if (h <= 0) return;
  FIL_vfs_write(h, LETTERS, sizeof LETTERS - 1);
  write_back(h);
  if (fil_jffs_rec* r = flash_rec_of(h)) {
    fil_jffs_read(r, area, 35, 5);
    fil_jffs_read(r, area, 0, 1024);
    uint32_t page0 = r->l1[2];
    r->l1[2] = JFFS_UNSET;
    fil_jffs_read(r, area, 0, 5);
    r->l1[2] = page0;
    uint8_t flags = r->flags;
    uint32_t size = r->size;
    r->flags |= JFFS_R_BLOCKS;
    r->size = 0x100000;
    fil_jffs_read(r, area, 0x40000, 1024);
    r->flags = flags;
    fil_jffs_tpage* l2[JFFS_TPAGES];
    for (uint32_t k = 0; k < JFFS_TPAGES; ++k) {
      l2[k] = r->l2[k];
      r->l2[k] = nullptr;
    }
    r->size = 0x40000000;
    fil_jffs_read(r, area, 204800, 2);
    for (uint32_t k = 0; k < JFFS_TPAGES; ++k) r->l2[k] = l2[k];
    r->size = size;
  }
  FIL_vfs_close(h);
  FIL_vfs_delete(TEST_FIL);
}

// A record the create routine made for a case is deleted from the flash and given back at once.
void drop_created(fil_jffs_vol* v, fil_jffs_rec* made) {
  if (!made) return;
  fil_jffs_delete(v, made);
  fil_jffs_drop_rec(made);
}

// The create-node routine with no volume and no parent for a name of 100 characters; then, with
// every free file record taken, under a file's own record and under its directory with its name.
// The records are given back, and any record a create made is deleted at once.
void jffs_create_node_cov(void) {
  char name[101];
  memset(name, 'n', 100);
  name[100] = 0;
  fil_jffs_create(nullptr, nullptr, name, 100, NEW_MODE);
  int32_t h = FIL_vfs_open(TEST_FIL, O_CREATE_RW, NEW_MODE);
  fil_jffs_vol* v = fil_jffs_volume();
  fil_jffs_rec* r = flash_rec_of(h);
  fil_file* f = h > 0 ? fil_vfs_handle_file(h) : nullptr;
  fil_dentry* d = f ? f->dentry : nullptr;
  fil_jffs_rec* dir = r && d->parent && d->parent->inode ? fil_jffs_find_rec(v, d->parent->inode->ino) : nullptr;
  if (dir && fil_jffs_lock(v) == ERR_OK) {
    static fil_jffs_rec* taken[JFFS_REC_POOL + 1];
    uint32_t n = 0;
    while (n < JFFS_REC_POOL + 1 && (taken[n] = fil_jffs_alloc_rec()) != nullptr) ++n;
    drop_created(v, fil_jffs_create(v, r, d->name.name, d->name.len, NEW_MODE));
    drop_created(v, fil_jffs_create(v, dir, d->name.name, d->name.len, NEW_MODE));
    for (uint32_t k = n; k-- > 0;) fil_jffs_free_rec(taken[k]);
    fil_jffs_unlock(v);
  }
  if (h > 0) FIL_vfs_close(h);
  FIL_vfs_delete(TEST_FIL);
}

// The node header at flash address -4096 (no page of the chip) read and checked, after a file's
// first write reached the flash.
void jffs_hdr_cov(void) {
  static uint8_t page[JFFS_SCRATCH];
  int32_t h = FIL_vfs_open(TEST_FIL, O_CREATE_RW, NEW_MODE);
  if (h <= 0) return;
  FIL_vfs_write(h, "abc", 3);
  write_back(h);
  fil_jffs_vol* v = fil_jffs_volume();
  const uint32_t address = static_cast<uint32_t>(-4096);
  if (v) fil_jffs_read_node(v, address >> v->page_shift, page);
  FIL_vfs_close(h);
  FIL_vfs_delete(TEST_FIL);
}

// A file created and closed beside another; then a cleared node header checked with no volume
// (type 0). This volume keeps no count of creations to alter for the second create.
void jffs_create_full_cov(void) {
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/create.fil", 8, NEW_MODE);
  if (h > 0) {
    FIL_vfs_close(h);
    int32_t other = FIL_vfs_open("/mnt/sys_nand0/another.fil", 8, NEW_MODE);
    if (other > 0) FIL_vfs_close(other);
    FIL_vfs_delete("/mnt/sys_nand0/another.fil");
    FIL_vfs_delete("/mnt/sys_nand0/create.fil");
  }
  uint8_t cleared[128] = {};
  fil_jffs_check_node(nullptr, cleared);
}

// Files written to the flash and truncated, as the loader's images are: a large one cut to
// nothing, deleted, and a second made again and cut. (This kernel's file record has no spare
// 16-bit field to set before the second cut.)
void jffs_exec_cov(void) {
  static const uint8_t ZEROS[4096] = {};
  static const char* const SIDE_FILES[] = {"/mnt/sys_nand0/jffs.bin", "/mnt/sys_nand0/jffs.dll"};
  const char EXE[] = "/mnt/sys_nand0/jffs.exe";
  for (const char* p : SIDE_FILES) {
    int32_t h = FIL_vfs_open(p, 8, NEW_MODE);
    if (h > 0) FIL_vfs_close(h);
  }
  int32_t h = FIL_vfs_open(EXE, O_CREATE_RW, NEW_MODE);
  for (uint32_t k = 0; k < 200 && h > 0; ++k) FIL_vfs_write(h, ZEROS, sizeof ZEROS);
  if (h > 0) FIL_vfs_close(h);
  h = FIL_vfs_open(EXE, O_CREATE_RW, NEW_MODE);
  if (h > 0) {
    FIL_vfs_truncate(h, 0, 0);
    FIL_vfs_close(h);
  }
  FIL_vfs_delete(EXE);
  h = FIL_vfs_open(EXE, O_CREATE_RW, NEW_MODE);
  if (h > 0) {
    for (uint32_t k = 0; k < 60; ++k) FIL_vfs_write(h, ZEROS, sizeof ZEROS);
    FIL_vfs_truncate(h, 0, 0);
    FIL_vfs_close(h);
  }
  FIL_vfs_delete(EXE);
  for (const char* p : SIDE_FILES) FIL_vfs_delete(p);
}

// ---- the cases on the scratch volume ----
//
// These alter a volume's counters or point a file's translation entries at pages for single
// calls, and the Part's steps leave pages that no file owns: they run on the scratch volume
// (fil_test_jffs_scratch), with the file names the Part gives, so the system flash stays whole.

// The taking and giving back of every free translation block, under the volume's lock.
struct tpages_taken {
  uint32_t n;
  fil_jffs_tpage* page[JFFS_TPAGE_POOL + 1];
};

void take_tpages(fil_jffs_vol* v, tpages_taken* t) {
  t->n = 0;
  if (fil_jffs_lock(v) != ERR_OK) return;
  while (t->n < JFFS_TPAGE_POOL + 1 && (t->page[t->n] = fil_jffs_alloc_tpage()) != nullptr) ++t->n;
  fil_jffs_unlock(v);
}

void give_tpages(fil_jffs_vol* v, tpages_taken* t) {
  fil_jffs_lock(v);
  for (uint32_t k = t->n; k-- > 0;) fil_jffs_free_tpage(t->page[k]);
  t->n = 0;
  fil_jffs_unlock(v);
}

// The system flash's database copied, as far as the write case's steps reach, into a file of the
// scratch volume; null when the database does not open or the copy fails.
fil_jffs_rec* copy_of_the_database(void) {
  static uint8_t buf[4096];
  int32_t h = FIL_vfs_open(AVTN_DB, O_READ, 0);
  if (h <= 0) return nullptr;
  fil_jffs_rec* r = fil_test_scratch_create("avtn_db_copy.bin");
  for (uint32_t at = 0; r && at < DB_COPY_MAX;) {
    int32_t n = FIL_vfs_read(h, buf, sizeof buf);
    if (n <= 0) break;
    if (fil_test_scratch_write(r, buf, at, static_cast<uint32_t>(n)) != ERR_OK) {
      fil_test_scratch_delete(r);
      r = nullptr;
      break;
    }
    at += static_cast<uint32_t>(n);
  }
  FIL_vfs_close(h);
  return r;
}

// The record's sixteen indirect-block pointers exchanged with a saved set: once to save and
// clear them (with an empty set), once more to put them back.
void swap_l2(fil_jffs_rec* r, fil_jffs_tpage** saved) {
  for (uint32_t k = 0; k < JFFS_TPAGES; ++k) {
    fil_jffs_tpage* t = r->l2[k];
    r->l2[k] = saved[k];
    saved[k] = t;
  }
}

// The flash write routine on a copy of the database: at size 0, at an unset page, with no
// block free, the last free block allowed and no blocks at all, at a page beyond the chip, with
// no indirect blocks, and with the translation pool empty.
void jffs_write_cov(fil_jffs_vol* v) {
  static uint8_t data[0x4200];
  fil_jffs_rec* r = copy_of_the_database();
  if (!r) return;
  fil_jffs_lock(v);
  uint32_t size = r->size;
  r->size = 0;
  fil_jffs_write(v, r, data, 0, 1);
  r->size = size;
  uint32_t entry2 = r->l1[2];
  r->l1[2] = JFFS_UNSET;
  fil_jffs_write(v, r, data, 0, 1024);
  r->l1[2] = entry2;
  const uint8_t flags = v->flags;
  const uint16_t n_free = v->n_free;
  const uint32_t blocks = v->blocks;
  r->l1[2] = JFFS_UNSET;
  v->flags |= JFFS_V_RECLAIM;
  v->n_free = 0;
  v->blocks = 0;
  fil_jffs_write(v, r, data, 8192, 1024);
  fil_jffs_write(v, r, data, 0, 1024);
  r->l1[2] = 4097;
  fil_jffs_write(v, r, data, 8192, 1024);
  fil_jffs_write(v, r, data, 0, 1024);
  r->l1[2] = entry2;
  v->flags = flags;
  v->n_free = n_free;
  v->blocks = blocks;
  fil_jffs_tpage* saved[JFFS_TPAGES] = {};
  swap_l2(r, saved);
  fil_jffs_write(v, r, data, 0, sizeof data);
  fil_jffs_unlock(v);
  static tpages_taken taken;
  take_tpages(v, &taken);
  fil_jffs_lock(v);
  swap_l2(r, saved);
  swap_l2(r, saved);
  fil_jffs_write(v, r, data, 0x800000, 512);
  fil_jffs_write(v, r, data, 0x800000, 512);
  swap_l2(r, saved);
  fil_jffs_unlock(v);
  give_tpages(v, &taken);
  fil_test_scratch_delete(r);
}

// The node release of a file with its first data page unset (the Part's volume bit 0x08 is this
// kernel's mount flag, which the release does not read), then the file deleted.
void jffs_release_cov(fil_jffs_vol* v) {
  fil_jffs_rec* r = fil_test_scratch_create("TEST.fil");
  if (!r) return;
  fil_test_scratch_write(r, "abc", 0, 3);
  fil_jffs_lock(v);
  uint32_t entry2 = r->l1[2];
  r->l1[2] = JFFS_UNSET;
  v->flags |= JFFS_V_MOUNTING;
  fil_jffs_delete(v, r);
  v->flags &= static_cast<uint8_t>(~JFFS_V_MOUNTING);
  r->l1[2] = entry2;
  fil_jffs_unlock(v);
  fil_test_scratch_delete(r);
}

// The node release of a file whose name and attribute nodes are both unset.
void jffs_release2_cov(fil_jffs_vol* v) {
  fil_jffs_rec* r = fil_test_scratch_create("TEST.fil");
  if (!r) return;
  fil_jffs_lock(v);
  uint32_t name = r->l1[0], attr = r->l1[1];
  r->l1[0] = r->l1[1] = JFFS_UNSET;
  fil_jffs_delete(v, r);
  r->l1[0] = name;
  r->l1[1] = attr;
  fil_jffs_unlock(v);
  fil_test_scratch_delete(r);
}

// A file's attribute node written from a record 5 bytes shorter than the file, twice, then
// once more with its attribute-node entry unset. (This kernel's node writes do not read the
// date-and-time validity flag, whose setting would store the unit's date: it is left alone.)
void jffs_inode_node_cov(fil_jffs_vol* v) {
  fil_jffs_rec* r = fil_test_scratch_create("TEST.fil");
  if (!r) return;
  fil_test_scratch_write(r, "Hello World", 0, 11);
  fil_jffs_lock(v);
  fil_jffs_attr_node a{};
  fil_jffs_read_attr(v, r, &a);
  a.size = r->size - 5;
  fil_jffs_write_attr(v, r, &a);
  fil_jffs_write_attr(v, r, &a);
  uint32_t attr = r->l1[1];
  r->l1[1] = JFFS_UNSET;
  fil_jffs_write_attr(v, r, &a);
  r->l1[1] = attr;
  fil_jffs_unlock(v);
  fil_test_scratch_delete(r);
}

// Writes of 4096 bytes until one fails, at most as many as the volume holds and one more.
void write_until_full(fil_jffs_rec* r, uint32_t* at) {
  static const uint8_t ZEROS[4096] = {};
  for (uint32_t k = 0; k <= FIL_SCRATCH_BYTES / sizeof ZEROS; ++k) {
    if (fil_test_scratch_write(r, ZEROS, *at, sizeof ZEROS) != ERR_OK) return;
    *at += sizeof ZEROS;
  }
}

// The millisecond timer polled until a time has passed since a start, suspending 1 ms between
// reads (a caller that is no scheduled task reads it once); the volume is then collected once,
// as the flash manager does for the system flash.
void poll_until(fil_jffs_vol* v, uint32_t start, uint32_t ms) {
  for (uint32_t k = 0; k < ms && tsk_ms_counter - start < ms && tsk_caller_is_sched_task(); ++k) TSK_pvg_suspend(1);
  fil_jffs_lock(v);
  fil_jffs_collect(v, 1);
  fil_jffs_unlock(v);
}

// A file written until the volume is full, with two waits for the volume to collect; its copy
// into a second file; its attribute node written with its entry unset and no block free or to
// collect; then both cut and deleted. (This kernel's volume keeps no reserved-block byte.)
void jffs_full_cov(fil_jffs_vol* v) {
  static uint8_t buf[4096];
  fil_jffs_rec* r = fil_test_scratch_create("test.bin");
  fil_jffs_rec* r2 = fil_test_scratch_create("test2.bin");
  if (r) {
    uint32_t at = 0;
    const uint32_t start = tsk_ms_counter;
    write_until_full(r, &at);
    poll_until(v, start, FULL_POLL_MS);
    write_until_full(r, &at);
    poll_until(v, start, FULL_POLL_MS);
    write_until_full(r, &at);
  }
  for (uint32_t at = 0; r && r2 && at < r->size; at += sizeof buf) {
    int32_t n = fil_jffs_read(r, buf, at, sizeof buf);
    if (n <= 0 || fil_test_scratch_write(r2, buf, at, static_cast<uint32_t>(n)) != ERR_OK) break;
  }
  if (r) {
    fil_jffs_lock(v);
    const uint32_t attr = r->l1[1];
    const uint16_t n_free = v->n_free, n_dirty = v->n_dirty, n_partial = v->n_partial;
    r->l1[1] = JFFS_UNSET;
    v->n_free = v->n_dirty = v->n_partial = 0;
    fil_jffs_attr_node a{};
    a.mode = FIL_S_IFREG | NEW_MODE;
    a.size = r->size;
    fil_jffs_write_attr(v, r, &a);
    r->l1[1] = attr;
    v->n_free = n_free;
    v->n_dirty = n_dirty;
    v->n_partial = n_partial;
    fil_jffs_unlock(v);
    fil_test_scratch_truncate(r, 0);
  }
  fil_test_scratch_delete(r);
  fil_test_scratch_delete(r2);
}

void jffs_read_cov(void) {
  static uint8_t area[READ_AREA];
  read_of_the_database(area);
  reads_of_a_small_file(area);
}

// ---- the pools emptied ----

// What the pool case took, held for the process that ran it until that process ends or the
// case's refusal returns to it: never given back would leave the flash without records until a
// restart, and the registry and every other writer of the flash with it.
struct pool_hold {
  bool held;
  uint32_t proc;
  uint32_t recs, tpages;
  fil_jffs_rec* rec[JFFS_REC_POOL + 1];
  fil_jffs_tpage* tpage[JFFS_TPAGE_POOL + 1];
  fil_jffs_vol* vol;
};
pool_hold g_pool_hold;

void give_back_pools(void) {
  if (!g_pool_hold.held) return;
  fil_jffs_vol* v = fil_jffs_volume();
  bool locked = v && fil_jffs_lock(v) == ERR_OK;
  for (uint32_t k = g_pool_hold.tpages; k-- > 0;) fil_jffs_free_tpage(g_pool_hold.tpage[k]);
  for (uint32_t k = g_pool_hold.recs; k-- > 0;) fil_jffs_free_rec(g_pool_hold.rec[k]);
  if (g_pool_hold.vol) fil_jffs_free_vol(g_pool_hold.vol);
  if (locked) fil_jffs_unlock(v);
  g_pool_hold = pool_hold{};
}

// Every free file record, the volume record when free and every free translation block taken,
// then the word arena asked for more than it holds (its fatal report).
void jffs_pool_cov(void) {
  give_back_pools();
  fil_jffs_vol* v = fil_jffs_volume();
  if (!v || fil_jffs_lock(v) != ERR_OK) return;
  pool_hold& p = g_pool_hold;
  p.held = true;
  p.proc = fil_caller_proc();
  while (p.recs < JFFS_REC_POOL + 1 && (p.rec[p.recs] = fil_jffs_alloc_rec()) != nullptr) ++p.recs;
  p.vol = fil_jffs_alloc_vol();
  while (p.tpages < JFFS_TPAGE_POOL + 1 && (p.tpage[p.tpages] = fil_jffs_alloc_tpage()) != nullptr) ++p.tpages;
  fil_jffs_unlock(v);
  fil_jffs_alloc_words(JFFS_WORD_POOL + 1);
  give_back_pools();
}

}  // namespace

void fil_test_jffs_pool_release(uint32_t proc) {
  if (g_pool_hold.held && g_pool_hold.proc == proc) give_back_pools();
}

void fil_test_jffs_list_b(void) {
  if (!fil_jffs_volume()) return;
  fil_jffs_vol* scratch = fil_test_scratch_mount();
  if (scratch) {
    jffs_write_cov(scratch);
    jffs_release_cov(scratch);
  }
  jffs_noblocks_cov("/mnt/sys_nand0/test2.fil", false);
  jffs_dirnode_cov();
  jffs_lookup_cov();
  jffs_hdr_cov();
  if (scratch) {
    jffs_full_cov(scratch);
    jffs_release2_cov(scratch);
    jffs_inode_node_cov(scratch);
  }
  fil_test_scratch_unmount();
  jffs_xlat_clear_cov();
  jffs_exec_cov();
  jffs_create_full_cov();
  jffs_noblocks_cov("/mnt/sys_nand0/test.bin", true);
  jffs_read_cov();
  jffs_create_node_cov();
  jffs_pool_cov();
}
