// The system files that the page's runs move aside for a while (the RAM registry and the
// registry's system configuration file): each run moves its file to "<path>.bak" only when no
// ".bak" is there, and puts it back after its pause; at the page's opening every ".bak" that an
// interrupted run left goes back first.
#include "iop_test.h"
#include "tst_file_swap.h"
#include "tsk_usr.h"

namespace {

const char* const MOVED[] = {IOP_TEST_REG_RAM, IOP_TEST_REG_SYS};

}  // namespace

bool iop_test_file_away_for(const char* path, uint32_t ms) {
  const bool moved = tst_swap_move_aside(path);
  (void)tsk_usr_suspend(ms);
  if (moved) (void)tst_swap_restore(path);
  return moved;
}

void iop_test_files_put_back() {
  for (const char* f : MOVED) (void)tst_swap_restore(f);
}
