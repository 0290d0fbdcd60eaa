// Write access of inodes: files open for writing and memory areas that deny writing keep each
// other out through one signed counter per inode.
#include "fil_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

// One signed counter in the inode carries both claims: above zero it counts writers, below zero it
// counts denials, and at zero either side may enter. Test and step stay together between
// TSK_win_dsbl_int and TSK_win_enbl_int, so a writer and a denial cannot both pass the test.
static const char SRC[] = "fil_perm";

int32_t fil_get_write_access(fil_inode_obj* i) {
  if (!i) return ERR_INVAL;
  uint32_t s = TSK_win_dsbl_int();
  int32_t r = ERR_OK;
  if (i->writecount < 0)
    r = ERR_TXTBSY;
  else
    ++i->writecount;
  if (s) TSK_win_enbl_int();
  return r;
}

void fil_put_write_access(fil_inode_obj* i) {
  if (!i) return;
  uint32_t s = TSK_win_dsbl_int();
  // With no writer counted the counter stays as it is: stepping from 0 to -1 would leave a denial
  // that nobody holds.
  bool bad = i->writecount <= 0;
  if (!bad) --i->writecount;
  if (s) TSK_win_enbl_int();
  if (bad) UTL_rpt_err(SRC, __LINE__, 0, "write access given back that was not taken");
}

int32_t fil_deny_write_access(fil_file* f) {
  if (!f || !f->dentry || !f->dentry->inode) return ERR_INVAL;
  fil_inode_obj* i = f->dentry->inode;
  uint32_t s = TSK_win_dsbl_int();
  int32_t r = ERR_OK;
  if (i->writecount > 0)
    r = ERR_TXTBSY;
  else
    --i->writecount;
  if (s) TSK_win_enbl_int();
  return r;
}

void fil_allow_write_access(fil_file* f) {
  if (!f || !f->dentry || !f->dentry->inode) return;
  fil_inode_obj* i = f->dentry->inode;
  uint32_t s = TSK_win_dsbl_int();
  bool bad = i->writecount >= 0;
  if (!bad) ++i->writecount;
  if (s) TSK_win_enbl_int();
  if (bad) UTL_rpt_err(SRC, __LINE__, 0, "write denial given back that was not taken");
}
