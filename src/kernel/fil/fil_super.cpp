// File-system types and super blocks: the registered types searched by name, the pool of 4
// super blocks, and the super blocks of device-less and block-device file systems.
#include <cstring>

#include "fil_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl.h"
#include "utl_rpt.h"

// Type records form a linked list through their own next fields, while super blocks sit in a fixed
// array whose used flag marks a taken slot. Both fil_get_sb calls get a slot from take_super, let
// the caller's fill routine complete it, and return it through drop_super when fill fails. Their
// failures come back as error codes carried in the pointer, not as null. Registration and the
// taking and dropping of slots hold TSK_FIL_SUPER_BLOCK_SMPHR; fill runs outside it.
// fil_super_boot empties both stores, so types registered before it have to be registered again.
static const char SRC[] = "fil_super";

static fil_fs_type* g_types;
static fil_super_blk g_pool[FIL_SB_CNT];

void fil_super_boot(void) {
  for (fil_fs_type* t = g_types; t;) {
    fil_fs_type* n = t->next;
    // A record that kept its link would be refused by fil_register_fs with ERR_BUSY. The next
    // record is read first, because clearing the link would otherwise end the walk.
    t->next = nullptr;
    t = n;
  }
  g_types = nullptr;
  memset(static_cast<void*>(g_pool), 0, sizeof g_pool);
}

fil_super_blk* fil_super_at(uint32_t i) { return i < FIL_SB_CNT && g_pool[i].used ? &g_pool[i] : nullptr; }

// Compares records by address, not by name. It also finds the last record of the list, whose next
// is null like that of an unregistered one.
static bool listed(const fil_fs_type* t) {
  for (const fil_fs_type* x = g_types; x; x = x->next)
    if (x == t) return true;
  return false;
}

bool fil_fs_registered(const fil_fs_type* t) { return t && listed(t); }

int32_t fil_register_fs(fil_fs_type* t) {
  if (!t || !t->name) return ERR_INVAL;
  mem_hold h{TSK_FIL_SUPER_BLOCK_SMPHR, false};
  mem_hold_take(&h, -1);
  // A record registered already is refused as such, whatever types were registered after it.
  int32_t r = listed(t) ? ERR_EXIST : t->next ? ERR_BUSY : ERR_OK;
  fil_fs_type** p = &g_types;
  // With no equal name found, p ends on the null link that closes the list, so the store below
  // appends the record.
  for (; r == ERR_OK && *p; p = &(*p)->next)
    if (strcmp((*p)->name, t->name) == 0) r = ERR_EXIST;
  if (r != ERR_OK) {
    mem_hold_give(&h);
    return r;
  }
  *p = t;
  fil_list_init(&t->supers);
  t->use_cnt = 0;
  mem_hold_give(&h);
  return ERR_OK;
}

fil_fs_type* fil_get_fs(const char* name) {
  for (fil_fs_type* t = g_types; name && t; t = t->next) {
    if (strcmp(t->name, name) == 0) {
      // A successful search counts one use of the type; a null or unknown name counts nothing and
      // is reported.
      ++t->use_cnt;
      return t;
    }
  }
  UTL_rpt_err(SRC, __LINE__, 0, "unknown file-system type");
  return nullptr;
}

static fil_super_blk* take_super(fil_fs_type* t, uint32_t flags) {
  mem_hold h{TSK_FIL_SUPER_BLOCK_SMPHR, false};
  mem_hold_take(&h, -1);
  fil_super_blk* sb = nullptr;
  for (auto& s : g_pool)
    if (!s.used) {
      sb = &s;
      break;
    }
  // A type record that was never registered has no list of super blocks yet.
  if (sb && !t->supers.next) fil_list_init(&t->supers);
  if (sb) {
    memset(static_cast<void*>(sb), 0, sizeof *sb);
    sb->used = true;
    // The memset left null links, so the list heads are set up again before anything is added to
    // them.
    fil_list_init(&sb->link);
    fil_list_init(&sb->dirty);
    fil_list_init(&sb->inodes);
    fil_list_init(&sb->files);
    fil_list_init(&sb->type_link);
    sb->type = t;
    sb->flags = flags;
    sb->max_size = FIL_MAX_FILE;
    sb->blk_size = 4096;
    sb->blk_shift = 12;
    sb->use_cnt = 1;
    fil_list_add_tail(&sb->type_link, &t->supers);
  }
  mem_hold_give(&h);
  return sb;
}

