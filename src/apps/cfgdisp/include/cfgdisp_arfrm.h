// The AIRFRAME CONFIGURATION page and its six airframe variants, chosen by the airframe id.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t { CFG_ARFRM_SLOTS = 39 };

extern "C" {
void cdp_pg_cnfg_arfrm(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_a(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_b(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_d(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_e(cdp_ctx* ctx);
void cdp_pg_cnfg_arfrm_f(cdp_ctx* ctx);
// Fills the 39 airframe slots (at the start report).
void cdp_cnfg_arfrm_tbl_fill(void);
// The variant of an airframe id (ids above 38 take slot 38).
cdp_page_hndlr cdp_cnfg_arfrm_variant(uint32_t airframe);
// The title page of a page-table row.
void cfg_title_page(cdp_ctx* ctx, uint32_t row);
}

// ---- the common airframe sub-page ----
enum : uint32_t {
  CFG_ARFRM_GAUGES = 20,
  CFG_ARFRM_BANDS = 10,
  CFG_ARFRM_BUGS = 30,
  CFG_ARFRM_GAUGE_REC = 120,
  CFG_ARFRM_TAG_GAUGE0 = 6170,
  CFG_ARFRM_TAG_BUG0 = 6320,
  CFG_ARFRM_ENG_TASK = 5,
  CFG_ARFRM_EV_TEST_ON = 0x802F,
  CFG_ARFRM_EV_TEST_OFF = 0x8030,
  CFG_ARFRM_EV_RELOAD = 0x8076,
  CFG_ARFRM_VS_UNKNOWN = 3,
};
constexpr float CFG_ARFRM_NO_VALUE = 9.9e24f;

#pragma pack(push, 1)
// One gauge record of the airframe configuration (ARFRM.GAUGE0 .. 19).
struct cfg_arfrm_gauge {
  uint8_t band_cnt;
  uint8_t rsvd[3];
  float min, max;
  float value[CFG_ARFRM_BANDS];
  uint32_t color[CFG_ARFRM_BANDS];
  uint8_t behavior[CFG_ARFRM_BANDS];
  char title[16];
  uint8_t rsvd2[2];
};
#pragma pack(pop)
static_assert(sizeof(cfg_arfrm_gauge) == CFG_ARFRM_GAUGE_REC);

// A row of the gauge value and speed-bug lists: its label and its value.
struct cfg_arfrm_row {
  char label[24];
  float* value;
};

// The listed speed bugs (bit 0 of page_flags), in index order, with their edited speeds.
struct cfg_arfrm_bugs {
  uint8_t n;
  uint16_t row;                 // the row under the cursor
  uint8_t idx[CFG_ARFRM_BUGS];
  float spd[CFG_ARFRM_BUGS];
  char name[CFG_ARFRM_BUGS][13];
};

// The page data of the common sub-page.
struct cfg_arfrm_gnrc_data {
  char name[41];
  uint8_t eng_type, vs_rng, fuel_type;
  float num_eng, num_cyl, ovspd, tach_min, alt_rng, as_rng, fuel[3], nav_vert;
  uint8_t n_gauges;
  char titles[CFG_ARFRM_GAUGES][17];
  const char* title_ptrs[CFG_ARFRM_GAUGES];
  uint16_t gauge;               // the chosen gauge
  cfg_arfrm_gauge rec;          // the page's copy of the chosen gauge's record
  uint16_t val_row;             // the value row under the cursor
  cfg_arfrm_bugs bugs;
  uint16_t vs_item;
  alignas(8) uint8_t fields[16 * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_arfrm_gnrc_hndlr(cdp_ctx* ctx);
// Row index of the chosen gauge's value list (count = band_cnt + 2): "Min", "Value %d", "Max".
// False, with the label "x" and no value, for a row outside the list.
bool cdp_pg_cnfg_arfrm_gnrc_val_row(cfg_arfrm_gauge* rec, int32_t index, cfg_arfrm_row* out);
// Row index of the speed-bug list: the listed bug's name and edited speed.
bool cdp_pg_cnfg_arfrm_bug_row(cfg_arfrm_bugs* b, int32_t index, cfg_arfrm_row* out);

// ---- what every airframe sub-page shares ----
// An item of the airframe configuration cache at least want bytes wide; null when not loaded.
const uint8_t* cfg_arfrm_cached(uint32_t tag, uint32_t want);
uint8_t cfg_arfrm_cached_byte(uint32_t tag, uint8_t dflt);
float cfg_arfrm_cached_f32(uint32_t tag);
// Writes a tag and its backup; a failure is reported. The caller reloads the cache.
void cfg_arfrm_write(uint32_t tag, const void* data, uint32_t size);
// An 8-byte event to the engine display task, at the front of its queue.
void cfg_arfrm_to_engine(uint16_t op);
// The listed speed bugs, each name cut to name_max characters.
void cfg_arfrm_read_bugs(cfg_arfrm_bugs* b, uint32_t name_max);
// Writes the cursor row's bug with its edited speed; a bug that cannot be read is not written.
void cfg_arfrm_write_bug(const cfg_arfrm_bugs* b);
// The open's shared steps: the "UPDT EIS" softkey and the backlight, system variable 49 set and
// the engine strip's test picture asked for.
void cfg_arfrm_open_strip(cdp_ctx* ctx);
// "UPDT EIS": the engine display reloads the airframe configuration and shows its test picture.
void cfg_arfrm_skey(cdp_ctx* ctx);
// The close: variable 49 cleared, the backlight off, the test picture ended.
void cfg_arfrm_close(cdp_ctx* ctx);
}
