// The APPROACH page of the multi-function display: the approaches of one airport, the chosen
// approach's transitions, its legs from the preview route and its navaid frequency, the choice of
// an approach by its WAAS channel, and the loading or loading and activating of the selection
// into a flight plan. It runs in loading mode through its own page-table row and in information
// mode as the APR view of the airport page.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_main.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_proc_list.h"

enum : uint32_t {
  CDP_APPR_FLDS = 12,
  CDP_APPR_MENU = 11,
  CDP_APPR_CHNL_NONE = 0x7FFFFFFF,
  CDP_APPR_ID_SIZE = 6,
  CDP_APPR_TEXT_SIZE = 24,
  CDP_APPR_ENTRY_TEXT = 12,
  CDP_APPR_PRVW_RTE = 100,
  CDP_PROC_FPL_MSG_SIZE = 12,
  CDP_PROC_PRVW_SIZE = 24,
};
enum : uint16_t {
  CDP_OP_PROC_FPL = 0x8059,
  CDP_OP_LIST_HILITE = 0x8045,
  CDP_OP_SEL_NTFY = 0x8039,
};
enum : uint8_t {
  CDP_APPR_FLD_IDENT = 0,
  CDP_APPR_FLD_CHNL = 3,
  CDP_APPR_FLD_APPRS = 4,
  CDP_APPR_FLD_TRANS = 5,
  CDP_APPR_FLD_VHF = 6,
  CDP_APPR_FLD_NDB = 7,
  CDP_APPR_FLD_LEGS_INFO = 8,
  CDP_APPR_FLD_LEGS_LOAD = 9,
  CDP_APPR_FLD_LOAD = 10,
  CDP_APPR_FLD_ACTV = 11,
  CDP_APPR_NO_RVSL = 0x80,      // the transition flag: fly no course reversal
  CDP_APPR_ANS_ACTV = 0,        // answer ids of the page's questions
  CDP_APPR_ANS_LOAD = 1,
  CDP_APPR_ANS_RVSL = 2,
};

#pragma pack(push, 1)
// The target-plan message: the flight plan that LOAD and ACTIVATE write (0 active).
struct cdp_proc_fpl_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint8_t target;
  uint8_t pad[3];
};
// The preview record that the preview map field draws.
struct cdp_proc_prvw {
  uint8_t kind;          // 0 approach, 1 arrival, 2 departure
  uint8_t pad0[3];
  uint32_t apt;
  uint8_t trans_pos;
  uint8_t pad1[3];
  uint8_t proc;
  uint8_t part[4];
  uint8_t pad2[3];
  uint32_t rnwy;
};
#pragma pack(pop)
static_assert(sizeof(cdp_proc_fpl_msg) == CDP_PROC_FPL_MSG_SIZE && offsetof(cdp_proc_fpl_msg, target) == 8);
static_assert(sizeof(cdp_proc_prvw) == CDP_PROC_PRVW_SIZE && offsetof(cdp_proc_prvw, proc) == 12 &&
              offsetof(cdp_proc_prvw, rnwy) == 20);

// The approach selection of a page.
struct cdp_appr_sel {
  uint32_t apt;          // 0x3FFFF none
  int16_t appr;
  int16_t trans;         // position in the transition list; 0 VECTORS
  uint8_t flag;          // 0x80 fly no course reversal
  int32_t chnl;          // 0x7FFFFFFF none
  char appr_id[CDP_APPR_ID_SIZE];   // "_____" none
};

// What the page holds and shows, for its callers and tests.
struct cdp_appr_view {
  cdp_appr_sel sel;
  uint8_t loading, stacked, small, charts;
  uint8_t handed;        // a procedure hand-over was taken (loading mode draws nothing before)
  uint8_t target;        // the flight plan that LOAD and ACTIVATE write
  uint8_t given_appr, given_trans;   // of the last hand-over, 255 none
  uint8_t no_lvl;        // the approach has no usable service level
  uint8_t dup_pend;      // DUPLICATE WAAS CHANNEL was opened by this page
  uint16_t appr_cnt, trans_cnt, leg_cnt;
  uint8_t freq_kind;     // of adb_appr_get_nav_freq
  uint32_t freq;         // kHz
  float ndb;             // kHz
  uint32_t ref;          // the approach's reference navaid
  uint32_t load_attr, actv_attr;
  const char* const* apprs;            // the approach list's texts
  const char* const* trans;            // the transition list's texts
  const cdp_appr_trans_item* items;    // the transition items (item 0 VECTORS)
  cdp_proc_prvw prvw;
  const cdp_fpl_rows* legs;
  const uint8_t* menu_flags;
};

extern "C" {
// The page-table handler (loading mode) and the page body that the airport page's APR view
// calls (information mode).
void cdp_pg_appr(cdp_ctx* ctx);
void cdp_pg_appr_main(cdp_ctx* ctx);
void cdp_pg_appr_open(cdp_ctx* ctx, uint8_t loading);

// ---- the lists ----
// The approach list of the page's airport (then the WAAS channel of the selected approach).
void cdp_pg_appr_fill_apprs(cdp_ctx* ctx);
// The transition items and texts of the selected approach, sorted, VECTORS first.
void cdp_pg_appr_fill_trans(cdp_ctx* ctx);
// The path check of a transition from offset legs into segment seg of approach appr of the
// airport to the segment's end, and the fix leg's check into *fix_chk; 0 for no such leg.
uint16_t cdp_pg_appr_trans_crc(uint32_t apt, uint32_t appr, uint32_t seg, uint32_t ofst, uint16_t* fix_chk);
// Whether a transition's course reversal at fix may be flown: the fix is neither the final
// approach fix nor the missed approach point of the final segment, and the next fix lies
// within 100 degrees of the reversal course and at least 1851.989 m away.
bool cdp_pg_appr_crs_rvsl(uint32_t final_seg, uint32_t appr, uint32_t apt, uint32_t fix, float rvsl_crs);
// The order of transition items with the designated fixes as the tie-break.
int32_t cdp_pg_appr_trans_order(const void* a, const void* b);

// ---- selection and loading ----
void cdp_pg_appr_prvw(cdp_ctx* ctx);
void cdp_pg_appr_load(cdp_ctx* ctx, uint8_t activate);
void cdp_pg_appr_rply(const cdp_msg* msg, cdp_ctx* ctx);
void cdp_pg_appr_btn_avail(cdp_ctx* ctx);
void cdp_pg_appr_chnl(cdp_ctx* ctx);

// The page's view; false when the page is no approach page.
bool cdp_pg_appr_view_of(const cdp_page_inst* p, cdp_appr_view* out);

// The remembered approach, arrival and departure change flags.
extern uint8_t appr_chgd, star_chgd, dp_chgd;
}
