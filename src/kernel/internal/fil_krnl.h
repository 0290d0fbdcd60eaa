// The objects of the file tree that every file system shares: file-system types, super blocks,
// mounts, inodes, directory entries, open files and the lookup state, with the operations tables
// that a concrete file system fills in. All of them come from fixed pools set up at start.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fil_pvg.h"
#include "krnl_bind.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "utl_err.h"

struct fil_inode_obj;
struct fil_dentry;
struct fil_file;
struct fil_super_blk;
struct fil_vfsmount;
struct fil_nameidata;
struct fil_fs_type;
struct mem_area;

enum : uint32_t {
  FIL_INODE_CNT = 250,
  FIL_DENTRY_CNT = 230,
  FIL_FILE_CNT = 500,
  FIL_SB_CNT = 4,
  FIL_MNT_CNT = 4,
  FIL_PROC_CNT = TSK_PROC_CNT,
  FIL_HNDL_CNT = 40,
  FIL_NAME_MAX = 40,          // inline name buffer; names are shorter
  FIL_PATH_MAX = 128,
  FIL_LINK_DEPTH = 6,
  FIL_TASK_IDS = TSK_TSK_CNT,
  FIL_DHASH = 1024,
  FIL_MAX_FILE = 0x8000000u,
  FIL_INODE_LOCK_MS = 45000,
  FIL_IO_LOCK_MS = 10000,
};

// Mode word.
enum : uint32_t {
  FIL_S_IFDIR = 0x1000,
  FIL_S_IFREG = 0x2000,
  FIL_S_IFBLK = 0x4000,
  FIL_S_IFCHR = 0x8000,
  FIL_S_IFLNK = 0x10000,
  FIL_S_IFMT = 0x1F000,
  FIL_S_PERM = 0x777,
};

// Open flags.
enum : uint32_t {
  FIL_O_WRITE = 0x2,
  FIL_O_READ = 0x4,
  FIL_O_CREAT = 0x8,
  FIL_O_EXCL = 0x10,
  FIL_O_TRUNC_IGN = 0x20,
  FIL_O_APPEND = 0x40,
  FIL_O_SYNC = 0x80,
  FIL_O_DIRECTORY = 0x100,
  FIL_O_NOFOLLOW = 0x100000,
  FIL_O_ACCESS = 0x7,
  FIL_O_CLEARED = 0x38,
};

// Lookup flags and last-component types.
enum : uint32_t {
  FIL_LOOKUP_FOLLOW = 0x1,
  FIL_LOOKUP_DIRECTORY = 0x2,
  FIL_LOOKUP_PARENT = 0x8,
  FIL_LAST_NORM = 0,
  FIL_LAST_ROOT = 1,
  FIL_LAST_DOT = 2,
  FIL_LAST_DOTDOT = 3,
};

// Inode states and directory flags.
enum : uint8_t { FIL_I_FREEING = 0x01, FIL_I_DIRTY = 0x02, FIL_I_LOCK = 0x04, FIL_I_WRITING = 0x08 };
enum : uint16_t { FIL_DIR_DEAD = 0x0001 };

// The attribute record fil_iattr and its FIL_ATTR_* flags are public (fil_pvg.h).

struct fil_qstr {
  const char* name;
  uint32_t len;
  uint32_t hash;
};

typedef int32_t (*fil_filldir_fn)(void* ctx, const char* name, uint32_t len, int64_t pos, uint64_t size,
                                  uint32_t mtime, uint32_t mode);

struct fil_file_ops {
  int64_t (*llseek)(fil_file* f, int64_t off, uint32_t whence);
  int32_t (*read)(fil_file* f, void* buf, uint32_t count, int64_t* pos);
  int32_t (*write)(fil_file* f, const void* buf, uint32_t count, int64_t* pos);
  int32_t (*readdir)(fil_file* f, void* ctx, fil_filldir_fn fill);
  int32_t (*ioctl)(fil_inode_obj* i, fil_file* f, uint32_t cmd, uintptr_t arg, uint32_t arg2);
  int32_t (*mmap)(fil_file* f, mem_area* a);
  int32_t (*open)(fil_inode_obj* i, fil_file* f);
  void* unused7;
  void* unused8;
};

