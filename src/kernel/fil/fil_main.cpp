// The file tree: mounts, path lookup and opening by name, the boot-time set-up of the tree, and
// the file manager task "fil_manager" that writes dirty file-system state back every 4 s.
#include <cstring>

#include "fil_fat.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_usr.h"
#include "hwm_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl.h"
#include "utl_rpt.h"

// Resolves paths to entries over a table of mounts and builds the tree at boot. A lookup starts at
// the root mount, takes one component at a time from the entry cache or the directory's lookup
// operation, and moves across mount points and links as it meets them. Its position is kept in a
// fil_nameidata that holds one reference on a mount and one on an entry, which fil_path_release
// gives back. Opening with creation stops at the parent and finishes under the directory's lock.
// fil_vfs_init must have mounted the root before a path can be resolved.
static const char SRC[] = "fil_main";
static const uint32_t MNT_PATH_MAX = 255;
static const uint32_t DEV_PATH_MAX = 128;
static const uint32_t TYPE_NAME_MAX = 25;
static const uint32_t LINK_TEXT_MAX = 256;
static const uint32_t CREATE_LINKS_MAX = 2;
static const uint32_t SYNC_EVERY = 4;
static const uint32_t FIL_MNGR_TSK = 22;

static fil_vfsmount g_mnt[FIL_MNT_CNT];
static mem_list g_mounts;
static fil_vfsmount* g_root;
// Links being followed inside one another, counted per calling task.
static uint32_t g_depth[FIL_TASK_IDS];
static char g_link_last[FIL_NAME_MAX];   // last component of a followed link when creating

// ---- mounts ----

void fil_mount_boot(void) {
  memset(static_cast<void*>(g_mnt), 0, sizeof g_mnt);
  fil_list_init(&g_mounts);
  g_root = nullptr;
  memset(g_depth, 0, sizeof g_depth);
}

fil_vfsmount* fil_root_mnt(void) { return g_root; }

fil_vfsmount* fil_mntget(fil_vfsmount* m) {
  if (m) {
    // Interrupts are enabled again only if they were enabled on entry, so a caller that already
    // has them disabled keeps them so.
    uint32_t s = TSK_win_dsbl_int();
    ++m->use_cnt;
    if (s) TSK_win_enbl_int();
  }
  return m;
}

void fil_mntput(fil_vfsmount* m) {
  if (!m) return;
  uint32_t s = TSK_win_dsbl_int();
  // The count stops at zero instead of wrapping, and reaching zero frees nothing.
  if (m->use_cnt) --m->use_cnt;
  if (s) TSK_win_enbl_int();
}

// The root mount is its own parent and sits on its own root entry. Without the last test it would
// be found as mounted on itself, and crossing would go round in place.
fil_vfsmount* fil_lookup_mnt(fil_vfsmount* parent, fil_dentry* d) {
  for (auto& m : g_mnt)
    if (m.used && m.parent == parent && m.mountpoint == d && &m != parent) return &m;
  return nullptr;
}

