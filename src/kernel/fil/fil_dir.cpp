// Reading directories: the shared checks around a file system's readdir.
#include "fil_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_dir";

int32_t fil_do_readdir(fil_file* f, void* ctx, fil_filldir_fn fill) {
  if (!f->f_op || !f->f_op->readdir) {
    UTL_rpt_err(SRC, __LINE__, 0, "file cannot be read as a directory");
    return ERR_NOTDIR;
  }
  fil_inode_obj* i = f->dentry->inode;
  int32_t r = fil_inode_lock(i, FIL_INODE_LOCK_MS);
  if (r != ERR_OK) return r;
  r = (i->dir_flags & FIL_DIR_DEAD) ? ERR_NOENT : f->f_op->readdir(f, ctx, fill);
  fil_inode_unlock(i);
  return r;
}