struct fil_inode_ops {
  int32_t (*create)(fil_inode_obj* dir, fil_dentry* d, uint32_t mode);
  int32_t (*lookup)(fil_inode_obj* dir, fil_dentry* d);
  int32_t (*mkdir)(fil_inode_obj* dir, fil_dentry* d, uint32_t mode);
  int32_t (*rmdir)(fil_inode_obj* dir, fil_dentry* d);
  int32_t (*mknod)(fil_inode_obj* dir, fil_dentry* d, uint32_t mode, uint16_t dev);
  int32_t (*rename)(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd);
  int32_t (*truncate)(fil_inode_obj* i);
  void* unused7;
  void* unused8;
  int32_t (*setattr)(fil_dentry* d, const fil_iattr* a);
  void* unused10;
  int32_t (*unlink)(fil_inode_obj* dir, fil_dentry* d);
  int32_t (*symlink)(fil_inode_obj* dir, fil_dentry* d, const char* target);
  void* unused13;
  int32_t (*follow_link)(fil_dentry* d, fil_nameidata* nd);
};

struct fil_super_ops {
  void (*put_inode)(fil_inode_obj* i);
  int32_t (*write_inode)(fil_inode_obj* i, uint32_t wait);
  void (*delete_inode)(fil_inode_obj* i);
  void* unused3;
  void (*read_inode)(fil_inode_obj* i);
  void (*dirty_inode)(fil_inode_obj* i);
};

struct fil_dentry_ops {
  uint32_t (*hash)(const fil_dentry* parent, const fil_qstr* name);
  int32_t (*compare)(const fil_dentry* parent, const fil_qstr* name, const fil_dentry* candidate);
};

struct fil_fs_type {
  const char* name;
  fil_super_blk* (*get_sb)(fil_fs_type* t, uint32_t flags, const char* dev, void* data);
  fil_fs_type* next;
  mem_list supers;
  uint32_t use_cnt;
};

struct fil_super_blk {
  mem_list link;
  uint16_t dev;
  fil_inode_obj* dev_inode;
  uint16_t blk_size;
  uint8_t blk_shift;
  uint64_t max_size;
  fil_fs_type* type;
  const fil_super_ops* ops;
  uint32_t flags;
  fil_dentry* root;
  uint32_t use_cnt;
  mem_list dirty;     // dirty inodes
  mem_list inodes;    // inodes in use
  mem_list files;     // open files
  mem_list type_link;
  char dev_name[32];
  void* priv;
  bool used;
};

struct fil_vfsmount {
  mem_list link;
  fil_vfsmount* parent;
  fil_dentry* mountpoint;
  fil_dentry* root;
  fil_super_blk* sb;
  uint32_t use_cnt;
  uint32_t flags;
  mem_list children;
  mem_list child_link;
  bool used;
};

struct fil_inode_obj {
  mem_list hash_link;
  mem_list list;            // in-use, dirty or free list
  mem_list aliases;         // entries that name it
  mem_list clean_bufs;
  mem_list dirty_bufs;
  uint32_t ino;
  int32_t count;
  uint16_t rdev;
  uint32_t mode;
  uint32_t nlink;
  uint8_t uid;
  uint8_t gid;
  uint64_t size;
  uint32_t atime;
  uint32_t mtime;
  uint32_t ctime;
  uint32_t blksize;
  uint32_t blocks;
  const fil_inode_ops* i_op;
  const fil_file_ops* f_op;
  fil_super_blk* sb;
  mem_mapping* mapping;
  mem_mapping data;
  uint8_t state;
  uint16_t dir_flags;
  int32_t writecount;
  tsk_smphr_type lock;
  uint32_t lock_depth;
  uint32_t priv[4];
};