int32_t fil_mount(const char* dev, const char* dir, const char* type, uint32_t flags, void* data) {
  if (!dir || !*dir || strlen(dir) >= MNT_PATH_MAX || (dev && strlen(dev) >= DEV_PATH_MAX)) return ERR_INVAL;
  if (!type || strlen(type) >= TYPE_NAME_MAX) return ERR_INVAL;
  fil_fs_type* t = fil_get_fs(type);
  if (!t) return ERR_DONT_EXISTS;
  if (!t->get_sb) return ERR_NOT_SUPPORTED;   // a type that makes no super block mounts nothing
  // The slot is only chosen here and is marked used after the checks have passed, so the error
  // returns have no slot to give back.
  fil_vfsmount* m = nullptr;
  for (auto& x : g_mnt)
    if (!x.used) {
      m = &x;
      break;
    }
  if (!m) return ERR_NOMEM;
  fil_nameidata nd{};
  // The first mount has no tree to look its directory up in. It becomes the root whatever the
  // directory text says, and nd stays empty, which is why the later releases test g_root.
  if (g_root) {
    int32_t r = fil_path_lookup(dir, FIL_LOOKUP_FOLLOW, &nd);
    if (r != ERR_OK) return r;
    if (!fil_is_dir(nd.dentry->inode)) {
      fil_path_release(&nd);
      return ERR_NOTDIR;
    }
  }
  fil_super_blk* sb = t->get_sb(t, flags, dev, data);
  if (fil_is_err(sb)) {
    if (g_root) fil_path_release(&nd);
    return sb ? fil_ptr_err(sb) : ERR_NOMEM;
  }
  if (!sb->root || !fil_is_dir(sb->root->inode)) {
    if (g_root) fil_path_release(&nd);
    return ERR_NOTDIR;
  }
  if (g_root) {
    // The lookup crossed into whatever is mounted on the directory: a volume is not mounted
    // again where it is mounted, nor on its own root.
    for (auto& x : g_mnt)
      if (x.used && x.sb == sb && (x.mountpoint == nd.dentry || x.root == nd.dentry)) {
        fil_path_release(&nd);
        return ERR_BUSY;
      }
  }
  memset(static_cast<void*>(m), 0, sizeof *m);
  m->used = true;
  fil_list_init(&m->children);
  fil_list_init(&m->child_link);
  m->sb = sb;
  m->flags = flags;
  m->use_cnt = 1;
  m->root = fil_dget(sb->root);
  if (!g_root) {
    // Being its own parent marks the top of the tree.
    m->parent = m;
    m->mountpoint = fil_dget(sb->root);
    g_root = m;
  } else {
    m->parent = nd.mnt;
    // The mount takes its own reference on the entry because the lookup's reference is released
    // below.
    m->mountpoint = fil_dget(nd.dentry);
    // This count is what makes cross_mounts search the table; without it the new volume would stay
    // hidden behind the directory.
    ++nd.dentry->mounted;
    fil_list_add_tail(&m->child_link, &nd.mnt->children);
    fil_path_release(&nd);
  }
  fil_list_add_tail(&m->link, &g_mounts);
  return ERR_OK;
}

// ---- lookup ----

int32_t fil_path_init(const char* path, uint32_t flags, fil_nameidata* nd) {
  if (!nd) return ERR_INVAL;
  // Clearing comes before the path checks, so after a failure both pointers are null and
  // fil_path_release has nothing to drop.
  memset(nd, 0, sizeof *nd);
  if (!path || path[0] != '/' || !g_root) return ERR_INVAL;
  nd->flags = flags;
  nd->mnt = fil_mntget(g_root);
  nd->dentry = fil_dget(g_root->root);
  return ERR_OK;
}

void fil_path_release(fil_nameidata* nd) {
  if (!nd) return;
  if (nd->dentry) fil_dput(nd->dentry);
  if (nd->mnt) fil_mntput(nd->mnt);
  // Cleared pointers make a second release of the same nd harmless.
  nd->dentry = nullptr;
  nd->mnt = nullptr;
}

// Moves nd onto the root of whatever is mounted on its entry.
static void cross_mounts(fil_nameidata* nd) {
  // Repeats because the root just reached may itself be mounted on. The bound is the size of the
  // table, so the loop ends even if the mounts formed a ring.
  for (uint32_t i = 0; i < FIL_MNT_CNT && nd->dentry->mounted; ++i) {
    fil_vfsmount* m = fil_lookup_mnt(nd->mnt, nd->dentry);
    if (!m) return;
    fil_dput(nd->dentry);
    fil_mntput(nd->mnt);
    nd->mnt = fil_mntget(m);
    nd->dentry = fil_dget(m->root);
  }
}

// The entry of name under parent: cached, or asked of the directory (which may leave a negative
// entry). A reference for the caller.
fil_dentry* fil_lookup_hash(const fil_qstr* name, fil_dentry* parent) {
  fil_inode_obj* dir = parent->inode;
  if (!dir || !dir->i_op || !dir->i_op->lookup) return fil_err_ptr<fil_dentry>(ERR_NOTDIR);
  fil_qstr q = *name;
  if (q.len >= FIL_NAME_MAX) return fil_err_ptr<fil_dentry>(ERR_NAMETOOLONG);
  // Looked up again although do_lookup has already tried: another task may have added the name
  // while this one waited for the directory's lock.
  fil_dentry* d = fil_d_lookup(parent, &q);
  if (d) return d;
  d = fil_d_alloc(parent, &q);
  if (fil_is_err(d)) return d;
  int32_t r = dir->i_op->lookup(dir, d);
  if (r != ERR_OK) {
    // The new entry is dropped when the directory reports an error. A name that is merely absent
    // comes back as success with no inode in the entry.
    fil_dput(d);
    return fil_err_ptr<fil_dentry>(r);
  }
  return d;
}

