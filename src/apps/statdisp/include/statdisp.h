// The status box application: the one STATUS page along the top of a display, the data bar of
// four navigation values and the system status text on a multi-function display, or the active
// leg, two navigation values and the autopilot annunciation row on a primary display.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "nav_intf.h"

enum : uint32_t {
  STS_PROC = 7,
  STS_TASK = 12,
  STS_TICK_MS = 250,
  STS_H = 56,
  STS_W = 496,
  STS_W_WIDE = 745,
  STS_H_WIDE = 28,
  STS_PITCH = 512,
  STS_PITCH_WIDE = 768,
  STS_KINDS = 16,
  STS_VAL_CACHE_MS = 1001,
  STS_AFCS_ALERT_MS = 5000,
  STS_FLASH_MS = 700,
  STS_MSG_QUIET_MS = 5000,
  STS_MSG_END_MS = 35000,
  STS_MSG_BACK_MS = 40000,
  STS_BIT_SLOTS = 9,
  STS_ANNUNC_SIZE = 36,
  STS_TXT_MAX = 16,
  STS_FLD_NAV_STS_TXT = 0x44,   // field type of the navigation status text fields
};

// The vertical advisory states of the navigation status text field.
enum : uint8_t { STS_VERT_NONE = 0, STS_VERT_BOD = 1, STS_VERT_TOD = 2 };

// Navigation field kinds.
enum : uint8_t {
  STS_BRG = 0, STS_DIS, STS_DTK, STS_END, STS_ESA, STS_ETA, STS_ETE, STS_FOB, STS_FOD, STS_GS, STS_MSA,
  STS_TAS, STS_TKE, STS_TRK, STS_VSR, STS_XTK,
};

constexpr float STS_INVALID = 9.9e24f;
constexpr float STS_ALT_INVALID = 1e25f;

// One navigation value: the kind, its value (ETA and ETE as whole seconds) and validity.
struct sts_nav_val {
  uint8_t kind;
  uint8_t valid;
  float value;
  int32_t secs;
};

// The value cache: per kind the value and the time of its last refresh.
struct sts_val_cache {
  float value[STS_KINDS];
  int32_t secs[STS_KINDS];
  uint32_t at[STS_KINDS];
  uint8_t valid[STS_KINDS];
  uint32_t reads;   // source reads so far
};

// One annunciation item: text, colour index, the steady and visible bytes and the style.
struct sts_afcs_item {
  char text[STS_TXT_MAX];
  uint8_t color, steady, visible, shown;
  uint16_t style;
  int16_t x, y;
};

struct sts_page_data {
  uint8_t primary, link, ftr75, degraded, size2;
  int16_t w, h;
  uint8_t kinds[4];
  sts_nav_val vals[4];
  const char* labels[4];
  uint8_t slot_shown[4];
  int16_t lbl_x[4], lbl_y[4], val_x[4], val_y[4];
  NAV_state_type nav;
  char leg[32];
  uint8_t leg_shown;
  uint8_t vert_sts;   // the vertical advisory state (2 top, 1 bottom of descent, else none)
  char status[128];
  uint8_t status_shown;
  uint8_t annunc[STS_ANNUNC_SIZE];
  uint8_t annunc_valid;
  uint8_t ap_kind;
  // Kind 0.
  sts_afcs_item ap, yd, csc, cpl, lat_armed, lat_actv, vert_actv, vert_arm1, vert_arm2, vref;
  uint8_t ap_state, yd_state;
  uint32_t ap_alert_at, yd_alert_at;
  uint8_t ap_alert, yd_alert;
  // Kind 1.
  sts_afcs_item bits[STS_BIT_SLOTS];
  uint32_t last_bits, flash_at;
  uint8_t flash;
  // Kind 2.
  sts_afcs_item msg;
  uint32_t msg_start;
  uint8_t msg_bytes[2];
  uint8_t nav_src, side_sel, hdg_leg, msg_init;
  sts_val_cache cache;
};

extern "C" {
void cdp_pg_sts_hndlr(cdp_ctx* ctx);
sts_page_data* cdp_pg_sts_data(void);
void sts_one_time_init(void);
// The box's window of the width (kind 41, 56 rows): made again when the width changes.
void sts_make_window(cdp_ctx* ctx, int16_t w);
void cdp_sts_main(void);

// Whether a top- or bottom-of-descent message is active in the vertical advisory state, as the
// navigation status text builder gives it.
bool sts_tod_bod_active(uint8_t vert_state);

// The label text of a kind (above 15: "XTK").
const char* sts_kind_lbl(uint8_t kind);
// The value of the kind, from the cache while it is less than 1,001 ms old; true when valid.
bool cdp_fld_sts_nav_get(sts_val_cache* c, sts_nav_val* v, uint32_t now);
void cdp_fld_sts_nav_reset(sts_val_cache* c);
// The shown text of a value.
void sts_fmt_val(const sts_nav_val* v, char* out, uint32_t size);

// The annunciation row.
void cdp_pg_sts_afcs_init(sts_page_data* d, uint32_t now);
void cdp_pg_sts_afcs_fcs(sts_page_data* d, const uint8_t* rec, bool valid, uint32_t now);
void cdp_pg_sts_afcs_bits(sts_page_data* d, const uint8_t* rec, bool valid, uint32_t now);
void cdp_pg_sts_afcs_msg(sts_page_data* d, uint32_t now);
void cdp_pg_sts_afcs(sts_page_data* d, uint32_t now);
}