struct fil_dentry {
  int32_t count;
  uint8_t flags;            // bit 0 referenced
  uint8_t mounted;
  fil_inode_obj* inode;
  fil_dentry* parent;
  mem_list hash_link;
  mem_list lru;
  mem_list child;           // in the parent's list of children
  mem_list subdirs;         // the children
  mem_list alias;           // in the inode's list of names
  fil_qstr name;
  uint32_t time;
  uint32_t fsdata;
  const fil_dentry_ops* d_op;
  fil_super_blk* sb;
  bool hashed;
  bool used;
  char iname[FIL_NAME_MAX];
};

struct fil_file {
  mem_list list;
  fil_dentry* dentry;
  fil_vfsmount* mnt;
  int32_t count;
  uint32_t flags;
  uint32_t mode;            // access bits: 2 write, 4 read
  int64_t pos;
  const fil_file_ops* f_op;
  void* priv;
};

struct fil_nameidata {
  fil_dentry* dentry;
  fil_vfsmount* mnt;
  fil_qstr last;
  uint32_t flags;
  uint32_t last_type;
};

// ---- shared helpers (fil_dcache) ----
inline void fil_list_init(mem_list* l) { l->next = l->prev = l; }
inline bool fil_list_empty(const mem_list* l) { return l->next == l; }
inline void fil_list_add_tail(mem_list* n, mem_list* head) {
  n->prev = head->prev;
  n->next = head;
  head->prev->next = n;
  head->prev = n;
}
inline void fil_list_del(mem_list* n) {
  n->prev->next = n->next;
  n->next->prev = n->prev;
  n->next = n->prev = n;
}
#define FIL_ENTRY(ptr, type, member) \
  reinterpret_cast<type*>(reinterpret_cast<uintptr_t>(ptr) - offsetof(type, member))

inline bool fil_is_err(const void* p) { return !p || (reinterpret_cast<intptr_t>(p) < 0 && reinterpret_cast<intptr_t>(p) >= -60); }
inline int32_t fil_ptr_err(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return v < 0 && v >= -60 ? static_cast<int32_t>(v) : 0;
}
template <typename T>
inline T* fil_err_ptr(int32_t e) {
  return reinterpret_cast<T*>(static_cast<intptr_t>(e));
}

inline bool fil_is_dir(const fil_inode_obj* i) { return i && (i->mode & FIL_S_IFMT) == FIL_S_IFDIR; }
inline bool fil_is_reg(const fil_inode_obj* i) { return i && (i->mode & FIL_S_IFMT) == FIL_S_IFREG; }
inline bool fil_is_lnk(const fil_inode_obj* i) { return i && (i->mode & FIL_S_IFMT) == FIL_S_IFLNK; }

inline uint32_t fil_now(void) { return tsk_ms_counter / 1000; }   // seconds of the kernel clock
uint32_t fil_caller_proc(void);   // process index of the caller
uint32_t fil_caller_task(void);

// ---- directory-entry cache (fil_dcache) ----
void fil_dcache_boot(void);
uint32_t fil_name_hash(const char* name, uint32_t len);
fil_dentry* fil_d_lookup(fil_dentry* parent, const fil_qstr* name);
fil_dentry* fil_d_alloc(fil_dentry* parent, const fil_qstr* name);
fil_dentry* fil_d_alloc_root(fil_inode_obj* root);
void fil_d_instantiate(fil_dentry* d, fil_inode_obj* i);
void fil_d_add(fil_dentry* d, fil_inode_obj* i);
void fil_d_delete(fil_dentry* d);
void fil_d_move(fil_dentry* d, fil_dentry* target);
fil_dentry* fil_dget(fil_dentry* d);
void fil_dput(fil_dentry* d);
uint32_t fil_shrink_dcache(uint32_t count);
void fil_prune_dcache_periodic(void);
void fil_shrink_dcache_parent(fil_dentry* parent);
uint32_t fil_dcache_free_cnt(void);
bool fil_d_is_ancestor(const fil_dentry* anc, const fil_dentry* d);