// A cached name is returned without taking the directory's lock; only a miss waits for it, for at
// most FIL_INODE_LOCK_MS.
static fil_dentry* do_lookup(fil_dentry* parent, const fil_qstr* name) {
  fil_inode_obj* dir = parent->inode;
  if (!dir) return fil_err_ptr<fil_dentry>(ERR_NOENT);
  fil_dentry* d = fil_d_lookup(parent, name);
  if (d) return d;
  int32_t r = fil_inode_lock(dir, FIL_INODE_LOCK_MS);
  if (r != ERR_OK) return fil_err_ptr<fil_dentry>(r);
  d = fil_lookup_hash(name, parent);
  fil_inode_unlock(dir);
  return d;
}

// The link's text may lead through further links, which come back here before the first call
// returns. The depth counts that nesting, so links met one after another in a path do not add up,
// while a link that leads to itself ends in ERR_LOOP.
static int32_t do_follow(fil_dentry* link, fil_nameidata* nd) {
  uint32_t t = fil_caller_task();
  if (g_depth[t] >= FIL_LINK_DEPTH) return ERR_LOOP;
  ++g_depth[t];
  int32_t r = link->inode->i_op->follow_link(link, nd);
  --g_depth[t];
  return r;
}

static bool is_link(const fil_dentry* d) { return d->inode && d->inode->i_op && d->inode->i_op->follow_link; }

// Takes over the caller's reference on d and drops the one on the old entry.
static void set_dentry(fil_nameidata* nd, fil_dentry* d) {
  fil_dput(nd->dentry);
  nd->dentry = d;
}

// Walks to the entry named by one component; d is the caller's reference, consumed.
static int32_t step_into(fil_nameidata* nd, fil_dentry* d, bool follow, uint32_t walk_flags) {
  set_dentry(nd, d);
  cross_mounts(nd);
  if (follow && is_link(nd->dentry)) {
    // Following the link releases nd's entry, which is the link itself, so an extra reference
    // keeps it alive until the operation has returned.
    fil_dentry* link = fil_dget(nd->dentry);
    uint32_t saved = nd->flags;
    nd->flags = walk_flags;
    int32_t r = do_follow(link, nd);
    // Flags picked up while walking the link's text, such as those for a trailing slash, must not
    // affect the rest of the outer path.
    nd->flags = saved;
    fil_dput(link);
    if (r != ERR_OK) return r;
  }
  return ERR_OK;
}

