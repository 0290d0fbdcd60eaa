// The radio field (type 0x3e): the frequency box of one COM or NAV radio in a frequency bar,
// drawn from raster field types: name, active and standby frequencies with the swap arrow, the
// status word, and the volume for two seconds after a change.
#pragma once
#include <cstdint>

#include "cdp_fld_utl.h"

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_radio_desc {
  uint32_t type;
  int16_t w, h;
  uint32_t freq_code;  // field code of the frequencies
  uint32_t txt_code;   // field code of the texts
  uint32_t kind;       // low 6 bits 0x24 COM, else NAV; low 16 bits the frequencies' kind word
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_radio_desc) == 20);

// What the field keeps from its create message on.
struct cdp_fld_radio_work {
  uint8_t ftr[5];       // feature items 84, 87, 64, 1 and 2
  uint8_t vol_changed;  // the volume goes to the radio on the next draw
  uint8_t reg_pending;  // and to the registry
  uint8_t vol;          // 0..31
  uint8_t vol_radio;    // radio code of the last volume change
  uint32_t vol_until;   // the volume shows until this time (ms); 0 not shown
  int16_t id_x;         // alternate layout of a NAV radio: where its bar's station identifier stands
  int16_t id_end;       // and the last column its room has
};

// The field's state, written by its page except where said.
struct cdp_fld_radio_state {
  uint32_t active, standby;  // kHz
  uint8_t marker;            // written by the field: a selected NAV radio
  uint8_t radio_no;          // 1 the first radio, 0 the second
  uint8_t crsr;              // the field has the cursor
  uint8_t valid;             // exactly 1: the radio is valid
  uint32_t swap_ms;          // written by the field: time of the last swap
  cdp_fld_radio_work* work;  // written by the field on create
};

enum : uint32_t {
  CDP_FLD_RADIO = 0x3e,
  CDP_FLD_RADIO_SIZE = 20,
  CDP_RADIO_VOL_STEPS = 32,
  CDP_RADIO_VOL_SHOW_MS = 2000,
  CDP_RADIO_BMP_SWAP_CRSR = 53,
  CDP_RADIO_BMP_SWAP = 54,
  // Text ids of the field.
  CDP_RADIO_TXT_TX = 4196,
  CDP_RADIO_TXT_SQ = 3852,
  CDP_RADIO_TXT_RX = 3632,
  CDP_RADIO_TXT_ID = 2279,
  CDP_RADIO_TXT_NONE = 2973,
};

extern "C" {
// Radio value of each volume step 0..31.
extern const uint8_t cdp_radio_vol_tbl[CDP_RADIO_VOL_STEPS];

uint32_t cdp_fld_radio_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The radio code (COM1 0, COM2 1, NAV1 2, NAV2 3) of the field.
uint32_t cdp_fld_radio_code(const cdp_fld_radio_desc* d, const cdp_fld_radio_state* s);
// The status word's text id: "TX", "SQ", "RX" for COM (in that order, "SQ" and "RX" by their
// feature items), "ID" for NAV, else the empty text.
uint16_t cdp_fld_radio_status_txt(const cdp_fld_radio_desc* d, const cdp_fld_radio_state* s);
// The swap arrow's bitmap.
uint16_t cdp_fld_radio_arrow_bmp(const cdp_fld_radio_state* s, uint16_t status_txt);
// True while the volume shows.
bool cdp_fld_radio_vol_shows(const cdp_fld_radio_desc* d, const cdp_fld_radio_state* s);
}