// ---- inodes (fil_inode) ----
void fil_inode_boot(void);
fil_inode_obj* fil_new_inode(fil_super_blk* sb);
fil_inode_obj* fil_iget(fil_super_blk* sb, uint32_t ino);
void fil_iput(fil_inode_obj* i);
// The device node set-up of an inode of its mode: a block device gets the device's file
// operations and number; ERR_NODEV for any other type (no other device node is set up).
int32_t fil_init_special_inode(fil_inode_obj* i, uint16_t dev);
KRNL_BOUND void fil_mark_inode_dirty(fil_inode_obj* i);
int32_t fil_write_inode_now(fil_inode_obj* i, uint32_t wait);
int32_t fil_sync_inode(fil_inode_obj* i);
// The inode's semaphore around one operation of a scheduled task, taken again by its holder
// (counted); every other caller runs alone and takes nothing, found without a call.
KRNL_BOUND int32_t fil_inode_lock_task(fil_inode_obj* i, int32_t timeout_ms);
KRNL_BOUND void fil_inode_unlock_task(fil_inode_obj* i);
inline int32_t fil_inode_lock(fil_inode_obj* i, int32_t timeout_ms) {
  if (!i) return ERR_INVAL;
  return TSK_sch_running ? fil_inode_lock_task(i, timeout_ms) : ERR_OK;
}
inline void fil_inode_unlock(fil_inode_obj* i) {
  if (i && TSK_sch_running) fil_inode_unlock_task(i);
}
int32_t fil_notify_change(fil_dentry* d, fil_iattr* a);
int32_t fil_inode_setattr(fil_inode_obj* i, const fil_iattr* a);
// ERR_OK; ERR_INVAL no inode, or an inode that is not the given file's; or the change's or the
// write's error. Without a file the inode's size alone changes.
int32_t fil_inode_set_size(fil_file* f, fil_inode_obj* i, uint64_t size);
int32_t fil_sync_super(fil_super_blk* sb);
bool fil_super_has_dirty(const fil_super_blk* sb);
uint32_t fil_inode_free_cnt(void);
// Position of an inode in the pool (0..249); 250 for anything else.
uint32_t fil_inode_index(const fil_inode_obj* i);
extern uint32_t fil_write_errs;

// ---- open files (fil_files) ----
void fil_files_boot(void);
fil_file* fil_get_empty_file(void);
void fil_fget(fil_file* f);
void fil_fput(fil_file* f);
// What the last use of an open-file record gives back, the record itself aside: its write access,
// entry and mount references, and its place in its super block's list. For records kept outside
// the pool (the self-tests' local records); fil_fput gives a pool record back whole.
void fil_file_release_refs(fil_file* f);
fil_file* fil_dentry_open(fil_dentry* d, fil_vfsmount* mnt, uint32_t flags);
uint32_t fil_files_open_cnt(void);
// How often the pool was set up: an open file kept across calls is void once this changes.
extern uint32_t fil_files_boots;
inline uint32_t fil_files_boot_cnt(void) { return fil_files_boots; }

// ---- super blocks and types (fil_super) ----
void fil_super_boot(void);
int32_t fil_register_fs(fil_fs_type* t);
bool fil_fs_registered(const fil_fs_type* t);
fil_fs_type* fil_get_fs(const char* name);
fil_super_blk* fil_get_sb_nodev(fil_fs_type* t, uint32_t flags, void* data,
                                int32_t (*fill)(fil_super_blk* sb, void* data, uint32_t silent));
fil_super_blk* fil_get_sb_bdev(fil_fs_type* t, uint32_t flags, const char* dev, void* data,
                               int32_t (*fill)(fil_super_blk* sb, void* data, uint32_t silent));
int32_t fil_set_blocksize(fil_super_blk* sb, uint32_t size);
fil_super_blk* fil_super_at(uint32_t i);   // i-th pool record, null when unused