// On an error nd keeps the references it holds at that point, and the caller has to release them.
// A path of slashes alone, or an empty one, succeeds at the starting entry with FIL_LAST_ROOT.
int32_t fil_path_walk(const char* path, fil_nameidata* nd) {
  if (!path || !nd || !nd->dentry) return ERR_INVAL;
  while (*path == '/') ++path;
  if (!*path) {
    nd->last_type = FIL_LAST_ROOT;
    return ERR_OK;
  }
  for (uint32_t guard = 0; guard < FIL_PATH_MAX * 2; ++guard) {
    fil_inode_obj* inode = nd->dentry->inode;
    fil_qstr q;
    q.name = path;
    uint32_t len = 0;
    while (path[len] && path[len] != '/') ++len;
    q.len = len;
    q.hash = fil_name_hash(path, len);
    const char* next = path + len;
    bool last = *next == 0;
    if (!last) {
      while (*next == '/') ++next;
      // A trailing slash does not start another component. In "/mnt/usr/" the last one is "usr",
      // which must then be a directory and is followed if it is a link.
      if (!*next) {
        last = true;
        nd->flags |= FIL_LOOKUP_DIRECTORY | FIL_LOOKUP_FOLLOW;
      }
    }
    if (last) {
      uint32_t type = FIL_LAST_NORM;
      if (len == 1 && path[0] == '.') type = FIL_LAST_DOT;
      if (len == 2 && path[0] == '.' && path[1] == '.') type = FIL_LAST_DOTDOT;
      if (nd->flags & FIL_LOOKUP_PARENT) {
        if (len >= FIL_NAME_MAX) return ERR_NAMETOOLONG;
        // The name is not copied: last points into the caller's text, which must stay valid as
        // long as it is used. For "/mnt/a", nd rests on "mnt" and last is "a" with length 1,
        // whether or not "a" exists.
        nd->last = q;
        nd->last_type = type;
        return ERR_OK;
      }
      if (type != FIL_LAST_NORM) return ERR_OK;
      if (!inode || !inode->i_op || !inode->i_op->lookup) return ERR_NOTDIR;
      fil_dentry* d = do_lookup(nd->dentry, &q);
      if (fil_is_err(d)) return fil_ptr_err(d);
      int32_t r = step_into(nd, d, nd->flags & FIL_LOOKUP_FOLLOW, nd->flags & ~FIL_LOOKUP_PARENT);
      if (r != ERR_OK) return r;
      // The lookup also succeeds for a name that is known to be absent; that shows only as an
      // entry without an inode.
      if (!nd->dentry->inode) return ERR_NOENT;
      if ((nd->flags & FIL_LOOKUP_DIRECTORY) &&
          (!nd->dentry->inode->i_op || !nd->dentry->inode->i_op->lookup))
        return ERR_NOTDIR;
      return ERR_OK;
    }
    if (!inode || !inode->i_op || !inode->i_op->lookup) return ERR_NOTDIR;
    fil_dentry* d = do_lookup(nd->dentry, &q);
    if (fil_is_err(d)) return fil_ptr_err(d);
    // Links in the middle of a path are followed whatever the caller's flags say, so
    // FIL_LOOKUP_FOLLOW decides only about the last component.
    int32_t r = step_into(nd, d, true, FIL_LOOKUP_FOLLOW);
    if (r != ERR_OK) return r;
    if (!nd->dentry->inode) return ERR_NOENT;
    if (!nd->dentry->inode->i_op || !nd->dentry->inode->i_op->lookup) return ERR_NOTDIR;
    path = next;
  }
  return ERR_NAMETOOLONG;
}

// On success the caller owns the references in nd. On failure they have been released already.
int32_t fil_path_lookup(const char* path, uint32_t flags, fil_nameidata* nd) {
  int32_t r = fil_path_init(path, flags, nd);
  if (r != ERR_OK) {
    fil_path_release(nd);
    return r;
  }
  r = fil_path_walk(path, nd);
  if (r != ERR_OK) fil_path_release(nd);
  return r;
}

// A link's text walked from the root in place of the link.
int32_t fil_follow_link_text(const char* text, fil_nameidata* nd) {
  // Relative link text is refused, because the walk starts again from the root and not from the
  // link's directory.
  if (!text || text[0] != '/') return ERR_INVAL;
  fil_path_release(nd);
  nd->mnt = fil_mntget(g_root);
  nd->dentry = fil_dget(g_root->root);
  return fil_path_walk(text, nd);
}

// Expects nd from a parent lookup whose path text still exists, as the character behind the last
// name is read. For "new/" that character is a slash, so a missing "new" can be made as a
// directory but not as a file.
fil_dentry* fil_lookup_create(fil_nameidata* nd, bool is_dir) {
  if (nd->last_type != FIL_LAST_NORM) return fil_err_ptr<fil_dentry>(ERR_EXIST);
  fil_dentry* d = fil_lookup_hash(&nd->last, nd->dentry);
  if (fil_is_err(d)) return d;
  // A negative entry may only be created as the last component of the text.
  bool last = !nd->last.name || nd->last.name[nd->last.len] == 0;
  if (!is_dir && ((nd->flags & FIL_LOOKUP_DIRECTORY) || !last) && !d->inode) {
    fil_dput(d);
    return fil_err_ptr<fil_dentry>(ERR_NOENT);
  }
  return d;
}

