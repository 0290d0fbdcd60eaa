// The map drawing tables (mpm_sty_tbl.cpp), read only through the checked getters of mpm_sty.
#pragma once
#include "mpm_sty.h"

extern const mpm_clr_pair* const mpm_clr_pairs;
extern const mpm_line_sty_row* const mpm_line_sty_rows;
extern const uint32_t (*const mpm_line_dashes)[MPM_LINE_DASH_WORDS];
extern const int16_t mpm_lyt_tbl[2][MPM_LYT_N];
extern const uint8_t mpm_fnt_role_tbl[2][MPM_FNT_ROLES_N];