// ---- mounts and lookup (fil_main) ----
void fil_mount_boot(void);
int32_t fil_mount(const char* dev, const char* dir, const char* type, uint32_t flags, void* data);
fil_vfsmount* fil_root_mnt(void);
fil_vfsmount* fil_mntget(fil_vfsmount* m);
void fil_mntput(fil_vfsmount* m);
fil_vfsmount* fil_lookup_mnt(fil_vfsmount* parent, fil_dentry* d);
int32_t fil_path_init(const char* path, uint32_t flags, fil_nameidata* nd);
int32_t fil_path_walk(const char* path, fil_nameidata* nd);
int32_t fil_path_lookup(const char* path, uint32_t flags, fil_nameidata* nd);
void fil_path_release(fil_nameidata* nd);
// The create step of an open: a regular file of the mode's permission bits for the negative entry
// d in dir (locked by the caller). ERR_ACCES when dir has no create operation; ERR_EXIST when the
// operation gave the entry no inode.
int32_t fil_vfs_create(fil_inode_obj* dir, fil_dentry* d, uint32_t mode);
int32_t fil_open_namei(const char* path, uint32_t flags, uint32_t mode, fil_nameidata* nd);
fil_dentry* fil_lookup_create(fil_nameidata* nd, bool is_dir);
fil_dentry* fil_lookup_hash(const fil_qstr* name, fil_dentry* parent);
int32_t fil_follow_link_text(const char* text, fil_nameidata* nd);

// ---- name operations ----
int32_t fil_do_unlink(fil_inode_obj* dir, fil_dentry* d);
int32_t fil_do_rmdir(fil_inode_obj* dir, fil_dentry* d);
int32_t fil_do_rename(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd);
int32_t fil_do_readdir(fil_file* f, void* ctx, fil_filldir_fn fill);
int32_t fil_do_ioctl(fil_file* f, uint32_t cmd, uintptr_t arg, uint32_t arg2);

// ---- write access (fil_perm) ----
int32_t fil_get_write_access(fil_inode_obj* i);
void fil_put_write_access(fil_inode_obj* i);
int32_t fil_deny_write_access(fil_file* f);
void fil_allow_write_access(fil_file* f);

// ---- generic file I/O (fil_read_write) ----
int64_t fil_generic_llseek(fil_file* f, int64_t off, uint32_t whence);
int32_t fil_generic_read(fil_file* f, void* buf, uint32_t count, int64_t* pos);
int32_t fil_generic_write(fil_file* f, const void* buf, uint32_t count, int64_t* pos);

// ---- RAM file system (fil_ram_fs) ----
int32_t fil_ramfs_register(void);
// The RAM file system's lookup: the name is cached as a negative entry.
int32_t fil_ram_fs_lookup(fil_inode_obj* dir, fil_dentry* d);
// The RAM file system's link follow: the text in the link's first page walked from the root;
// ERR_NOENT when the link has no page.
int32_t fil_ram_fs_follow_link(fil_dentry* d, fil_nameidata* nd);
extern fil_fs_type fil_ramfs_type;

// ---- file-system self-test support (fil_dcache, fil_super) ----
enum : int32_t { FIL_TEST_BAD_LOOKUP = -1107 };   // an object-range code, outside -60..-1
extern const fil_inode_ops* const fil_dcache_test_neg_iops;
extern const fil_inode_ops* const fil_dcache_test_bad_iops;
extern const fil_file_ops* const fil_dcache_test_open_fops;
int32_t fil_dcache_test_neg_lookup(fil_inode_obj* dir, fil_dentry* d);
int32_t fil_dcache_test_bad_lookup(fil_inode_obj* dir, fil_dentry* d);
// -24: the second lookup for creation meets a negative entry before the end of the text.
int32_t fil_dcache_test_lookup_create(void);
// 1: with every open-file record taken an open gives -22; then an open that refuses is undone.
int32_t fil_dcache_test_file_pool(void);
// A second open of a file whose cached entry no longer matches its name (card 0, never a card in
// a reader of the host, and RAM).
void fil_dcache_test_hidden_name(void);
// -1107: the directory's lookup fails and its new entry is freed again.
int32_t fil_dcache_test_lookup_err(void);
void fil_dcache_test_ws(void);
// Set-up routines for fil_get_sb_nodev and fil_get_sb_bdev that fail with -1 (the first after
// setting the super block's use count to 5).
int32_t fil_super_test_fill_busy(fil_super_blk* sb, void* data, uint32_t silent);
int32_t fil_super_test_fill_fail(fil_super_blk* sb, void* data, uint32_t silent);