// The parent of a followed link's target, with the target's last component in g_link_last.
static int32_t follow_for_create(fil_dentry* link, fil_nameidata* nd) {
  char text[LINK_TEXT_MAX];
  mem_page* pg = mem_cache_find(link->inode->mapping, 0);
  if (!pg) return ERR_NOENT;
  const char* src = static_cast<const char*>(mem_host_ptr(pg->addr));
  int32_t n = utl_find_nul(src, LINK_TEXT_MAX);
  // The text is copied with its terminator so the page can be released before the walk. The
  // longest text that fits has 255 characters.
  if (n >= 0) memcpy(text, src, static_cast<size_t>(n) + 1);
  mem_cache_put(pg);
  if (n < 0) return ERR_NAMETOOLONG;
  uint32_t saved = nd->flags;
  nd->flags = FIL_LOOKUP_PARENT;
  int32_t r = fil_follow_link_text(text, nd);
  // The caller's flags return, but a trailing slash in the link's text stays recorded.
  nd->flags = saved | (nd->flags & FIL_LOOKUP_DIRECTORY);
  if (r != ERR_OK) return r;
  if (nd->last_type != FIL_LAST_NORM) return ERR_ISDIR;
  // The last name still points into the text buffer on this stack frame, so it has to move before
  // the return. The walk has already refused names of FIL_NAME_MAX or longer, which leaves room
  // for the terminator. The buffer is shared between tasks, so the caller holds the name lock.
  memcpy(g_link_last, nd->last.name, nd->last.len);
  g_link_last[nd->last.len] = 0;
  nd->last.name = g_link_last;
  return ERR_OK;
}

int32_t fil_vfs_create(fil_inode_obj* dir, fil_dentry* d, uint32_t mode) {
  if (!dir->i_op || !dir->i_op->create) return ERR_ACCES;
  int32_t r = dir->i_op->create(dir, d, FIL_S_IFREG | (mode & FIL_S_PERM));
  // Success without an inode on the entry would leave nothing to open, so it is turned into an
  // error.
  if (r == ERR_OK && !d->inode) r = ERR_EXIST;
  return r;
}

// Without FIL_O_CREAT this is a plain lookup. With it, the parent is found first and the last name
// is then looked up or created, again for the target each time that name turns out to be a link.
// On success nd holds the entry to open; on failure it has been released.
int32_t fil_open_namei(const char* path, uint32_t flags, uint32_t mode, fil_nameidata* nd) {
  if (!(flags & FIL_O_CREAT)) {
    uint32_t lf = (flags & FIL_O_NOFOLLOW) ? 0u : uint32_t{FIL_LOOKUP_FOLLOW};
    if (flags & FIL_O_DIRECTORY) lf |= FIL_LOOKUP_DIRECTORY;
    return fil_path_lookup(path, lf, nd);
  }
  int32_t r = fil_path_lookup(path, FIL_LOOKUP_PARENT, nd);
  if (r != ERR_OK) return r;
  if (nd->last_type != FIL_LAST_NORM || (nd->flags & FIL_LOOKUP_DIRECTORY)) {
    fil_path_release(nd);
    return ERR_ISDIR;
  }
  // Taken only when a first link is met, and then kept until the loop ends, because later rounds
  // read the name from g_link_last.
  mem_hold name_lock{TSK_FIL_SYMLINK_LAST_NAME, false};
  for (uint32_t links = 0;; ++links) {
    fil_dentry* dir = nd->dentry;
    // One lock covers both the lookup and the create, so two tasks opening the same new name
    // cannot both find it missing and create it twice.
    r = fil_inode_lock(dir->inode, FIL_INODE_LOCK_MS);
    if (r != ERR_OK) break;
    fil_dentry* d = fil_lookup_hash(&nd->last, dir);
    if (fil_is_err(d)) {
      fil_inode_unlock(dir->inode);
      r = fil_ptr_err(d);
      break;
    }
    if (!d->inode) {
      // Replacing nd's entry drops the reference on the directory, so the unlock comes first. The
      // new entry goes into nd even when the create failed, and the release at the end then drops
      // it.
      fil_inode_obj* di = dir->inode;
      r = fil_vfs_create(di, d, mode);
      fil_inode_unlock(di);
      set_dentry(nd, d);
      break;
    }
    fil_inode_unlock(dir->inode);
    // An existing name is refused before it is examined, so a link counts as existing even if its
    // target does not.
    if (flags & FIL_O_EXCL) {
      fil_dput(d);
      r = ERR_EXIST;
      break;
    }
    set_dentry(nd, d);
    if (nd->dentry->mounted) {
      if (flags & FIL_O_NOFOLLOW) {
        r = ERR_LOOP;
        break;
      }
      cross_mounts(nd);
    }
    if (!is_link(nd->dentry)) {
      r = ERR_OK;
      break;
    }
    // With a limit of 2, links are followed at counts 0 and 1; a third link, met at count 2, gives
    // ERR_LOOP.
    if ((flags & FIL_O_NOFOLLOW) || links >= CREATE_LINKS_MAX) {
      r = ERR_LOOP;
      break;
    }
    if (!name_lock.held && !mem_hold_take(&name_lock, -1)) {
      r = ERR_LOCK_FAILED;
      break;
    }
    fil_dentry* link = fil_dget(nd->dentry);
    // Afterwards nd rests on the target's parent, so the next round creates a missing target where
    // the link points and not beside the link.
    r = follow_for_create(link, nd);
    fil_dput(link);
    if (r != ERR_OK) break;
  }
  mem_hold_give(&name_lock);
  if (r != ERR_OK) fil_path_release(nd);
  return r;
}

