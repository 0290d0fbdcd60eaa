// Entries of the I/O process and data-service client libraries that the display manager calls.
#pragma once
#include <cstdint>

extern "C" {
// Copies a whole packet of I/O process C's store when it is valid; false otherwise.
// A configuration-manager request (code 0x8013) with action 4 and the data, to I/O process B.
// True when feature item 61 (charts) is set and the system mode is 1, 2, 4 or 8.
bool sys_usr_ftr61_in_mode(void);
// True when a diagnostics archive or page is on a data card and the mode is configuration or no
// engine runs.
bool diag_intf_is_allowed(void);
}
