// The airframe table of the turbine engine strip: the eight airframes of this build and the page
// of each.
#include "engdisp_t.h"
#include "engdisp_t_pages.h"

extern "C" const cdp_eis_afrm_row cdp_eis_afrm_tbl[] = {
    {EIS_T_CESSNA_MUSTANG, cdp_pg_eis_cessna_mustang_hndlr},
    {EIS_T_QUEST_KODIAK_100, cdp_pg_eis_quest_kodiak100_hndlr},
    {EIS_T_RAYTHEON_C90, cdp_pg_eis_raytheon_c90_hndlr},
    {EIS_T_SOCATA_TBM850, cdp_pg_eis_socata_tbm850_hndlr},
    {EIS_T_EMBRAER_VLJ, cdp_pg_eis_embraer_vlj_hndlr},
    {EIS_T_PIPER_PA46_500TP, cdp_pg_eis_piper_pa46_hndlr},
    {EIS_T_PIPER_PA46_350PF, cdp_pg_eis_piper_pa46_hndlr},
    {EIS_T_CESSNA_208, cdp_pg_eis_cessna_208},
};
extern "C" const uint8_t cdp_eis_afrm_row_cnt = sizeof cdp_eis_afrm_tbl / sizeof cdp_eis_afrm_tbl[0];
static_assert(sizeof cdp_eis_afrm_tbl / sizeof cdp_eis_afrm_tbl[0] == EIS_T_ARFRMS);