// ---- boot-time set-up ----

static const char SYS_FLASH_DEV[] = "/dev//sys_nand0";
static const char SYS_FLASH_DIR[] = "/mnt/sys_nand0";
// Parents stand before their children, because the directories are made in this order.
static const char* const BOOT_DIRS[] = {"/shr_mem", "/ram_exec", "/symlinks", "/mnt", "/mnt/sys_nand0"};
// The pilot profiles' directories on the system flash; the current-profile link starts on the
// default profile (the registry start moves it to the stored active profile).
static const char* const PROF_DIRS[] = {"/mnt/sys_nand0/usr", "/mnt/sys_nand0/usr/DEFAULT PROFILE",
                                        "/mnt/sys_nand0/usr/othr_usr"};
static const char CRNT_PROF_LINK[] = "/symlinks/crnt_usr";
// Files and trees of an older software layout, removed at every start.
static const char* const OLD_FILES[] = {
    "/mnt/sys_nand0/udb_rtes.dat",          "/mnt/sys_nand0/sys_cdp_afd.exe",     "/mnt/sys_nand0/sys_cdp_com_bar.exe",
    "/mnt/sys_nand0/sys_cdp_config.exe",    "/mnt/sys_nand0/sys_cdp_eis_c.exe",   "/mnt/sys_nand0/sys_cdp_eis_d.exe",
    "/mnt/sys_nand0/sys_cdp_inst.exe",      "/mnt/sys_nand0/sys_cdp_mfd.exe",     "/mnt/sys_nand0/sys_cdp_mfd_12.exe",
    "/mnt/sys_nand0/sys_cdp_mfd_15.exe",    "/mnt/sys_nand0/sys_cdp_mngr.exe",    "/mnt/sys_nand0/sys_cdp_nav_bar.exe",
    "/mnt/sys_nand0/sys_cdp_pfd.exe",       "/mnt/sys_nand0/sys_cdp_pwrp.exe",    "/mnt/sys_nand0/sys_cdp_skey.exe",
    "/mnt/sys_nand0/sys_cdp_sts.exe",       "/mnt/sys_nand0/sys_cdp_test.exe",    "/mnt/sys_nand0/sys_cdp_test_code.exe",
    "/mnt/sys_nand0/sys_chartsvc.exe",      "/mnt/sys_nand0/sys_dbm.exe",         "/mnt/sys_nand0/sys_diag.exe",
    "/mnt/sys_nand0/sys_iohub_b.exe",       "/mnt/sys_nand0/sys_iohub_c.exe",     "/mnt/sys_nand0/sys_iohub_d.exe",
    "/mnt/sys_nand0/sys_iosim.exe",         "/mnt/sys_nand0/sys_m3d.exe",         "/mnt/sys_nand0/sys_mpm.exe",
    "/mnt/sys_nand0/sys_nav.exe",           "/mnt/sys_nand0/sys_prx_taws.exe",    "/mnt/sys_nand0/sys_log.exe",
    "/mnt/sys_nand0/sys_mdb.exe",           "/mnt/sys_nand0/sys_mon.exe"};
