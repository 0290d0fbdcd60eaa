// The engine pages of the piston engine strip's own airframes.
#pragma once
#include "cdp_main.h"

extern "C" {
// The Cessna strips: 172R and 172S, 182T, 206H, T182T, T206H.
void cdp_pg_eis_c172_hndlr(cdp_ctx* ctx);
void cdp_pg_eis_c182t_hndlr(cdp_ctx* ctx);
void cdp_pg_eis_c206h_hndlr(cdp_ctx* ctx);
void cdp_pg_eis_t182t_hndlr(cdp_ctx* ctx);
void cdp_pg_eis_t206h_hndlr(cdp_ctx* ctx);
// The Diamond DA40D, DA42 and DA42L strips.
void cdp_pg_eis_da40d_hndlr(cdp_ctx* ctx);
void cdp_pg_eis_da42_hndlr(cdp_ctx* ctx);
void cdp_pg_eis_da42l_hndlr(cdp_ctx* ctx);
// The Raytheon A36 and B58 strips.
void cdp_pg_eis_a36_hndlr(cdp_ctx* ctx);
void cdp_pg_eis_b58_hndlr(cdp_ctx* ctx);
// The Tiger AG-5B strip.
void cdp_pg_eis_tiger_ag5b_hndlr(cdp_ctx* ctx);
// The information page of an aircraft without engine indication here (airframe id 0x1E).
void cdp_pg_eis_afrm1e_hndlr(cdp_ctx* ctx);
}
