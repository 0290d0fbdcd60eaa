// The ECS synoptic page of airframe 31: cockpit and cabin temperatures, the bleed-air path with
// its flow-control and pressure-regulating shutoff valves, the ram-air inlet and valve, the fans
// and the outflow-valve position, drawn from a drawing-record list beside the SYNOPTIC MAP popup,
// with eight boxed readouts of temperatures and bleed pressures.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SYN_ECS_CONDS = 45,
  CDP_SYN_ECS_SYMBOLS = 18,
  CDP_SYN_ECS_BOXES = 8,
  CDP_SYN_ECS_TEX_DUCT = 38,
};

// Packets of I/O process C and inputs the page reads.
enum : uint16_t {
  CDP_SYN_ECS_PKT_OFV = 743,
  CDP_SYN_ECS_PKT_L_PRSOV = 853,
  CDP_SYN_ECS_PKT_R_PRSOV = 896,
  CDP_SYN_ECS_PKT_L_FCV = 956,
  CDP_SYN_ECS_PKT_L_BLEED = 957,
  CDP_SYN_ECS_PKT_R_FCV = 961,
  CDP_SYN_ECS_PKT_R_BLEED = 962,
  CDP_SYN_ECS_DSCRT_RAM = 331,
};

extern "C" {
// The page's condition callback: row 6 whether packet 743 can be read, row 41 whether the
// aircraft is in the air, 0 for any other row.
uint8_t cdp_pg_syn_ecs_cond_cb(cdp_ctx* ctx, uint16_t row);
// The condition results of the open page (null when none is open).
const uint8_t* cdp_pg_syn_ecs_results(const cdp_page_inst* page);
// A readout box's two values (Celsius, raw) and its first slot's x.
void cdp_pg_syn_ecs_box_vals(const cdp_page_inst* page, uint32_t box, float* celsius, float* raw, float* slot_x);
void cdp_pg_syn_ecs_hndlr(cdp_ctx* ctx);
}