static const char* const OLD_TREES[] = {"/mnt/sys_nand0/resources", "/mnt/sys_nand0/lib/"};

// The profile directories (existing ones are left) and the current-profile link, then a sync.
static void make_prof_dirs(void) {
  for (const char* d : PROF_DIRS) FIL_vfs_mkdir(d, 0x755);
  // A link from an earlier call would keep the name occupied, so it goes first. The result is
  // ignored, as there may be none.
  FIL_vfs_delete(CRNT_PROF_LINK);
  FIL_vfs_symlink(PROF_DIRS[1], CRNT_PROF_LINK);
  FIL_vfs_sync_all();
}

static void remove_old_layout(void) {
  // Results are ignored: a file that is already gone needs no action.
  for (const char* f : OLD_FILES) FIL_vfs_delete(f);
  for (const char* t : OLD_TREES) fil_usr_rm_dir_tree(t);
}

// The order matters. The tables are cleared before file system types register, the types exist
// before the root is mounted, and the directories are made before the flash is mounted on one of
// them. Failures up to the root mount end the set-up; later ones let it go on.
extern "C" int32_t fil_vfs_init(void) {
  fil_vfs_boot_handles();
  hwm_buf_init_pool();
  fil_inode_boot();
  fil_dcache_boot();
  fil_super_boot();
  fil_files_boot();
  fil_mount_boot();
  int32_t r = fil_ramfs_register();
  if (r == ERR_OK) r = fil_fat_register();
  if (r != ERR_OK) return r;
  r = fil_jffs_init();
  if (r != ERR_OK) return r;
  r = fil_mount("nodev", "/", "ramfs", 0, nullptr);
  if (r != ERR_OK) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "root file system not mounted");
    return r;
  }
  hwm_dev_make_nodes();
  for (const char* d : BOOT_DIRS) {
    int32_t e = FIL_vfs_mkdir(d, 0x755);
    // Only the first error is kept for the return value. If one directory fails and the flash then
    // mounts, the caller still gets the directory's error.
    if (e != ERR_OK && r == ERR_OK) r = e;
  }
  if (fil_jffs_flash()) {
    // The flash manager is started only after a successful mount. A failed one is reported and the
    // cards are still tried.
    int32_t e = fil_mount(SYS_FLASH_DEV, SYS_FLASH_DIR, "jffs", 0, nullptr);
    if (e == ERR_OK)
      fil_jffs_start_mngr();
    else
      UTL_rpt_err(SRC, __LINE__, 1, "system flash not mounted");
    if (e != ERR_OK && r == ERR_OK) r = e;
  }
  // The data cards: a card that does not mount is recorded as not mounted, its mount point gone.
  for (uint32_t slot = 0; slot < 2; ++slot)
    if (hwm_card_present(slot)) hwm_card_mount(slot);
  if (tsk_caller_is_sched_task()) TSK_pvg_send_evnt(FIL_MNGR_TSK, TSK_EVNT_START);
  return r;
}

// Does nothing without the system flash, where the profile directories and the old files live.
extern "C" void fil_vfs_boot_layout(void) {
  if (!fil_jffs_flash()) return;
  make_prof_dirs();
  remove_old_layout();
}

// ---- the file manager task ----

extern "C" void fil_main(void) {
  uint32_t periods = 0;
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & (TSK_EVNT_SCHED | TSK_EVNT_MSG)) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "unexpected event");
    if (bits & TSK_EVNT_PERIODIC) {
      // Counts periodic events only, so other events do not shift the rhythm: the sync runs at
      // counts 4, 8, 12 and so on. The counter's wrap to zero keeps the spacing, because 4 divides
      // its range.
      if (++periods % SYNC_EVERY == 0) {
        FIL_vfs_sync_all();
        fil_prune_dcache_periodic();
      }
    }
  }
}