// ---- flash file system "jffs" of the system flash (fil_jffs_*) ----
// The flash description through which the flash file system reaches a flash chip; the
// hardware manager's driver fills it and hands it over with fil_jffs_set_flash.
struct hwm_flash_info;
struct hwm_flash_erase_rqst {
  uint32_t addr;                  // byte address of an erase block
  uint32_t wait;                  // wait for the erase and check its status
  hwm_flash_erase_rqst* next;
};

enum : uint32_t { HWM_FLASH_XFER_SPARE = 1, HWM_FLASH_XFER_DATA_SPARE = 2 };

struct hwm_flash_xfer {
  uint32_t mode;                  // HWM_FLASH_XFER_*
  uint32_t addr;                  // byte address of a page
  uint32_t len;                   // bytes: pages x (page + spare), or pages x spare
  uint8_t* data;                  // may be null
  uint8_t* spare;                 // may be null
};

struct hwm_flash_info {
  uint32_t size;                  // chip bytes
  uint32_t erase_shift;           // log2 of the erase-block bytes
  uint32_t page_shift;            // log2 of the page bytes
  uint32_t spare_size;            // spare bytes per page
  int32_t (*reset)(hwm_flash_info* f, uint32_t flags);
  int32_t (*erase)(hwm_flash_info* f, hwm_flash_erase_rqst* r);
  int32_t (*read)(hwm_flash_info* f, uint32_t addr, uint32_t len, void* buf);
  int32_t (*read_oob)(hwm_flash_info* f, hwm_flash_xfer* x);
  int32_t (*write_oob)(hwm_flash_info* f, hwm_flash_xfer* x);
  const uint8_t* params;          // the chip's row of the chip table
};

extern "C" {
// The flash chip that the system flash volume mounts on (null: none; the volume then stays a
// directory of the RAM file system).
void fil_jffs_set_flash(hwm_flash_info* f);
hwm_flash_info* fil_jffs_flash(void);
// Registers the type "jffs" and builds its pools; any earlier volume is forgotten.
int32_t fil_jffs_init(void);
// Starts the manager task after the mount and waits until it runs.
int32_t fil_jffs_start_mngr(void);
// Task 21 "fil jffs mngr": background collection, refresh of corrected pages, bad-block tables.
void fil_jffs_mngr_main(void);
// The flash file system's self-tests on "/mnt/sys_nand0", in their order; each removes what it
// made and checks no result.
void fil_jffs_self_tests(void);
void fil_jffs_test_dirs(void);
void fil_jffs_test_truncate(void);
void fil_jffs_test_create(void);
void fil_jffs_test_write(void);
int32_t fil_jffs_test_listing(void);
void fil_jffs_test_write_trunc(void);
void fil_jffs_test_lost_read(void);
void fil_jffs_test_lost_delete(void);
// A file operation `open` that refuses every open (answers 1).
int32_t test_ret_one(fil_inode_obj* i, fil_file* f);
}

// ---- boot-time set-up and the file manager task (fil_main) ----
extern "C" {
// Builds the file tree once at start: pools, file-system types, the RAM root and its
// directories. 0 or the first error.
int32_t fil_vfs_init(void);
// The start's layout of the system flash, once the file system runs: the pilot profiles'
// directories with the current-profile link on the default profile, and no file of an older
// software layout.
void fil_vfs_boot_layout(void);
void fil_main(void);
}

