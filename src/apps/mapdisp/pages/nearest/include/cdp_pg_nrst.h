// The nearest group of the multi-function display: the NEAREST AIRPORTS page (the airports
// nearest to the aircraft with the runways, frequencies and approaches of the one under the
// cursor, on a map window beside the list), the nearest intersection, NDB, VOR and user waypoint
// pages, and the list read that its pages share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "adb_wpt.h"
#include "adb_apt.h"
#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cdp_pg_appr.h"   // the procedure pages' target flight plan message (0x8059)

enum : uint32_t {
  CDP_NRST_APT_MAX = 25,
  CDP_NRST_APT_FLDS = 7,
  CDP_NRST_APT_MENU = 6,
  CDP_NRST_APT_WND_ROWS = 5,   // the airport list scrolls in a window of 5 rows in every build
};

enum : uint8_t {
  CDP_NRST_FLD_APT = 0,
  CDP_NRST_FLD_RNWY = 1,
  CDP_NRST_FLD_FREQ = 2,
  CDP_NRST_FLD_FREQ_NONE = 3,
  CDP_NRST_FLD_APPR = 4,
  CDP_NRST_FLD_APPR_NONE = 5,
  CDP_NRST_FLD_EMPTY = 6,
  CDP_NRST_SKEY_APT = 50,      // softkey rows 50..55: APT, RNWY, FREQ, APR, LD APR, SHW CHRT
  CDP_NRST_SKEY_LD_APR = 54,
  CDP_NRST_SKEY_CHRT = 55,
};

enum : uint16_t {
  CDP_OP_APPR_CHRT = 0x8072,   // the approach-chart hand-over to the airport page
};

#pragma pack(push, 1)
// The approach-chart hand-over (20 bytes): the airport at 8, the approach index at 16.
struct cdp_appr_chrt_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint32_t apt;
  uint32_t zero2;
  uint8_t appr;
  uint8_t pad[3];
};
#pragma pack(pop)
static_assert(sizeof(cdp_appr_chrt_msg) == 20 && offsetof(cdp_appr_chrt_msg, appr) == 16);

// A nearest list as the pages hold it: ids (0x3FFFF beyond the count) with distances (m) and
// courses (rad) from the proximity service's reference position.
struct cdp_nrst_list {
  uint8_t count;
  uint32_t id[CDP_NRST_APT_MAX];
  float dist[CDP_NRST_APT_MAX];
  float crs[CDP_NRST_APT_MAX];
};

// What the NEAREST AIRPORTS page holds of the list and the selected airport.
struct cdp_nrst_apt_view {
  cdp_nrst_list list;
  uint32_t sel;                // the airport whose details are shown, 0x3FFFF none
  uint8_t extra;               // the selected airport is shown as an extra last row
  uint8_t freq_pend;           // FREQUENCY INFORMATION is asked for the current frequency row
  uint8_t charts;              // the chart option at open
  uint8_t comm_cnt;            // communication frequencies, then the landing aids
  int16_t freq_total;
  uint16_t appr_cnt;
  int16_t rnwy_idx, rnwy_cnt;
  char rnwy_txt[9];
  char surf[17];
  float rnwy_len, rnwy_wid;
  float extra_dist, extra_crs; // course and distance of the extra row from the present position
  adb_apt_info apt;
  cdp_fld_list_state apt_list, freq_list, appr_list;
  uint8_t menu_flags[CDP_NRST_APT_MENU];   // 3 shown and selectable, 2 greyed, 0 not shown
};

// What a nearest waypoint page (intersections, NDBs, VORs, user waypoints) holds.
struct cdp_nrst_wpt_view {
  uint8_t kind;                // the proximity service's class: 1 INT, 2 NDB, 3 VOR, 4 user
  uint8_t wnd_rows;            // rows of the list's window (11, 16 or 17 by build)
  uint8_t extra;
  cdp_nrst_list list;
  uint32_t sel;
  float extra_dist, extra_crs;
  cdp_fld_list_state list_st;
  uint8_t menu_flags[2];       // VOR page: "Select VOR Window", "Select Frequency Window"
  // Details of the selected waypoint.
  uint32_t ref_id, ref2_id;    // reference VOR (INT) or reference waypoints (user)
  float ref_crs, ref2_crs, ref_dst;
  uint32_t ref_freq;           // the reference VOR's frequency (kHz), 0xFFFF none
  uint32_t freq;               // the VOR's frequency (kHz)
  float ndb_freq;              // kHz, 9.9e24 none
  float decl;
  char cmnt[26];               // user waypoint: the comment or the automatic one
};

enum : uint32_t {
  CDP_NRST_SUA_ALRTS = 20,     // alerts the proximity service gives at most
  CDP_NRST_SUA_TXT = 30,       // characters of an airspace's row text
  CDP_NRST_SITES = 5,          // ARTCC and FSS sites a frequencies page holds
};

