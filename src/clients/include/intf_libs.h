// Start-up steps of the client libraries that every task showing aviation data runs once: the
// libraries' view of the aviation database, and the choice of the I/O readers' state packet.
#pragma once

extern "C" {
// Reads the aviation database's header check, table directory and size table from region 6
// (which the caller has waited for with adb_init_hdr_cache) and makes the map client map its
// region anew on first use.
void intf_libs_init(void);
// Chooses which of the two state packets (552 or 557) the I/O readers of this process use, from
// the units present and configured.
void iop_src_sel_init(void);
}
