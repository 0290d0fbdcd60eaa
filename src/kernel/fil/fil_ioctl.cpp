// Device and volume commands on open files: the commands 101 to 106 that file systems answer.
#include "fil_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_ioctl";

int32_t fil_do_ioctl(fil_file* f, uint32_t cmd, uintptr_t arg, uint32_t arg2) {
  if (cmd < 101 || cmd > 106) {
    UTL_rpt_err(SRC, __LINE__, 0, "unknown file command");
    return ERR_INVAL;
  }
  if (!f->f_op || !f->f_op->ioctl) return ERR_NOT_SUPPORTED;
  return f->f_op->ioctl(f->dentry->inode, f, cmd, arg, arg2);
}
