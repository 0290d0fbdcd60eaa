// The client libraries' start-up: the aviation database's header, directory and size table as
// the waypoint and route services read them, the map client's region mapping forgotten, and the
// I/O readers' state packet chosen.
#include "intf_libs.h"

#include "adb_hdr.h"
#include "iohub_com_intf.h"
#include "mpm_intf.h"

extern "C" void intf_libs_init(void) {
  adb_hdr_check();
  adb_hdr_read_dir();
  adb_hdr_read_size_tbl();
  mpm_intf_rst_ptr();
}

extern "C" void iop_src_sel_init(void) { iop_hux_sts_slct_pkt(); }
