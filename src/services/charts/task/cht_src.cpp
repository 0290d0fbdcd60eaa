// The two chart sources as the selection finds them: the raster source and the vector source.
#include "cht_jepp.h"
#include "cht_jepp_db.h"
#include "cht_task.h"
#include "cht_tpc.h"

namespace {
// Binds the two chart sources to their operation tables: the vector table is built here, the
// raster one comes from its own module. Entries are set by name over a zeroed table, and bkgd
// stays null, which the background task tests before it calls.
cht_ops vector_ops() {
  cht_ops o{};
  o.draw = cht_jepp_draw;
  o.chrt_list = cht_jepp_chrt_list;
  o.db_info = cht_jepp_db_info;
  o.cycle = cht_jepp_cycle;
  o.chrt_file = cht_jepp_chrt_file;
  o.db_sts = cht_jepp_db_sts;
  o.notams = cht_jepp_notams;
  o.procs = cht_jepp_procs;
  o.proc_exists = cht_jepp_proc_exists;
  o.open_db = cht_jepp_db_open;
  o.open_chart = cht_jepp_open_chrt;
  o.close = cht_jepp_close;
  o.db_files_ok = cht_jepp_files_ok;
  o.is_georef = cht_jepp_is_georef;
  o.extent = cht_jepp_extent;
  o.has_box104 = cht_jepp_has_plan;
  o.is_image = cht_jepp_is_image;
  o.posn_to_pt = cht_jepp_posn_to_pt;
  o.pt_to_posn = cht_jepp_pt_to_posn;
  return o;
}
const cht_ops VEC_OPS = vector_ops();
}  // namespace

extern "C" {
const cht_ops* cht_vec_get_ops(void) { return &VEC_OPS; }
void cht_vec_reset(void) { cht_jepp_select(); }
const cht_ops* cht_rst_get_ops(void) { return cht_tpc_ops(); }
// A failed start is passed on unchanged, such as -26 when there is no picture buffer.
int32_t cht_rst_init(void) { return cht_tpc_select(); }
}