// What the NEAREST AIRSPACES page holds: the alert rows (at least 3; ids 0x3FFFF in empty
// rows), the selected airspace and its details.
struct cdp_nrst_sua_view {
  uint8_t count;
  uint32_t id[CDP_NRST_APT_MAX];
  uint8_t sts[CDP_NRST_APT_MAX];   // 0 inside, 1 ahead within 2 NM, 2 ahead, 3 within 2 NM, 4 none
  int32_t secs[CDP_NRST_APT_MAX];  // time to entry, 0x7FFFFFFF none
  char txt[CDP_NRST_APT_MAX][CDP_NRST_SUA_TXT + 1];
  uint32_t sel;
  char name1[26], name2[26];
  char ceil_txt[16], flr_txt[16];
  uint32_t fclty;                  // the controlling facility (an airport), 0x3FFFF none
  uint8_t comm_cnt;
  int16_t freq_total;
  uint8_t freq_pend;
  cdp_fld_list_state alrt_list, freq_list;
  uint8_t menu_flags[2];
};

#pragma pack(push, 1)
// The facility block the frequencies page hands to its map window (modes 1 ARTCC, 2 FSS).
struct cdp_nrst_fclty_blk {
  uint32_t artcc_cnt;
  int16_t artcc_name[CDP_NRST_SITES];
  int16_t artcc_site[CDP_NRST_SITES];
  int16_t artcc_name_sel, artcc_site_sel;
  uint32_t fss_cnt;
  int16_t fss_site[CDP_NRST_SITES];
  uint8_t pad[2];
  int16_t fss_sel;
  uint8_t pad2[2];
};
// The weather block (mode 3): the current row's frequency index and airport, the entries.
struct cdp_nrst_wx_blk {
  uint32_t cur_idx;
  uint32_t count;
  uint8_t idx[CDP_NRST_APT_MAX];
  uint8_t pad[3];
  uint32_t id[CDP_NRST_APT_MAX];
  uint32_t cur_id;
};
#pragma pack(pop)
static_assert(sizeof(cdp_nrst_fclty_blk) == 48 && offsetof(cdp_nrst_fclty_blk, artcc_name_sel) == 24 &&
              offsetof(cdp_nrst_fclty_blk, fss_cnt) == 28 && offsetof(cdp_nrst_fclty_blk, fss_sel) == 44);
static_assert(sizeof(cdp_nrst_wx_blk) == 140 && offsetof(cdp_nrst_wx_blk, cur_id) == 136);

// What the NEAREST FREQUENCIES page holds.
struct cdp_nrst_freq_view {
  cdp_nrst_fclty_blk fc;
  cdp_nrst_wx_blk wx;
  uint16_t wx_rows;            // weather rows: the entries, at least 8, 13 or 14 by build
  int32_t artcc_idx, fss_idx;  // 1..count, 0 none
  char artcc_name[21], fss_name[21];
  uint32_t artcc_freqs, fss_freqs;
  float artcc_crs, artcc_dst, fss_crs, fss_dst;
  cdp_fld_list_state artcc_list, fss_list, wx_list;
  uint8_t mode;                // map highlight: 1 ARTCC, 2 FSS, 3 weather
  uint8_t wnd;                 // chosen window: 0 ARTCC, 1 FSS, 2 weather
  uint8_t wnd_pend, autom;
  uint8_t menu_flags[3];
};

extern "C" {
void cdp_pg_nrst_sua_hndlr(cdp_ctx* ctx);
bool cdp_pg_nrst_sua_view_of(const cdp_page_inst* p, cdp_nrst_sua_view* out);
void cdp_pg_nrst_freq_hndlr(cdp_ctx* ctx);
bool cdp_pg_nrst_freq_view_of(const cdp_page_inst* p, cdp_nrst_freq_view* out);
void cdp_pg_nrst_int_hndlr(cdp_ctx* ctx);
void cdp_pg_nrst_ndb_hndlr(cdp_ctx* ctx);
void cdp_pg_nrst_vor_hndlr(cdp_ctx* ctx);
void cdp_pg_nrst_usr_hndlr(cdp_ctx* ctx);
bool cdp_pg_nrst_wpt_view_of(const cdp_page_inst* p, cdp_nrst_wpt_view* out);
// The page-table handler of NEAREST AIRPORTS.
void cdp_pg_nrst_apt_hndlr(cdp_ctx* ctx);
// The view of the page when p is NEAREST AIRPORTS; false otherwise.
bool cdp_pg_nrst_apt_view_of(const cdp_page_inst* p, cdp_nrst_apt_view* out);

// Nearest list c of the proximity service (0 airports) as the nearest pages show it: sorted by
// distance, at most 25, trailing entries beyond 370380.96875 m dropped; empty without a
// position fix or without the service.
void cdp_nrst_list_read(uint32_t c, cdp_nrst_list* out);
}
