// The inset map application of a primary flight display: one page with one map field, whose
// settings live in a per-side registry record, are sent to the map task as map controls, and
// follow every change of the map-setting tags that the kernel reports to the task.
#pragma once
#include <cstdint>

#include "cdp_fld_map.h"
#include "cdp_main.h"

enum : uint32_t {
  INST_PROC = 14,
  INST_TASK = 6,
  INST_TICK_MS = 250,
  INST_POOL = 204804,
  INST_WND_W = 306,
  INST_WND_H = 222,
  INST_REC_SIZE = 41,
  INST_TAG_REC = 3168,
  INST_TAG_REC_PFD2 = 3169,
  INST_VIEW_ALL = 254,
};

// Bytes of the settings record.
enum : uint32_t {
  INST_REC_REDRAW = 7,
  INST_REC_CH45 = 11,
  INST_REC_RANGE = 12,
  INST_REC_PROP19 = 13,
  INST_REC_MODE = 24,
};

enum : uint16_t {
  INST_OP_RANGE = 0x803C,
  INST_OP_SEND = 0x803D,
  INST_OP_MODE = 0x803E,
};

// The page's data: the map field and what the page keeps beside it.
struct inst_page_data {
  cdp_fld_map_desc desc;
  uint32_t pos;
  cdp_fld_map_state st;
  uint8_t range;       // the page's range byte
  uint8_t view_kind;   // 4 normal, 12 the second map mode
  uint8_t svc_lvl;     // the data-link weather service level last seen
  uint8_t sttg_pend;   // the record's settings wait for the page's map view to come up
};

// The value of view property 19 kept for each map mode, and the previous mode.
struct inst_mode_mem {
  uint8_t normal;
  uint8_t mode2;
  uint8_t prev;
};

extern "C" {
void cdp_inst_main(void);
void cdp_pg_inst_map(cdp_ctx* ctx);
inst_page_data* inst_page(void);
inst_mode_mem* inst_mode(void);

// The 41-byte settings record of this side (tag 3168, or 3169 on PFD2): read whole (zeros when
// it cannot be read) and written whole.
void inst_map_rec_read(uint8_t* rec);
void inst_map_rec_write(const uint8_t* rec);
// The page's per-page settings: the first kept within -4..3, the second without a check.
void inst_page_set_put(int32_t v);
int32_t inst_page_set_get(void);
int32_t inst_page_set_get2(void);
void inst_page_set_put2(int32_t v);
// The control-28 and control-29 feature id of a notified tag; -1 when the tag has none.
int32_t inst_ftr_id_28(uint32_t tag);
int32_t inst_ftr_id_29(uint32_t tag);
}
