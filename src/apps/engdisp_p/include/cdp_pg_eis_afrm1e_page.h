// The engine strip of an aircraft whose engine indication lives elsewhere: the nearest airport,
// the nearest frequencies, the destination airport and the times, in framed boxes of text. Its
// texts, open to the page's tests; each is written into a 16-character buffer with its terminator.
#pragma once
#include <cstdint>

#include "adb_wpt.h"
#include "cdp_main.h"

enum : uint32_t {
  EIS_INFO_TXT = 17,
  EIS_INFO_TICK_MS = 250,
  EIS_INFO_WX_EVERY = 22,
  EIS_INFO_MODE_AUTO = 3,
  EIS_INFO_MODE_DEST = 4,
};

// An airport's record: its summary, name, position texts, frequency row, runway order and ETE.
struct eis_info_apt {
  adb_apt_info info;
  char name[EIS_INFO_TXT];
  char pos[EIS_INFO_TXT], vsr[EIS_INFO_TXT], brg[EIS_INFO_TXT], fpl[EIS_INFO_TXT], tpa[EIS_INFO_TXT];
  char freq_lbl[EIS_INFO_TXT], freq_val[EIS_INFO_TXT];
  uint8_t rnwy[5];    // longest first; 255 unused
  int32_t ete;        // INT_MAX unknown
  // The weather broadcast: its airport (itself or one within 50 NM; 0x3FFFF none), the heading's
  // source and distance texts and its frequency row.
  uint32_t wx_src;
  uint8_t wx_cat;     // 0 none, 1..4 the data-link weather category
  char wx_text[EIS_INFO_TXT], wx_dist[EIS_INFO_TXT], wx_lbl[EIS_INFO_TXT], wx_val[EIS_INFO_TXT];
};

struct eis_info_data {
  eis_info_apt nrst, dest;
  uint8_t mode;
  uint8_t nav_flag;
  uint8_t wx_cnt;
  uint8_t wx_due;
  uint32_t draws;
  uint32_t nrst_id, dest_id;
  float y, top, prev_bottom;
  uint8_t boxes;
};

extern "C" {
void cdp_pg_eis_afrm1e_hndlr(cdp_ctx* ctx);
eis_info_data* cdp_pg_eis_afrm1e_data(const cdp_page_inst* page);

// " MM:SS" below an hour, " HH:MM" from an hour on; " --:--" when unknown (negative or INT_MAX).
void cdp_eis_ete_text(int32_t sec, char* out);
// The arrival time of a UTC second of day: " HH:MM" and the UTC glyph (0x93), or in local time
// with the local glyph (0x92), or in local 12-hour form with the glyph of its half of the day
// (0x94, 0x95).
void cdp_eis_eta_text(uint32_t utc_sec, bool local, bool twelve, char* out);
// The ETE of a distance (m) at a ground speed (m/s): D / gs + 0.5 truncated; INT_MAX when the
// speed is not valid or not above 0, or the time does not fit.
int32_t cdp_eis_ete_sec(float dist, float gs);
// " %.1f NM" below 10 NM, " %.0f NM" from 10 NM on.
void cdp_eis_dist_text(float metres, char* out);
// The distance and, below 200 NM, the compass point from the airport to the aircraft (the
// course crs from the aircraft to the airport, reversed).
void cdp_eis_pos_text(float metres, float crs, char* out);
// " %03d" of the course in whole degrees and the true-bearing glyph (reference 1) or the degree
// glyph.
void cdp_eis_brg_text(float crs, uint8_t hdg_ref, char* out);
// The vertical speed needed to reach the elevation over the distance at the ground speed, to
// tens of feet per minute, " %.0f FPM" strictly within 5000 fpm, " ----" otherwise or without
// the inputs.
void cdp_eis_vsr_text(float dist, bool gs_ok, float gs, bool alt_ok, float alt, float elev, char* out);
// " %d FT": the elevation (m) in feet plus the pattern altitude (ft), or plus 1000 rounded up to
// 50 ft when no pattern altitude is published (below 1).
void cdp_eis_tpa_text(float elev, int32_t tpa_ft, char* out);
// The frequency row: the type text cut of trailing blanks ("CTAF" for a MULTICOM or UNICOM) with
// ":" and " %3d.%03d" of the kHz; "----:" and " ---.---" for a type that begins with '-'.
void cdp_eis_freq_texts(const char* type, uint32_t khz, char* label, char* value);
// The first of the airport's frequencies that broadcasts weather (its type begins with ATIS,
// ASOS or AWOS); -1 when none does.
int32_t cdp_eis_wx_freq_idx(uint32_t apt);
// The weather source of an airport into a: the airport itself ("DEST", no distance), else the
// first airport within 50 NM of it with a broadcast (its identifier, " - %.0fNM"), else none.
void cdp_eis_wx_source(uint32_t apt, eis_info_apt* a);
// The data-link weather category (1..4) of the identifier's first four characters in the weather
// product's 5-byte records, read under the product's semaphore; 0 when the product is absent,
// cannot be reserved within 5000 ms or has no record of the identifier.
uint8_t cdp_eis_wx_category(const char* ident);
// "%.0fx%.0f" of a runway's length and width in feet, "__x__" when either is unknown.
void cdp_eis_rnwy_size_text(float len, float wid, char* out);
}