// Kernel-internal file calls.
extern "C" {
// Kernel test hook: after `after` further writes every write of the file calls fails (-1 disarms).
void fil_vfs_test_cut_writes(int32_t after);
// Kernel test hook: a power cut after `after` further bytes of writes (-1 disarms): the write it
// falls in is torn there and fails, later writes fail; and the bytes put by writes so far.
void fil_vfs_test_cut_bytes(int64_t after);
uint64_t fil_vfs_test_bytes_put(void);
// Kernel-internal.
int32_t fil_vfs_mknod(const char* path, uint32_t mode, uint16_t dev);
int32_t fil_vfs_fill(int32_t h, uint64_t ofst, uint8_t byte, uint32_t len);
// The 32-bit pattern repeated over len bytes: ERR_OK; ERR_BADF not open for writing (fatal report);
// ERR_INVAL no write operation; or the write's error.
int32_t fil_vfs_memset(int32_t h, uint64_t ofst, uint32_t pattern, uint32_t len);
// The file-system interface run of the self-tests over one volume: mode 0 the card "/mnt/card0",
// 1 the system flash "/mnt/sys_nand0", 2 "/shr_mem" (selectors 0 and 1 of FIL_test_ws).
void fil_test_api_cov(uint32_t mode);
// Kernel test hook: the runs hand each step a test watches to the watcher set here (null, as on
// the unit, watches nothing): the step's name, its handle, its two arguments, its result and a
// value such as a CRC register or a free count.
struct fil_test_step {
  const char* name;
  int32_t h;
  int64_t a;
  int64_t b;
  int32_t result;
  uint32_t value;
};
typedef void (*fil_test_watch_fn)(const fil_test_step* step);
void fil_test_set_watch(fil_test_watch_fn watch);
void fil_test_watched(const char* name, int32_t h, int64_t a, int64_t b, int32_t result, uint32_t value);
// The FAT data-card run of the self-tests on "/mnt/card0" (selector 40 of FIL_test_ws).
void fil_test_fat_cov(void);
// The internal cases of the virtual file system that selector 2 runs in order, then the copy of a
// directory tree from a missing source.
void fil_test_vfs_int_cov(void);
// The file-system-type cases (selector 2, twice): registrations refused, super blocks asked of a
// type with a failing set-up and of no device.
void fil_test_fs_type_cov(void);
// The path-lookup run with the test file system "roguefs" mounted on "/mnt/roguefs" (selector 3).
void fil_test_lookup_cov(void);
// The mount cases of selector 4: mounts of missing, over-long and unknown devices, mount points
// and types (among them "kemrafs", which has no get-super operation), and the system flash
// mounted again where it is mounted and on two more directories.
void fil_test_mount_cov(void);
// The debug-output value of the drawing interface (0, nothing done) as a rename and an unlink
// operation, for the operation tables of the self-tests' local records.
int32_t fil_test_dbg_rename(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd);
int32_t fil_test_dbg_unlink(fil_inode_obj* dir, fil_dentry* d);
// The test file system's node maker: an inode of the pool attached to d (which gains a use) for
// the directory, file, device and link types; any other type is a fatal fault report, and the
// inode is still attached. ERR_NOMEM with no inode free.
int32_t fil_test_rogue_mknod(fil_inode_obj* dir, fil_dentry* d, uint32_t mode, uint16_t dev);
// The device-node set-up on local inodes of the modes it refuses (selector 4).
void fil_test_special_inode_cov(void);
// The embedded loader asked for a missing image and an over-long name, with the calling task's
// user-mode flag set and then cleared (selector 4); the over-long name's report is fatal.
void fil_test_loader_flag_cov(void);
// The inode-pool and inode-structure cases of selector 4, on a super block and inodes of their own.
void fil_test_inode_cov(void);
// The super-block cases on the mounted system flash's device (the end of selector 4).
void fil_test_sb_cov(void);
// The second flash white-box list of the self-tests on a mounted system flash (selector 6),
// ending with the flash pools emptied and the word arena's fatal refusal.
void fil_test_jffs_list_b(void);
// The flash pools that selector 6 emptied for the process given back: its kill path calls this.
void fil_test_jffs_pool_release(uint32_t proc);
// The RAM file system's cases of the self-tests on "/shr_mem" (part of selector 4).
void fil_test_ram_cov(void);
// The rename of a RAM directory onto one that is not empty (selector 5).
void fil_test_ram_rename_cov(void);
// The ioctl dispatch on a local open-file record without file operations (selector 9).
void fil_test_ioctl_noop_cov(void);
// File work on "/shr_mem" and the card with every free memory page taken (selectors 3 and 9);
// the pages are given back, newest first.
void fil_test_no_pages_cov(void);
// The miscellaneous internal cases of selector 8: the create step, a release of an unused record,
// status, mapping and CRC calls without their records, 41 opens of one file and a mkdir in a
// directory without operations.
void fil_test_misc_cov(void);
// The mapping write-back of a RAM file meeting a local page first, dirty and then clean
// (selector 7); the local page leaves the mapping's lists after each write-back.
void fil_test_page_list_cov(void);
// One file opened 41 times before any handle is closed.
void fil_test_open_many_cov(void);
// Its step of many files: "/mnt/card0/MANYMANYFILES<n>.TXT" made until the card refuses one
// (at most 1000), then all deleted.
void fil_test_fat_many_files(void);
// A rename as the rename service makes it, with one fault injected before the internal rename
// (1 old name, 2 old inode made a directory, 3 new name, 4 new inode detached), undone after it.
int32_t fil_test_rename_inject(const char* from, const char* to, int injection);
int32_t fil_vfs_mmap_blk(int32_t h, const fil_mmap_blk* blk, uint32_t prot, uint32_t flags);
void fil_close_proc_files(uint32_t idx);
void fil_vfs_boot_handles(void);
// The open file of a handle of the calling process (no use taken: the handle holds it).
struct fil_file* fil_vfs_handle_file(int32_t h);
// Open files in the calling process's table.
uint32_t fil_vfs_proc_open_cnt(uint32_t idx);
}

