// The traffic overlay: the traffic system's targets with their symbols, altitude tags and
// flight identifications on map views and on the traffic page, the state banners, the page's
// status boxes, the target under the map pointer and the page's range limits.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_utl.h"

struct mpm_ptr_item;

enum : uint32_t {
  MPM_TCAS_TRGTS = 30,
  MPM_TCAS_TRGT_SIZE = 40,
  MPM_TCAS_TRGTS_AT = 28,
  MPM_TCAS_LBL_MAX = 71,
  MPM_TCAS_BNR_MAX = 8,
};

// A target or banner the last pass drew, in drawing order (for the tests and the pointer).
struct mpm_tcas_drawn {
  uint8_t idx;
  uint16_t sym;
  int16_t x, y;    // composition pixels
  char tag[8];     // the relative-altitude tag
  uint8_t tag_below;
};

extern "C" {
void mpm_tcas_init(mpm_view* v);
bool mpm_tcas_is_avail(void);
uint8_t mpm_tcas_state_code(bool page_boxes);
bool mpm_tcas_chk_mode_chg(void);
bool mpm_tcas_lmt_rng(mpm_view* v);
// The range index that shows the first traffic advisory with a bearing (channel 61).
void mpm_tcas_auto_rng(mpm_view* v);
void mpm_tcas_updt_gnd_gate(void);
// Whether the targets of the last drawing pass were placed geographically (by the heading).
bool mpm_tcas_is_geo(void);
// The heading offset added to every target bearing, from the heading h (binary angle) the
// bearings are relative to: h less the heading-reference correction, h itself in source mode 2.
void mpm_tcas_updt_hdg_ofst(uint32_t h);
int16_t mpm_tcas_hdg_ofst(void);
bool mpm_tcas_gnd_gate(void);
bool mpm_tcas_trgt_posn(const uint8_t* blk, uint32_t idx, mpm_posn* out);
uint32_t mpm_tcas_addr_to_nnum(uint32_t addr, char* out);
// The relative-altitude tag of the 25-ft value: its text and whether it goes below the symbol.
void mpm_tcas_alt_tag(int16_t v, char out[8], uint8_t* below);
void mpm_tcas_bld_lbl(const uint8_t* trgt, char* text, uint8_t long_form, uint32_t size);
bool mpm_tcas_find_trgt_at(mpm_view* v, const mpm_scrn* ptr, uint8_t* sel, mpm_ptr_item* out);
// What the last target pass drew, and the banner texts of the last banner pass (bottom up).
uint32_t mpm_tcas_last_drawn(const mpm_tcas_drawn** out);
uint32_t mpm_tcas_last_bnrs(const char* const** out);
const char* mpm_tcas_last_ctr_text(void);
// The traffic page's status boxes: the state box's and the altitude box's text ids (2973 none).
void mpm_tcas_box_txts(uint16_t* state_txt, uint16_t* alt_txt);
}