static void drop_super(fil_super_blk* sb) {
  mem_hold h{TSK_FIL_SUPER_BLOCK_SMPHR, false};
  mem_hold_take(&h, -1);
  // The slot leaves its type's list before it is marked free, since take_super zeroes a free slot
  // and would wipe links that its neighbours still follow.
  fil_list_del(&sb->type_link);
  sb->used = false;
  mem_hold_give(&h);
}

fil_super_blk* fil_get_sb_nodev(fil_fs_type* t, uint32_t flags, void* data,
                                int32_t (*fill)(fil_super_blk*, void*, uint32_t)) {
  if (!t || !fill) return fil_err_ptr<fil_super_blk>(ERR_INVAL);
  fil_super_blk* sb = take_super(t, flags);
  if (!sb) return fil_err_ptr<fil_super_blk>(ERR_NOMEM);
  UTL_strncpy(sb->dev_name, "nodev", sizeof sb->dev_name);
  int32_t r = fill(sb, data, 0);
  if (r != ERR_OK) {
    drop_super(sb);
    return fil_err_ptr<fil_super_blk>(r);
  }
  return sb;
}

fil_super_blk* fil_get_sb_bdev(fil_fs_type* t, uint32_t flags, const char* dev, void* data,
                               int32_t (*fill)(fil_super_blk*, void*, uint32_t)) {
  if (!dev || !*dev) return fil_err_ptr<fil_super_blk>(ERR_INVAL);
  fil_nameidata nd{};
  int32_t r = fil_path_lookup(dev, FIL_LOOKUP_FOLLOW, &nd);
  if (r != ERR_OK) return fil_err_ptr<fil_super_blk>(r);
  fil_inode_obj* di = nd.dentry->inode;
  bool blk = di && (di->mode & FIL_S_IFMT) == FIL_S_IFBLK && di->f_op && di->f_op->open;
  uint16_t devno = di ? di->rdev : 0;
  // The super block holds the device's inode for as long as it lives.
  if (blk) ++di->count;
  fil_path_release(&nd);
  if (!blk) return fil_err_ptr<fil_super_blk>(ERR_NOTBLK);
  for (auto& s : g_pool)
    if (s.used && s.type == t && s.dev == devno) {
      // A device already in use by this type shares its super block: flags, data and fill are not
      // applied again. The block has its own hold on the inode, so the one taken above is given
      // back.
      ++s.use_cnt;
      fil_iput(di);
      return &s;
    }
  r = di->f_op->open(di, nullptr);
  if (r != ERR_OK) {
    fil_iput(di);
    // An open result above zero is no error code, so it is turned into ERR_NODEV.
    return fil_err_ptr<fil_super_blk>(r < 0 ? r : ERR_NODEV);
  }
  fil_super_blk* sb = take_super(t, flags);
  if (!sb) {
    fil_iput(di);
    return fil_err_ptr<fil_super_blk>(ERR_NOMEM);
  }
  sb->dev = devno;
  sb->dev_inode = di;
  UTL_strncpy(sb->dev_name, dev, sizeof sb->dev_name);
  // A device block size that is refused, for example 0 or 8192, falls back to 512.
  if (fil_set_blocksize(sb, di->blksize) != ERR_OK) fil_set_blocksize(sb, 512);
  r = fill ? fill(sb, data, 0) : ERR_INVAL;
  if (r != ERR_OK) {
    drop_super(sb);
    fil_iput(di);
    return fil_err_ptr<fil_super_blk>(r);
  }
  return sb;
}

int32_t fil_set_blocksize(fil_super_blk* sb, uint32_t size) {
  // A power of two shares no bit with the number below it: 1024 & 1023 is 0, while 1536 & 1535 is
  // 1024 and is refused.
  if (!sb || size < 512 || size > 4096 || (size & (size - 1))) return ERR_INVAL;
  sb->blk_size = static_cast<uint16_t>(size);
  uint8_t shift = 9;
  // Counts the doublings above 512 so that 1 << blk_shift equals blk_size: 2048 gives 4, 2, 1, two
  // steps, and a shift of 11.
  for (uint32_t s = size / 512; s > 1; s >>= 1) ++shift;
  sb->blk_shift = shift;
  return ERR_OK;
}

// ---- file-system self-test support: set-up routines that fail ----

int32_t fil_super_test_fill_busy(fil_super_blk* sb, void*, uint32_t) {
  // The raised count does not keep the block: drop_super frees the slot without looking at it, and
  // take_super zeroes it at the next use.
  sb->use_cnt = 5;
  return ERR_GENERIC;
}

int32_t fil_super_test_fill_fail(fil_super_blk*, void*, uint32_t) { return ERR_GENERIC; }
