// The airframe table of the piston engine strip: the page of each airframe id that has one, the
// engine page families of the multi-function display for the airframes without a page of their
// own. Airframes whose pages this build does not carry yet show the fallback page.
#include "cdp_pg_engn_col_page.h"
#include "cdp_pg_engn_da40_page.h"
#include "cdp_pg_engn_exp_page.h"
#include "cdp_pg_engn_mny_page.h"
#include "cdp_pg_engn_pa32_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"

extern "C" const cdp_eis_afrm_row cdp_eis_afrm_tbl[] = {
    {0x00, cdp_pg_eis_c182t_hndlr},
    {0x01, cdp_pg_engn_afrm1_hndlr},
    {0x02, cdp_pg_eis_t182t_hndlr},
    {0x04, cdp_pg_eis_da42_hndlr},
    {0x06, cdp_pg_eis_c206h_hndlr},
    {0x07, cdp_pg_eis_t206h_hndlr},
    {0x08, cdp_pg_engn_afrm8_hndlr},
    {0x09, cdp_pg_engn_afrm8_hndlr},
    {0x0A, cdp_pg_engn_afrm8_hndlr},
    {0x0B, cdp_pg_engn_afrm8_hndlr},
    {0x0C, cdp_pg_eis_da40d_hndlr},
    {0x0D, cdp_pg_eis_c172_hndlr},
    {0x0E, cdp_pg_eis_c172_hndlr},
    {0x0F, cdp_pg_engn_afrm15_hndlr},
    {0x10, cdp_pg_engn_afrm15_hndlr},
    {0x19, cdp_pg_engn_afrm15_hndlr},
    {0x11, cdp_pg_eis_da42l_hndlr},
    {0x12, cdp_pg_eis_a36_hndlr},
    {0x13, cdp_pg_eis_b58_hndlr},
    {0x14, cdp_pg_engn_afrm1_hndlr},
    {0x15, cdp_pg_eis_tiger_ag5b_hndlr},
    {0x17, cdp_pg_engn_afrm23_hndlr},
    {0x18, cdp_pg_engn_afrm23_hndlr},
    {0x1E, cdp_pg_eis_afrm1e_hndlr},
    {0x1B, cdp_pg_engn_afrm27_hndlr},
    {0x25, cdp_eis_afrm3_evnt},
    {0x03, cdp_eis_afrm3_evnt},
    {0x23, cdp_eis_afrm3_evnt},
    {0x24, cdp_eis_afrm3_evnt},
};
extern "C" const uint8_t cdp_eis_afrm_row_cnt = sizeof cdp_eis_afrm_tbl / sizeof cdp_eis_afrm_tbl[0];
static_assert(sizeof cdp_eis_afrm_tbl / sizeof cdp_eis_afrm_tbl[0] == 29);
