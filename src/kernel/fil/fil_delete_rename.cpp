// Removing and renaming names: the checks every file system shares around its unlink, rmdir
// and rename operations.
#include "fil_krnl.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_delete_rename";

int32_t fil_do_unlink(fil_inode_obj* dir, fil_dentry* d) {
  if (!d->inode) return ERR_NOENT;
  if (fil_is_dir(d->inode)) return ERR_ISDIR;
  if (!dir->i_op || !dir->i_op->unlink) return ERR_PERM;
  int32_t r = fil_inode_lock(d->inode, FIL_INODE_LOCK_MS);
  if (r != ERR_OK) return r;
  if (d->mounted) {
    fil_inode_unlock(d->inode);
    UTL_rpt_err(SRC, __LINE__, 0, "unlink of a mount point");
    return ERR_BUSY;
  }
  fil_inode_obj* i = d->inode;
  r = dir->i_op->unlink(dir, d);
  fil_inode_unlock(i);
  if (r == ERR_OK) fil_d_delete(d);
  return r;
}

int32_t fil_do_rmdir(fil_inode_obj* dir, fil_dentry* d) {
  if (!d->inode) return ERR_NOENT;
  if (!fil_is_dir(d->inode)) return ERR_NOTDIR;
  if (d->inode == dir) return ERR_BUSY;
  if (!dir->i_op || !dir->i_op->rmdir) return ERR_PERM;
  fil_shrink_dcache_parent(d);
  fil_inode_obj* i = d->inode;
  int32_t r = fil_inode_lock(i, FIL_INODE_LOCK_MS);
  if (r != ERR_OK) return r;
  if (i->dir_flags & FIL_DIR_DEAD) {
    r = ERR_NOENT;
  } else if (d->mounted) {
    r = ERR_BUSY;
  } else {
    r = dir->i_op->rmdir(dir, d);
    if (r == ERR_OK) i->dir_flags |= FIL_DIR_DEAD;
  }
  fil_inode_unlock(i);
  if (r == ERR_OK) fil_d_delete(d);
  return r;
}

int32_t fil_do_rename(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd) {
  if (!od->inode) return ERR_NOENT;
  if (od->inode == nd->inode) return ERR_OK;
  bool is_dir = fil_is_dir(od->inode);
  if (nd->inode) {
    bool target_dir = fil_is_dir(nd->inode);
    if (is_dir != target_dir) {
      UTL_rpt_err(SRC, __LINE__, 0, "rename between a directory and a file");
      return is_dir ? ERR_NOTDIR : ERR_ISDIR;
    }
  }
  if (!odir->i_op || !odir->i_op->rename) {
    UTL_rpt_err(SRC, __LINE__, 0, "directory cannot rename");
    return ERR_PERM;
  }
  if ((odir->dir_flags & FIL_DIR_DEAD) || (ndir->dir_flags & FIL_DIR_DEAD)) return ERR_NOENT;
  if (od->mounted || nd->mounted) return ERR_BUSY;
  mem_hold h{TSK_FIL_SB_RENAME_SMPHR, false};
  if (odir != ndir && !mem_hold_take(&h, -1)) return ERR_LOCK_FAILED;
  fil_inode_obj* replaced = nd->inode;
  if (is_dir && replaced) fil_shrink_dcache_parent(nd);
  int32_t r = odir->i_op->rename(odir, od, ndir, nd);
  if (r == ERR_OK) {
    if (is_dir && replaced) replaced->dir_flags |= FIL_DIR_DEAD;
    fil_d_move(od, nd);
  }
  mem_hold_give(&h);
  return r;
}
