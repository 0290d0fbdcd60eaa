// A task library of the tests (process 2, task 9) carrying the diagnostics task's archive and
// start-page calls; it exports its process header and their table.
#include "diag_tst_lib.h"

#include <cstdio>

#include "diag_xhtml.h"
#include "diagapp.h"
#include "tsk_usr.h"

static int32_t load_from_arch(fil_zip_arch* arch, char* msg, uint32_t size) {
  dom_prj_set_arch(arch);
  dom_doc* top = xhtml_load("/html/index.htm");
  dom_prj_set_arch(nullptr);
  if (!top) return -1;
  snprintf(msg, size, "%s", top->msgs[0] ? top->msgs[0] : "");
  int32_t n = 0;
  for (dom_doc* c = top->children; c && n < 8; c = c->next == top->children ? nullptr : c->next) ++n;
  xhtml_unload(top);
  return n;
}

static const int32_t TASK_IDS[] = {9};
extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_diag_tst_hdr;
const tsk_hdr_type tsk_diag_tst_hdr = {TSK_HDR_MAGIC, 2, 1, 9, TASK_IDS, nullptr, "1.0", "pn", "diag_tst"};
extern const tsk_hdr_type* const tsk_app_hdr_ptr;
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_diag_tst_hdr;
TSK_EXPORT extern const diag_tst_fns diag_tst_lib_fns;
const diag_tst_fns diag_tst_lib_fns = {diag_arch_open, fil_zip_close, diag_start_path, load_from_arch};
}