extern "C" {
// The kernel's own file calls (fil_krnl.cpp): the file calls above made with the kernel's
// rights, for kernel code that works on its own files while it runs for a task. Results are
// those of the file calls.
int32_t fil_krnl_open(const char* path, uint32_t flags, uint32_t mode);
int32_t fil_krnl_close(int32_t h);
int32_t fil_krnl_read_at(int32_t h, void* buf, uint32_t count, uint64_t ofst);
int32_t fil_krnl_write_at(int32_t h, const void* buf, uint32_t count, uint64_t ofst);
int32_t fil_krnl_size(int32_t h);
int32_t fil_krnl_fill(int32_t h, uint64_t ofst, uint8_t byte, uint32_t len);
int32_t fil_krnl_truncate(int32_t h, uint32_t size);
int32_t fil_krnl_delete(const char* path);
int32_t fil_krnl_copy(int32_t dst, int32_t src);
int32_t fil_krnl_sync_all(void);
}

struct fil_file;

extern "C" {
// Files the kernel keeps open for its own use across calls, in no process's table: usable from
// every task and thread, opened, read and written with the kernel's rights at an offset with
// the checks of the handle calls.
// The open answers nullptr and sets *err on failure.
fil_file* fil_vfs_open_krnl(const char* path, uint32_t flags, int32_t* err);
void fil_vfs_close_krnl(fil_file* f);
KRNL_BOUND int32_t fil_vfs_read_krnl(fil_file* f, void* buf, uint32_t count, uint64_t ofst);
KRNL_BOUND int32_t fil_vfs_write_krnl(fil_file* f, const void* buf, uint32_t count, uint64_t ofst);
uint32_t fil_vfs_size_krnl(const fil_file* f);
// Writes the file's unwritten data and its inode to its device.
int32_t fil_vfs_sync_krnl(fil_file* f);
// False once the file's name was removed or given to another file.
inline bool fil_vfs_named_krnl(const fil_file* f) { return f->dentry->hashed && f->dentry->inode; }
}

// ---- card loader (fil_auto_loader), run once by the integrity task at start ----
void fil_auto_loader(void);
int32_t fil_ldr_splash_state(void);

// ---- zip entries (fil_zip) ----
// Closes every entry a task of the ended run left open (a power-down or a new boot ends tasks
// wherever they are): their cipher, MAC and stream states are freed and their slots free again.
extern "C" void fil_zip_release_open(void);
