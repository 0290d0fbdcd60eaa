// The field-type rows of the gauge types built so far, for an application's table.
#include "cdp_utl_gauge_cyl.h"
#include "cdp_utl_gauge_types.h"

// Binds each gauge type code to the handler that serves it and the size of the descriptor that
// handler reads. Five types share the common size; the cylinder and flaps types carry sizes of
// their own.
extern "C" const cdp_fld_type_row cdp_utl_gauge_type_rows[] = {
    {CDP_GAUGE_VBAR, cdp_utl_gauge_vbar_hndlr, CDP_GAUGE_DESC_SIZE},
    {CDP_GAUGE_RAIL, cdp_utl_gauge_rail_hndlr, CDP_GAUGE_DESC_SIZE},
    {CDP_GAUGE_DGTL, cdp_utl_gauge_dgtl_hndlr, CDP_GAUGE_DESC_SIZE},
    {CDP_GAUGE_LIN, cdp_utl_gauge_lin_hndlr, CDP_GAUGE_DESC_SIZE},
    {CDP_GAUGE_DIAL, cdp_utl_gauge_dial_hndlr, CDP_GAUGE_DESC_SIZE},
    {CDP_GAUGE_CYL, cdp_utl_gauge_cyl_hndlr, CDP_GAUGE_CYL_SIZE},
    {CDP_GAUGE_FLAPS, cdp_utl_gauge_flaps_hndlr, CDP_GAUGE_FLAPS_SIZE},
};
// Taken from the array itself, so a new row is counted without a second edit.
extern "C" const uint32_t cdp_utl_gauge_type_row_cnt = sizeof cdp_utl_gauge_type_rows / sizeof cdp_utl_gauge_type_rows[0];
