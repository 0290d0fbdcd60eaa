// The airport page's INFO view: what it shows of the selected airport, its frequency list's row
// record and row provider, and the runway selector's text.
#pragma once
#include <cstdint>

#include "adb_apt.h"
#include "cdp_fld_struct.h"
#include "cdp_main.h"

enum : uint32_t {
  CDP_APT_INFO_FLDS = 7,
  CDP_APT_INFO_MENU = 9,
  CDP_APT_INFO_ROW_MAX = 255,   // rows of the frequency list (the count byte)
  CDP_APT_INFO_NAME = 12,
};
enum : uint16_t {
  CDP_OP_DUP_WPT_DONE = 0x802C,
  CDP_APT_SMBL_DTL = 42,     // a frequency with detail items
  CDP_APT_SMBL_PLAIN = 43,
};

// What the view shows, for its tests.
struct cdp_apt_info_view {
  uint32_t apt;            // 0x3FFFF none
  uint32_t prev_apt;       // before the last hand-over, 0x3FFFF none
  uint8_t prev_sel;        // field selection before the last hand-over (255 none)
  uint32_t rtn;            // page reference of the last hand-over's return handler, 0 none
  uint8_t small, charts, stacked;
  int16_t rnwy_cnt, rnwy_idx;
  adb_rnwy_info rnwy;
  char rnwy_txt[8];
  char surf[16];
  char lght[11];
  int16_t total;           // communication frequencies and landing aids
  uint8_t comm_cnt;
  uint8_t freq_pend;       // FREQUENCY INFORMATION is being opened
};

// A row of the frequency list: the group state the list field draws, the column arrays, and the
// values its members show.
struct cdp_apt_freq_row {
  cdp_fld_grp_state grp;
  uint8_t list_byte;       // kept by the list field
  const uint8_t* pos;      // the column arrays: the position of each column, the column of each position
  const uint8_t* member;
  void* vals[4];
  char name[CDP_APT_INFO_NAME];
  uint16_t smbl;           // 43 plain, 42 with detail items
  int16_t ind;             // 170, 169 by the detail code, else 32
  char ind_txt[2];
  uint32_t freq;           // kHz, 0 in the placeholder
};

extern "C" {
// Fills row r of the frequency list: 1 for a row of the list, 0 (the placeholder) otherwise.
uint8_t cdp_pg_apt_info_freq_row(cdp_ctx* ctx, void* item, int32_t r);
// The same row of an airport's list of comm_cnt communication frequencies followed by its landing
// aids, total rows in all (the nearest airports page's frequency list).
uint8_t cdp_apt_freq_row_fill(void* item, int32_t r, uint32_t apt, uint8_t comm_cnt, int32_t total);
// The runway selector's text of a runway index (the view's runway data follow it).
const char* cdp_pg_apt_info_rnwy_txt(uint32_t index);
// The view's data when the page is the airport page in the INFO view; false otherwise.
bool cdp_pg_apt_info_view_of(const cdp_page_inst* p, cdp_apt_info_view* out);
}
