// The engine pages of the turbine build.
#pragma once
#include "cdp_main.h"
#include "engdisp_t.h"

extern "C" {
// The Cessna 208 strip (airframe 0x22).
void cdp_pg_eis_cessna_208(cdp_ctx* ctx);
// The PA-46 page of the turboprop and the piston airframe (0x20 and 0x21).
void cdp_pg_eis_piper_pa46_hndlr(cdp_ctx* ctx);
// The Cessna Mustang page (airframe 0x16).
void cdp_pg_eis_cessna_mustang_hndlr(cdp_ctx* ctx);
// The Embraer jet page (airframe 0x1F).
void cdp_pg_eis_embraer_vlj_hndlr(cdp_ctx* ctx);
// The Kodiak 100 page (airframe 0x1A).
void cdp_pg_eis_quest_kodiak100_hndlr(cdp_ctx* ctx);
// The King Air C90 page (airframe 0x1C).
void cdp_pg_eis_raytheon_c90_hndlr(cdp_ctx* ctx);
// The TBM 850 page (airframe 0x1D).
void cdp_pg_eis_socata_tbm850_hndlr(cdp_ctx* ctx);
}
