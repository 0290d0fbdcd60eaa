// The diagnostics page's key handling over its laid-out select lists.
#pragma once
#include "cdp_main.h"

extern "C" {
// One key message (0x803F) of the page; true when a redraw is due.
bool diag_key(cdp_ctx* ctx, const cdp_msg* msg);
// Forgets the remembered list (a start of the task).
void diag_key_reset(void);
}
