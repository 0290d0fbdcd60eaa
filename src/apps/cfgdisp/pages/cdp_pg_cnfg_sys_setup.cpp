// The SYSTEM SETUP page: the pilot-facing settings of the system, each stored the moment it is
// chosen from its list: time format, navigation angle, display units, position format, fuel type
// (sent on to the integrated avionics units and data concentrators one at a time), alert voice,
// flight-director format, the four MFD data-bar fields, GPS CDI scale, COM channel spacing and
// the nearest-airport criteria; the time offset, baro transition alert, airspace and arrival
// alerts and the cross-side synchronisation by their entries and on/off fields. "DFLTS" and the
// page menu's "Restore Defaults" restore the defaults.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_sua.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_freq_intf.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "nav_sync.h"
#include "prx_intf.h"
#include "reg_pvg.h"
#include "sys_pilot_prof_pvg.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "usr_set.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_sys_setup";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  LIST_STYLE = 0x5026,      // end-aligned: a value ends at its place, inside its box
  START_STYLE = 0x1026,
  TXT_DFLTS = 3598,
  SKEY_DFLTS_POS = 10,
  SKEY_DFLTS = 50,
  TAG_VOICE = 3138,
  TAG_FD_ACTIVE = 3186,
  TAG_FD_ALLOWED = 3182,
  TAG_DATA_BAR = 3040,
  FUEL_UNIT = 23,
  PROP_TIMEOUT_MS = 30000,
  TAG_AVAIL = 6268,         // the airframe's availability bytes, one per option
  ROLE_CNFG = 1,            // the availability bit in configuration mode
  ROLE_OTHER = 2,           // and in the other modes
  MODE_CNFG = 2,
  FTR_TEMP = 6,             // the airframe's default units
  FTR_FFLOW = 3,
  FTR_FUEL = 4,
  FTR_POSN = 5,
  FTR_WGHT = 55,
};
enum : uint16_t {
  OP_CHOICE = 0x8047,
  OP_MENU = 0x804D,
  OP_TOGGLE = 0x801E,
  OP_SETTINGS = 0x8007,
  OP_PROFILE = 0x8008,
  OP_PROF_NAME = 0x8051,
  KEY_ENT = 33,
};
enum : uint32_t {
  VAL_STYLE = 0x205026,
  NOTE_STYLE = 0x209026,     // centred
  FTR_ARRIVAL = 25,
  LRU_PFD2 = 0x2,
  AUD_FD_SHIFT = 65,     // AUDIO ALERT and FLIGHT DIRECTOR move up without the arrival alert
  VAR_KEEP_UPDATES = 10,
  DIST_KIND = 2,
  PLAIN_KIND = 8,            // a plain number: no unit, no conversion
};
constexpr float NOT_SHOWN = 9.9e24f;
enum : uint8_t { MGR_DONE = 7, MGR_FAIL_A = 8, MGR_FAIL_B = 9 };

// One option: its text and the one or two codes it stores.
struct option {
  const char* text;
  uint8_t a, b;
};

constexpr option TIME_FMT[] = {{"LOCAL 12hr", 1, 1}, {"LOCAL 24hr", 1, 0}, {"UTC", 0, 0}};
constexpr option NAV_ANGLE[] = {{"MAGNETIC", 0, 0}, {"TRUE", 1, 0}};
constexpr option DIS_SPD[] = {{"METRIC", 21, 22}, {"NAUTICAL", 30, 23}};
constexpr option ALT_VS[] = {{"FEET", 12, 11}, {"METERS", 29, 28}};
constexpr option TEMP[] = {{"CELSIUS", 4, 0}, {"FAHRENHEIT", 10, 0}};
constexpr option FUEL[] = {
    {"GALLONS", 13, 14}, {"IMP GALS", 16, 17}, {"KILOGRAMS", 19, 20}, {"LITERS", 26, 27}, {"POUNDS", 24, 25}};
constexpr option WEIGHT[] = {{"KILOGRAMS", 19, 0}, {"POUNDS", 24, 0}};
constexpr option POSN[] = {{"HDDD\xB0MM.MM'", 0, 0}, {"HDDD\xB0MM'SS.S\"", 1, 0}, {"MGRS", 2, 0}, {"UTM/UPS", 3, 0}};
constexpr option FUEL_TYPE[] = {{"AV gas", 0, 0}, {"Jet A", 1, 0}, {"Jet B", 2, 0}, {"Diesel", 3, 0}};
constexpr option VOICE[] = {{"MALE", 0, 0}, {"FEMALE", 1, 0}};
constexpr option FD_ACTIVE[] = {{"SNGL CUE", 0, 0}, {"X POINTR", 1, 0}};
constexpr option FD_ALLOWED[] = {{"SNGL CUE", 0, 0}, {"X POINTR", 1, 0}, {"ANY", 2, 0}};
constexpr option BAR[] = {{"BRG", 0, 0},  {"DIS", 1, 0},  {"DTK", 2, 0},  {"END", 3, 0}, {"ESA", 4, 0},  {"ETA", 5, 0},
                          {"ETE", 6, 0},  {"FOB", 7, 0},  {"FOD", 8, 0},  {"GS", 9, 0},  {"MSA", 10, 0}, {"TAS", 11, 0},
                          {"TKE", 12, 0}, {"TRK", 13, 0}, {"VSR", 14, 0}, {"XTK", 15, 0}};
constexpr option CDI[] = {{"0.30nm", 3, 0}, {"1.00nm", 2, 0}, {"2.00nm", 1, 0}, {"AUTO", 0, 0}};
constexpr option SPACING[] = {{"8.33 kHz", 0, 0}, {"25.0 kHz", 1, 0}};
// "WATER" last: offered only with feature item 39.
constexpr option SURFACE[] = {{"ANY", 3, 0}, {"HARD ONLY", 0, 0}, {"HARD/SOFT", 1, 0}, {"WATER", 2, 0}};
constexpr float MIN_LEN_MAX = 7620.093f;   // 25,000 ft
constexpr float SUA_BUFFER_DFLT = 60.96f;  // 200 ft
enum : uint32_t { FTR_WATER = 39, ALT_KIND = 0, SURFACE_WATER = 3 };

struct setting {
  const char* label;
  int16_t lx, ly, vx;
  const option* opts;
  uint8_t cnt;
};
#define OPTS(t) t, uint8_t(sizeof t / sizeof t[0])
constexpr setting SETTINGS[CFG_SETUP_LISTS] = {
    {"TIME FORMAT", 109, 130, 349, OPTS(TIME_FMT)},  {"NAV ANGLE", 109, 225, 349, OPTS(NAV_ANGLE)},
    {"DIS, SPD", 109, 285, 349, OPTS(DIS_SPD)},      {"ALT, VS", 109, 315, 349, OPTS(ALT_VS)},
    {"TEMP", 109, 345, 349, OPTS(TEMP)},             {"FUEL", 109, 375, 349, OPTS(FUEL)},
    {"WEIGHT", 109, 405, 349, OPTS(WEIGHT)},         {"POSITION", 109, 435, 349, OPTS(POSN)},
    {"TYPE", 109, 565, 349, OPTS(FUEL_TYPE)},        {"VOICE", 391, 440, 631, OPTS(VOICE)},
    {"FORMAT ACTIVE", 391, 508, 631, OPTS(FD_ACTIVE)}, {"FORMAT ALLOWED", 391, 538, 631, OPTS(FD_ALLOWED)},
    {"FIELD 1", 673, 70, 913, OPTS(BAR)},            {"FIELD 2", 673, 100, 913, OPTS(BAR)},
    {"FIELD 3", 673, 130, 913, OPTS(BAR)},           {"FIELD 4", 673, 160, 913, OPTS(BAR)},
    {"SELECTED", 673, 225, 913, OPTS(CDI)},          {"CHANNEL SPACING", 673, 320, 913, OPTS(SPACING)},
    {"RNWY SURFACE", 673, 385, 913, OPTS(SURFACE)},
};
#undef OPTS

// The first availability byte of a list's options (in the order of its table), -1 for a list
// whose options are always offered. The two flight-director lists share their bytes.
constexpr int8_t NO_BYTE = -1;
int8_t avail_base(uint32_t list) {
  switch (list) {
    case CFG_SETUP_DIS_SPD: return 0;
    case CFG_SETUP_ALT_VS: return 2;
    case CFG_SETUP_TEMP: return 4;
    case CFG_SETUP_FUEL: return 6;
    case CFG_SETUP_WEIGHT: return 11;
    case CFG_SETUP_POSN: return 13;
    case CFG_SETUP_VOICE: return 17;
    case CFG_SETUP_FD_ACTIVE:
    case CFG_SETUP_FD_ALLOWED: return 19;
    default: return NO_BYTE;
  }
}
// The data-bar options' bytes after the lists' 22: DTK, ETE, GS and TRK have none.
constexpr int8_t BAR_AVAIL[16] = {22, 23, NO_BYTE, 24, 25, 26, NO_BYTE, 27,
                                  28, NO_BYTE, 29, 30, 31, NO_BYTE, 32, 33};

bool is_bar(uint32_t list) { return list >= CFG_SETUP_FIELD_1 && list < CFG_SETUP_FIELD_1 + CFG_SETUP_BAR_FIELDS; }

// Whether the airframe offers option k of a list to a display of this role. An airframe whose
// availability item could not be read (its bytes the cache's fill) restricts nothing.
bool offered(uint32_t list, uint32_t k, uint8_t role) {
  if (list == CFG_SETUP_SURFACE && k == SURFACE_WATER) {
    uint8_t water = 0;
    return sys_usr_ftr_get(FTR_WATER, &water) == 0 && water;
  }
  const int8_t b = is_bar(list) ? (k < 16 ? BAR_AVAIL[k] : NO_BYTE)
                                : (avail_base(list) == NO_BYTE ? NO_BYTE : int8_t(avail_base(list) + k));
  if (b == NO_BYTE) return true;
  uint32_t width = 0;
  const uint8_t* avail = sys_arfrm_cnfg_field(TAG_AVAIL, &width);
  if (!avail || uint32_t(b) >= width || avail[b] == IOP_ARFRM_CNFG_FILL) return true;
  return (avail[b] & role) != 0;
}

// The options a list offers, as indexes into its table.
void build_offers(cfg_setup_data* d) {
  for (uint32_t i = 0; i < CFG_SETUP_LISTS; ++i) {
    const setting& s = SETTINGS[i];
    uint8_t n = 0;
    for (uint32_t k = 0; k < s.cnt && n < CFG_SETUP_OPTS_MAX; ++k)
      if (offered(i, k, d->role)) d->offer[i][n++] = uint8_t(k);
    d->offer_cnt[i] = n;
    for (uint32_t k = 0; k < n; ++k) d->texts[i][k] = s.opts[d->offer[i][k]].text;
    d->texts[i][n] = "";
  }
}

// The offered option of a list by its table index; null when it is not offered.
const option* offered_opt(const cfg_setup_data* d, uint32_t list, uint32_t k) {
  for (uint32_t n = 0; n < d->offer_cnt[list]; ++n)
    if (d->offer[list][n] == k) return &SETTINGS[list].opts[k];
  return nullptr;
}

// Which boxes and rows a page shows: always, with the arrival alert, with SYNCHRONIZATION, or
// moved up without the arrival alert.
enum : uint8_t { SHOW_ALWAYS, SHOW_ARVL, SHOW_SYNC, SHOW_SHIFTED };
struct box {
  int16_t x, y, h;
  const char* caption;
  uint8_t show;
};
constexpr box BOXES[] = {{101, 40, 134, "DATE / TIME", SHOW_ALWAYS},
                         {101, 195, 254, "DISPLAY UNITS", SHOW_ALWAYS},
                         {101, 470, 44, "BARO TRANSITION ALERT", SHOW_ALWAYS},
                         {101, 535, 44, "FUEL", SHOW_ALWAYS},
                         {383, 40, 284, "AIRSPACE ALERTS", SHOW_ALWAYS},
                         {383, 345, 44, "ARRIVAL ALERT", SHOW_ARVL},
                         {383, 410, 44, "AUDIO ALERT", SHOW_SHIFTED},
                         {383, 478, 74, "FLIGHT DIRECTOR", SHOW_SHIFTED},
                         {665, 40, 134, "MFD DATA BAR FIELDS", SHOW_ALWAYS},
                         {665, 195, 74, "GPS CDI", SHOW_ALWAYS},
                         {665, 290, 44, "COM CONFIG", SHOW_ALWAYS},
                         {665, 355, 74, "NEAREST APT", SHOW_ALWAYS},
                         {665, 450, 74, "SYNCHRONIZATION", SHOW_SYNC}};
struct label {
  int16_t x, y;
  const char* text;
  uint8_t show;
};
constexpr label LABELS[] = {{109, 70, "DATE", SHOW_ALWAYS},          {109, 100, "TIME", SHOW_ALWAYS},
                            {109, 160, "TIME OFFSET", SHOW_ALWAYS},  {109, 255, "MAG VAR", SHOW_ALWAYS},
                            {189, 500, "ALTITUDE", SHOW_ALWAYS},     {391, 70, "ALTITUDE BUFFER", SHOW_ALWAYS},
                            {673, 255, "SYSTEM CDI", SHOW_ALWAYS},   {673, 415, "MIN LENGTH", SHOW_ALWAYS},
                            {673, 480, "CDI", SHOW_SYNC},            {673, 510, "BARO", SHOW_SYNC}};
// The number entries after the lists: MIN LENGTH, TIME OFFSET (hours), the baro transition
// altitude, the airspace buffer and the arrival distance.
struct number {
  int16_t x, y;
  uint16_t kind;
  uint8_t width;
  int8_t decimals;
  float min, max, step;
  uint8_t show;
};
constexpr number NUMBERS[CFG_SETUP_NUMS] = {
    {913, 415, 0, 5, 0, 0.0f, 7620.093f, 100.0f, SHOW_ALWAYS},
    {349, 160, static_cast<uint16_t>(static_cast<uint32_t>(PLAIN_KIND) | CDP_INT_NO_UNIT), 6, 2, -24.0f, 24.0f, 0.25f, SHOW_ALWAYS},
    {349, 500, 0, 5, 0, 0.0f, 15240.0f, 100.0f, SHOW_ALWAYS},
    {631, 70, 0, 5, 0, 0.0f, 10000.0f, 100.0f, SHOW_ALWAYS},
    {631, 375, DIST_KIND, 5, 1, 0.0f, 185200.0f, 0.1f, SHOW_ARVL}};
// The on/off fields: the baro transition alert, the eight airspace groups, the arrival alert,
// CDI and baro synchronisation.
struct toggle {
  int16_t x, y;
  uint8_t show;
};
constexpr toggle TOGGLES[CFG_SETUP_TOGGLES] = {
    {119, 500, SHOW_ALWAYS}, {621, 100, SHOW_ALWAYS}, {621, 130, SHOW_ALWAYS}, {621, 160, SHOW_ALWAYS},
    {621, 190, SHOW_ALWAYS}, {621, 220, SHOW_ALWAYS}, {621, 250, SHOW_ALWAYS}, {621, 280, SHOW_ALWAYS},
    {621, 310, SHOW_ALWAYS}, {401, 375, SHOW_ARVL},   {903, 480, SHOW_SYNC},   {903, 510, SHOW_SYNC}};
constexpr uint32_t TGL_BARO = 0, TGL_GRP = 1, TGL_ARVL = 9, TGL_CDI_SYNC = 10, TGL_BARO_SYNC = 11;
constexpr int16_t BOX_W = 256;

#pragma pack(push, 1)
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct num_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
// A toggle text (a label field that takes ENT): type, frame byte, style, width, its position.
struct toggle_fld {
  uint32_t type;
  uint8_t frame;
  uint8_t rsvd[3];
  uint32_t style;
  uint16_t box_w;
  uint8_t rsvd2[2];
  uint32_t pos;
};
#pragma pack(pop)
static_assert(sizeof(toggle_fld) == 20);

// Whether an item of a show kind is on the page, and how far it moves up.
bool shown(const cfg_setup_data* d, uint8_t show) {
  return show == SHOW_ARVL ? d->arvl_shown != 0 : show == SHOW_SYNC ? d->sync_shown != 0 : true;
}
int16_t shift_of(const cfg_setup_data* d, uint8_t show) {
  return show == SHOW_SHIFTED && !d->arvl_shown ? int16_t(-int16_t(AUD_FD_SHIFT)) : int16_t(0);
}
// A list's width: its longest option, short of the label left of it.
int16_t list_w(uint32_t i) {
  switch (i) {
    case CFG_SETUP_POSN: return 135;
    case CFG_SETUP_SPACING: return 95;
    case CFG_SETUP_FD_ACTIVE: return 100;
    case CFG_SETUP_FD_ALLOWED: return 95;
    default: return SETTINGS[i].vx == 349 ? 120 : 110;
  }
}
bool shifted_list(uint32_t i) { return i == CFG_SETUP_VOICE || i == CFG_SETUP_FD_ACTIVE || i == CFG_SETUP_FD_ALLOWED; }

cfg_setup_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_setup_data*>(ctx->cur->data) : nullptr; }

uint8_t read_u8(uint32_t tag, uint8_t dflt) {
  uint8_t v = dflt;
  if (REG_read(tag, &v, 1) < 0) v = dflt;
  return v;
}

// The position among a list's offered options of the one whose code is a; their count when no
// offered option has it.
uint16_t index_of(const cfg_setup_data* d, uint32_t list, uint8_t a) {
  const setting& s = SETTINGS[list];
  for (uint16_t n = 0; n < d->offer_cnt[list]; ++n)
    if (s.opts[d->offer[list][n]].a == a) return n;
  return d->offer_cnt[list];
}

// The table index of a code among a list's options; the option count when none has it.
uint32_t option_of(uint32_t list, uint8_t a) {
  const setting& s = SETTINGS[list];
  for (uint32_t k = 0; k < s.cnt; ++k)
    if (s.opts[k].a == a) return k;
  return s.cnt;
}

// A list whose current value the airframe does not offer shows the empty text that follows its
// offered options' texts: its field counts that text as an item while the page shows it.
void show_lists(cfg_setup_data* d) {
  auto* f = reinterpret_cast<list_fld*>(d->fields);
  for (uint32_t i = 0; i < CFG_SETUP_LISTS; ++i)
    f[i].d.cnt = int16_t(d->offer_cnt[i] + (d->index[i] >= d->offer_cnt[i] ? 1 : 0));
}

// The LIST PAGE opened from a field takes its item count as it opens: only the offered options,
// never the empty text. The next draw of this page counts the empty text again.
void offer_only(cfg_setup_data* d, uint32_t list) {
  reinterpret_cast<list_fld*>(d->fields)[list].d.cnt = int16_t(d->offer_cnt[list]);
}

// Every setting's current value as its option index (count: a value no option has, shown empty).
void refresh(cfg_setup_data* d) {
  build_offers(d);
  uint16_t* ix = d->index;
  const uint8_t fmt = SYS_get_time_frmt();
  ix[CFG_SETUP_TIME_FMT] = fmt == 0 ? 2 : SYS_get_time_dspl() ? 0 : 1;
  ix[CFG_SETUP_NAV_ANGLE] = d->nav_angle;
  ix[CFG_SETUP_DIS_SPD] = index_of(d, CFG_SETUP_DIS_SPD, SYS_get_dist_units());
  ix[CFG_SETUP_ALT_VS] = index_of(d, CFG_SETUP_ALT_VS, SYS_get_alt_units());
  ix[CFG_SETUP_TEMP] = index_of(d, CFG_SETUP_TEMP, SYS_get_temp_units());
  ix[CFG_SETUP_FUEL] = index_of(d, CFG_SETUP_FUEL, SYS_get_fuel_units());
  ix[CFG_SETUP_WEIGHT] = index_of(d, CFG_SETUP_WEIGHT, SYS_get_wght_units());
  ix[CFG_SETUP_POSN] = index_of(d, CFG_SETUP_POSN, SYS_get_posn_frmt());
  ix[CFG_SETUP_FUEL_TYPE] = index_of(d, CFG_SETUP_FUEL_TYPE, SYS_get_fuel_type());
  ix[CFG_SETUP_VOICE] = index_of(d, CFG_SETUP_VOICE, read_u8(TAG_VOICE, 1));
  ix[CFG_SETUP_FD_ACTIVE] = index_of(d, CFG_SETUP_FD_ACTIVE, read_u8(TAG_FD_ACTIVE, 0));
  ix[CFG_SETUP_FD_ALLOWED] = index_of(d, CFG_SETUP_FD_ALLOWED, read_u8(TAG_FD_ALLOWED, 2));
  for (uint32_t n = 0; n < CFG_SETUP_BAR_FIELDS; ++n) {
    const uint32_t list = CFG_SETUP_FIELD_1 + n;
    uint16_t i = index_of(d, list, usr_set_get_u8(n));
    // A code the airframe does not offer becomes the first offered option, stored again.
    if (i >= d->offer_cnt[list] && d->offer_cnt[list] > 0) {
      i = 0;
      usr_set_set_data_bar(n, SETTINGS[list].opts[d->offer[list][0]].a);
    }
    ix[list] = i;
  }
  ix[CFG_SETUP_CDI] = d->cdi;
  ix[CFG_SETUP_SPACING] = cdp_freq_get_com_spcng() ? 1 : 0;
  usr_arspc_alt crit{};
  usr_set_get_3026(&crit);
  ix[CFG_SETUP_SURFACE] = index_of(d, CFG_SETUP_SURFACE, crit.mode);
  d->min_len = crit.alt_m;
  d->time_ofst_h = float(SYS_get_utc_time_ofst()) / 3600.0f;
  // The variation of the heading reference; after a change of the angle the one shown stays a while.
  if (d->var_keep) {
    --d->var_keep;
  } else {
    d->mag_var = d->nav_angle == 1 ? NOT_SHOWN : NAV_corr(NAV_hdg_ref()) * 57.29578f;
  }
  uint8_t groups[CFG_SETUP_SUA_GRPS] = {};
  float buffer = PRX_NO_DIST;
  prx_intf_get_ref(groups, &buffer);
  if (buffer < PRX_NO_DIST) {
    d->sua_buf = buffer;
    for (uint32_t k = 0; k < CFG_SETUP_SUA_GRPS; ++k) d->on[TGL_GRP + k] = groups[k] ? 1 : 0;
  }
  uint8_t arvl[8] = {};
  if (NAV_get_alrm(arvl)) {
    d->on[TGL_ARVL] = arvl[0] ? 1 : 0;
    memcpy(&d->arvl_dist, arvl + 4, sizeof d->arvl_dist);
  }
  d->on[TGL_CDI_SYNC] = usr_set_get_reg3190() ? 1 : 0;
  d->on[TGL_BARO_SYNC] = usr_set_get_reg3191() ? 1 : 0;
  d->on[TGL_BARO] = usr_set_get_baro_alrt() ? 1 : 0;
  d->baro_alt = usr_set_get_baro_alt();
  for (uint32_t t = 0; t < CFG_SETUP_TOGGLES; ++t) d->tgl[t].ref = d->on[t] ? "ON" : "OFF";
  show_lists(d);
}

// The surface code shown (HARD/SOFT when none is).
uint8_t surface_of(const cfg_setup_data* d) {
  const uint16_t i = d->index[CFG_SETUP_SURFACE];
  return i < d->offer_cnt[CFG_SETUP_SURFACE] ? SURFACE[d->offer[CFG_SETUP_SURFACE][i]].a : SURFACE[2].a;
}

bool ftr(uint32_t item, uint8_t* v) { return sys_usr_ftr_get(item, v) == 0; }

void store_fd_allowed(uint8_t code) {
  REG_write(TAG_FD_ALLOWED, &code, 1);
  if (code != 2) REG_write(TAG_FD_ACTIVE, &code, 1);
}

// Stores the chosen option of a setting; false when nothing changed (the fuel type already set).
void apply(cdp_ctx* ctx, cfg_setup_data* d, uint32_t which, uint16_t i) {
  const setting& s = SETTINGS[which];
  if (i >= d->offer_cnt[which]) return;
  const option& o = s.opts[d->offer[which][i]];
  switch (which) {
    case CFG_SETUP_TIME_FMT:
      SYS_set_time_frmt(o.a);
      SYS_set_time_dspl(o.b);
      break;
    case CFG_SETUP_NAV_ANGLE:
      d->nav_angle = o.a;
      nav_intf_set_nav_angle(o.a);
      if (o.a == 1) d->mag_var = NOT_SHOWN;
      d->var_keep = VAR_KEEP_UPDATES;
      break;
    case CFG_SETUP_DIS_SPD:
      SYS_set_dist_units(o.a);
      SYS_set_speed_units(o.b);
      break;
    case CFG_SETUP_ALT_VS:
      SYS_set_alt_units(o.a);
      SYS_set_vspd_units(o.b);
      break;
    case CFG_SETUP_TEMP: SYS_set_temp_units(o.a); break;
    case CFG_SETUP_FUEL:
      SYS_set_fuel_units(o.a);
      SYS_set_fflow_units(o.b);
      break;
    case CFG_SETUP_WEIGHT: SYS_set_wght_units(o.a); break;
    case CFG_SETUP_POSN: sys_usr_set_posn_frmt(o.a); break;
    case CFG_SETUP_FUEL_TYPE:
      if (o.a == SYS_get_fuel_type()) return;
      SYS_set_fuel_type(o.a);
      d->prop_type = o.a;
      d->prop_step = 1;
      d->prop_sent = 0;
      cdp_cnfg_open_prgrs(ctx, CFG_PRGRS_OWN, CFG_PRGRS_F_NO_VALUE, "", 0.0f, nullptr);
      break;
    case CFG_SETUP_VOICE: REG_write(TAG_VOICE, &o.a, 1); break;
    case CFG_SETUP_FD_ACTIVE: REG_write(TAG_FD_ACTIVE, &o.a, 1); break;
    case CFG_SETUP_FD_ALLOWED: store_fd_allowed(o.a); break;
    case CFG_SETUP_CDI:
      d->cdi = uint8_t(i);
      nav_intf_rqst_8008(o.a);
      break;
    case CFG_SETUP_SPACING: cdp_freq_set_com_spcng(o.a); break;
    case CFG_SETUP_SURFACE: prx_intf_set_nrst_crit(o.a, d->min_len); break;
    default:
      if (which >= CFG_SETUP_FIELD_1 && which < CFG_SETUP_FIELD_1 + CFG_SETUP_BAR_FIELDS)
        usr_set_set_data_bar(which - CFG_SETUP_FIELD_1, o.a);
      break;
  }
}

void restore_defaults(cfg_setup_data* d) {
  d->cdi = 3;
  nav_intf_rqst_8008(0);
  SYS_set_time_frmt(1);
  SYS_set_time_dspl(0);
  SYS_set_utc_time_ofst(0);
  d->nav_angle = 0;
  nav_intf_set_nav_angle(0);
  build_offers(d);
  if (offered_opt(d, CFG_SETUP_DIS_SPD, 1)) {   // NAUTICAL
    SYS_set_dist_units(30);
    SYS_set_speed_units(23);
  }
  if (offered_opt(d, CFG_SETUP_ALT_VS, 0)) {    // FEET
    SYS_set_alt_units(12);
    SYS_set_vspd_units(11);
  }
  // The airframe's own units where it gives them and offers them.
  uint8_t v = 0, flow = 0;
  if (ftr(FTR_TEMP, &v) && offered_opt(d, CFG_SETUP_TEMP, option_of(CFG_SETUP_TEMP, v))) SYS_set_temp_units(v);
  if (ftr(FTR_FUEL, &v) && ftr(FTR_FFLOW, &flow) && offered_opt(d, CFG_SETUP_FUEL, option_of(CFG_SETUP_FUEL, v))) {
    SYS_set_fuel_units(v);
    SYS_set_fflow_units(flow);
  }
  if (ftr(FTR_WGHT, &v) && offered_opt(d, CFG_SETUP_WEIGHT, option_of(CFG_SETUP_WEIGHT, v))) SYS_set_wght_units(v);
  if (ftr(FTR_POSN, &v) && offered_opt(d, CFG_SETUP_POSN, option_of(CFG_SETUP_POSN, v))) sys_usr_set_posn_frmt(v);
  if (offered_opt(d, CFG_SETUP_VOICE, 1)) {   // FEMALE
    const uint8_t female = 1;
    REG_write(TAG_VOICE, &female, 1);
  }
  if (d->role == ROLE_CNFG) {
    // ANY, else X POINTR when only it of the two is offered, else SNGL CUE.
    const bool any = offered_opt(d, CFG_SETUP_FD_ALLOWED, 2) != nullptr;
    const bool sngl = offered_opt(d, CFG_SETUP_FD_ALLOWED, 0) != nullptr;
    const bool xptr = offered_opt(d, CFG_SETUP_FD_ALLOWED, 1) != nullptr;
    store_fd_allowed(any ? 2 : !sngl && xptr ? 1 : 0);
  }
  const uint8_t bar[CFG_SETUP_BAR_FIELDS] = {9, 2, 13, 6};   // GS, DTK, TRK, ETE
  for (uint32_t n = 0; n < CFG_SETUP_BAR_FIELDS; ++n) usr_set_set_data_bar(n, bar[n]);
  cdp_freq_set_com_spcng(1);
  d->min_len = 0.0f;
  prx_intf_set_nrst_crit(SURFACE[2].a, 0.0f);
  const uint8_t no_groups[8] = {};
  prx_intf_set_sua_alrt(no_groups, SUA_BUFFER_DFLT);
  nav_intf_set_arvl_alrt(0, 0.0f);
  usr_set_set_cdi_sync(0);
  usr_set_set_baro_sync(0);
  usr_set_set_baro_alt(5486.4f);
  usr_set_set_baro_alrt(0);
  // The fuel type stays as it is.
}

// ---- the fuel type sent on to the units, one at a time ----

constexpr struct {
  uint8_t product;
  uint32_t bit;
} PROP_UNITS[] = {{6, 0x100}, {7, 0x200}, {25, 0x1000}, {26, 0x2000}};

void end_propagation(cdp_ctx* ctx, cfg_setup_data* d, bool ok) {
  d->prop_step = 0;
  cdp_cnfg_updt_prgrs(ctx, CFG_PRGRS_OWN_END, CFG_PRGRS_F_NO_VALUE, nullptr, ok ? 1.0f : 0.0f, nullptr);
  cdp_page_inst* top = ctx->top;
  if (top && top->handler == cfg_page_tbl[CFG_ROW_PROGRESS].handler) cdp_main_goto_page(ctx, 1, nullptr, 0);
}

// One step per update while the PROGRESS page covers this page.
void propagate(cdp_ctx* ctx, cfg_setup_data* d) {
  const uint32_t present = SYS_get_lrus_present();
  if (d->prop_sent) {
    uint8_t st = 0;
    const bool read = iohub_cnfg_mngr_get_state(&st);
    if (read && (st == MGR_FAIL_A || st == MGR_FAIL_B)) {
      end_propagation(ctx, d, false);
      return;
    }
    if (!read || (st != MGR_DONE && st != 0)) {
      // No final state within the time-out: the propagation fails rather than waits for ever.
      if (tsk_usr_get_timer() - d->prop_ms > PROP_TIMEOUT_MS) {
        UTL_rpt_err(SRC, __LINE__, 0, "fuel type: no answer of the configuration manager");
        end_propagation(ctx, d, false);
      }
      return;
    }
    d->prop_sent = 0;
    ++d->prop_step;
  }
  while (d->prop_step >= 1 && d->prop_step <= sizeof PROP_UNITS / sizeof PROP_UNITS[0] &&
         !(present & PROP_UNITS[d->prop_step - 1].bit))
    ++d->prop_step;
  if (d->prop_step > sizeof PROP_UNITS / sizeof PROP_UNITS[0]) {
    end_propagation(ctx, d, true);
    return;
  }
  const uint8_t code = d->prop_type;
  iohub_cnfg_mngr_send_action4(PROP_UNITS[d->prop_step - 1].product, 0, FUEL_UNIT, nullptr, &code, 1);
  d->prop_sent = 1;
  d->prop_ms = tsk_usr_get_timer();
}

// ---- drawing ----

void draw_frame(cdp_ctx* ctx, const cfg_setup_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "SYSTEM SETUP", 0);
  for (const box& b : BOXES)
    if (shown(d, b.show)) cfg_pg_draw_box(ctx, b.x, int16_t(b.y + shift_of(d, b.show)), BOX_W, b.h, b.caption);
  for (uint32_t i = 0; i < CFG_SETUP_LISTS; ++i) {
    const setting& s = SETTINGS[i];
    cfg_pg_draw_text(ctx, s.lx, int16_t(s.ly + (shifted_list(i) ? shift_of(d, SHOW_SHIFTED) : 0)), LBL_STYLE, s.label, 0);
  }
  for (const label& l : LABELS)
    if (shown(d, l.show)) cfg_pg_draw_text(ctx, l.x, l.y, LBL_STYLE, l.text, 0);
  for (uint32_t k = 0; k < d->sua_cnt; ++k) cfg_pg_draw_text(ctx, 391, int16_t(100 + 30 * k), LBL_STYLE, d->grp_name[k], 0);
}

// The values shown only: the system date and time, the magnetic variation and the CDI scale.
void draw_values(cdp_ctx* ctx, const cfg_setup_data* d) {
  char t[24] = "";
  date_type dt{};
  if (SYS_get_date(&dt)) snprintf(t, sizeof t, "%02u/%02u/%04u", unsigned(dt.day), unsigned(dt.month), unsigned(dt.year));
  cfg_pg_draw_text(ctx, 349, 70, VAL_STYLE, t, 110);
  t[0] = 0;
  utl_tod_type tod{};
  if (SYS_get_time(&tod)) snprintf(t, sizeof t, "%02u:%02u:%02u", unsigned(tod.hour), unsigned(tod.minute), unsigned(tod.second));
  cfg_pg_draw_text(ctx, 349, 100, VAL_STYLE, t, 110);
  t[0] = 0;
  if (d->mag_var < NOT_SHOWN)
    snprintf(t, sizeof t, "%c%.1f\xB0", d->mag_var < 0.0f ? 'W' : 'E', double(std::fabs(d->mag_var)));
  cfg_pg_draw_text(ctx, 349, 255, VAL_STYLE, t, 110);
  uint8_t sel = 5, code = 5;
  float scale = 0.0f;
  t[0] = 0;
  if (NAV_get_scale(&sel, &code, &scale) && code != 5) snprintf(t, sizeof t, "%.2fnm", double(scale));
  cfg_pg_draw_text(ctx, 913, 255, VAL_STYLE, t, 100);
}

void draw(cdp_ctx* ctx, const cfg_setup_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_frame(ctx, d);
    p->full_fill = 0;
  }
  if (d->loading) {
    cfg_pg_draw_box(ctx, 262, 40, 500, 40, "");
    cfg_pg_draw_text(ctx, 512, 64, NOTE_STYLE, "Loading pilot profile. Please wait.", 480);
    ctx->cnvs.dirty = 1;
    return;
  }
  draw_values(ctx, d);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// MIN LENGTH taken: above 25,000 ft it is 25,000 ft; stored with the surface.
void min_len_entered(cdp_ctx* ctx, cfg_setup_data* d) {
  if (!(d->min_len >= 0.0f)) d->min_len = 0.0f;
  if (d->min_len > MIN_LEN_MAX) {
    d->min_len = MIN_LEN_MAX;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  }
  prx_intf_set_nrst_crit(surface_of(d), d->min_len);
}

const uint8_t* groups_of(const cfg_setup_data* d) { return d->on + TGL_GRP; }

// A number entry taken, stored by its owner.
void number_entered(cdp_ctx* ctx, cfg_setup_data* d, uint32_t f) {
  switch (f) {
    case CFG_SETUP_MIN_LEN: min_len_entered(ctx, d); break;
    case CFG_SETUP_TIME_OFST: SYS_set_utc_time_ofst(int32_t(std::lround(double(d->time_ofst_h) * 3600.0))); break;
    case CFG_SETUP_BARO_ALT: usr_set_set_baro_alt(d->baro_alt); break;
    case CFG_SETUP_SUA_BUF: prx_intf_set_sua_alrt(groups_of(d), d->sua_buf); break;
    case CFG_SETUP_ARVL_DIST: nav_intf_set_arvl_alrt(d->on[TGL_ARVL], d->arvl_dist); break;
    default: break;
  }
}

// An on/off field flipped and stored.
void toggled(cdp_ctx* ctx, cfg_setup_data* d, uint32_t f) {
  if (f < CFG_SETUP_BARO_ON || f >= CFG_SETUP_FLDS) return;
  const uint32_t t = f - CFG_SETUP_BARO_ON;
  d->on[t] = d->on[t] ? 0 : 1;
  d->tgl[t].ref = d->on[t] ? "ON" : "OFF";
  if (t == TGL_BARO) {
    usr_set_set_baro_alrt(d->on[t]);
  } else if (t < TGL_ARVL) {
    prx_intf_set_sua_alrt(groups_of(d), d->sua_buf);
  } else if (t == TGL_ARVL) {
    nav_intf_set_arvl_alrt(d->on[t], d->arvl_dist);
  } else if (t == TGL_CDI_SYNC) {
    usr_set_set_cdi_sync(d->on[t]);
  } else {
    usr_set_set_baro_sync(d->on[t]);
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
}

void build_fields(cfg_setup_data* d) {
  build_offers(d);
  auto* f = reinterpret_cast<list_fld*>(d->fields);
  for (uint32_t i = 0; i < CFG_SETUP_LISTS; ++i) {
    const setting& s = SETTINGS[i];
    memset(&f[i], 0, sizeof f[i]);
    f[i].d.type = 0x42;
    f[i].d.style = LIST_STYLE;
    f[i].d.box_w = list_w(i);
    // The texts of the offered options, in the page data: the field takes a table of text
    // pointers.
    f[i].d.cnt = d->offer_cnt[i];
    f[i].d.items = d->texts[i];
    f[i].pos = uint32_t(uint16_t(s.vx)) | uint32_t(uint16_t(s.ly)) << 16;
  }
  for (uint32_t i = 0; i < CFG_SETUP_LISTS; ++i)
    if (shifted_list(i)) f[i].pos += uint32_t(uint16_t(shift_of(d, SHOW_SHIFTED))) << 16;
  // The numbers: metres stored, shown in the altitude or distance unit; the offset in hours.
  auto* n = reinterpret_cast<num_fld*>(&f[CFG_SETUP_LISTS]);
  for (uint32_t k = 0; k < CFG_SETUP_NUMS; ++k) {
    const number& c = NUMBERS[k];
    memset(&n[k], 0, sizeof n[k]);
    n[k].d.base.type = 0x51;
    n[k].d.base.style = LIST_STYLE;
    n[k].d.base.fmt = c.kind;
    n[k].d.base.width = c.width;
    n[k].d.base.decimals = c.decimals;
    n[k].d.min = c.min;
    n[k].d.max = c.max;
    n[k].d.step = c.step;
    n[k].pos = uint32_t(uint16_t(c.x)) | uint32_t(uint16_t(c.y)) << 16;
  }
  auto* t = reinterpret_cast<toggle_fld*>(n + CFG_SETUP_NUMS);
  for (uint32_t k = 0; k < CFG_SETUP_TOGGLES; ++k) {
    memset(&t[k], 0, sizeof t[k]);
    t[k].type = 0x61;
    t[k].style = (k == TGL_BARO || k == TGL_ARVL) ? START_STYLE : LIST_STYLE;
    t[k].box_w = 50;
    t[k].pos = uint32_t(uint16_t(TOGGLES[k].x)) | uint32_t(uint16_t(TOGGLES[k].y)) << 16;
    d->tgl[k].ref = "OFF";
    d->tgl[k].flags = 0;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(t + CFG_SETUP_TOGGLES, &end, 4);
  static_assert(sizeof(list_fld) * CFG_SETUP_LISTS + sizeof(num_fld) * CFG_SETUP_NUMS +
                    sizeof(toggle_fld) * CFG_SETUP_TOGGLES + 4 <=
                sizeof d->fields);
}

// Fields of rows that are not on the page, and airspace groups the database does not have, are
// hidden.
void set_flags(cdp_page_inst* p, const cfg_setup_data* d) {
  for (uint32_t f = 0; f < CFG_SETUP_FLDS; ++f) p->fld_flags[f] = 3;
  for (uint32_t k = 0; k < CFG_SETUP_NUMS; ++k)
    if (!shown(d, NUMBERS[k].show)) p->fld_flags[CFG_SETUP_MIN_LEN + k] = 0;
  for (uint32_t k = 0; k < CFG_SETUP_TOGGLES; ++k)
    if (!shown(d, TOGGLES[k].show) || (k >= TGL_GRP && k < TGL_ARVL && k - TGL_GRP >= d->sua_cnt))
      p->fld_flags[CFG_SETUP_BARO_ON + k] = 0;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_setup_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_setup_data), CFG_SETUP_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->cdi = 3;
  d->role = SYS_get_mode() == MODE_CNFG ? uint8_t{ROLE_CNFG} : uint8_t{ROLE_OTHER};
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  uint8_t arvl = 0;
  d->arvl_shown = sys_usr_ftr_get(FTR_ARRIVAL, &arvl) >= 0 && arvl ? 1 : 0;
  d->sync_shown = (SYS_get_lrus_present() & LRU_PFD2) ? 1 : 0;
  const uint32_t groups = ADB_get_sua_group_cnt();
  d->sua_cnt = uint8_t(groups < CFG_SETUP_SUA_GRPS ? groups : CFG_SETUP_SUA_GRPS);
  for (uint32_t k = 0; k < d->sua_cnt; ++k) snprintf(d->grp_name[k], sizeof d->grp_name[k], "%s", ADB_get_sua_group_name(k));
  d->mag_var = NOT_SHOWN;
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  for (uint32_t i = 0; i < CFG_SETUP_LISTS; ++i) p->fld_state[i] = &d->index[i];
  p->fld_state[CFG_SETUP_MIN_LEN] = &d->min_len;
  p->fld_state[CFG_SETUP_TIME_OFST] = &d->time_ofst_h;
  p->fld_state[CFG_SETUP_BARO_ALT] = &d->baro_alt;
  p->fld_state[CFG_SETUP_SUA_BUF] = &d->sua_buf;
  p->fld_state[CFG_SETUP_ARVL_DIST] = &d->arvl_dist;
  for (uint32_t k = 0; k < CFG_SETUP_TOGGLES; ++k) p->fld_state[CFG_SETUP_BARO_ON + k] = &d->tgl[k];
  set_flags(p, d);
  refresh(d);
  const cdp_skey_row dflts = {TXT_DFLTS, 0, CDP_SKEY_KIND_PLAIN, 0, SKEY_DFLTS_POS, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, &dflts, 1, 0, 0);
  SYS_set_skey_blt(1);
  p->fld_sel = CDP_FLD_NONE;
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// While settings load the note shows; 1000 ms after they changed they are read and shown.
void update(cdp_ctx* ctx, cfg_setup_data* d) {
  if (d->loading) {
    if (!d->load_ms || int32_t(tsk_usr_get_timer() - d->load_ms) <= int32_t(CFG_SETUP_LOAD_MS)) {
      draw(ctx, d);
      return;
    }
    d->loading = 0;
    ctx->cur->full_fill = 1;
  }
  refresh(d);
  set_flags(ctx->cur, d);
  draw(ctx, d);
}

void choice(cdp_ctx* ctx, cfg_setup_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (r != CDP_FLD_ENTERED || sel >= CFG_SETUP_LISTS) return;
  apply(ctx, d, sel, d->index[sel]);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

}  // namespace

extern "C" {

void cdp_pg_cnfg_sys_setup_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_setup_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      show_lists(d);
      cdp_pg_redraw_hndlr(ctx);
      break;
    case CDP_OP_UPDATE:
      if (ctx->top != ctx->cur) {
        if (d->prop_step) propagate(ctx, d);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        break;
      }
      update(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: {
      if (cdp_cnfg_is_in_air_lockout()) break;
      if (d->loading) {
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        break;
      }
      const uint8_t sel = ctx->cur->fld_sel;
      const auto pages_pend = ctx->create_pend;
      ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
      if (sel < CFG_SETUP_LISTS && ctx->create_pend != pages_pend) offer_only(d, sel);
      if (ctx->dspch_state == CDP_FLD_ENTERED && sel >= CFG_SETUP_MIN_LEN && sel < CFG_SETUP_BARO_ON) {
        number_entered(ctx, d, sel);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      } else if (ctx->dspch_state == CDP_FLD_ENTERED && sel >= CFG_SETUP_BARO_ON && sel < CFG_SETUP_FLDS) {
        toggled(ctx, d, sel);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;
    }
    case OP_TOGGLE:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (!d->loading && !cdp_cnfg_is_in_air_lockout()) toggled(ctx, d, ctx->cur->fld_sel);
      break;
    case OP_SETTINGS:
    case OP_PROFILE:
      // Settings or the pilot profile changed: everything is read again; settings settle first.
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (op == OP_SETTINGS) {
        d->loading = 1;
        d->load_ms = tsk_usr_get_timer() | 1;
      }
      refresh(d);
      ctx->cur->full_fill = 1;
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      break;
    case OP_PROF_NAME: {
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      char name[USR_PROF_NAME_MAX + 1] = {};
      memcpy(name, ctx->msg->data, USR_PROF_NAME_MAX);
      if (usr_prof_actvte(name) < 0) {
        UTL_rpt_err(SRC, __LINE__, 0, "pilot profile not activated");
        break;
      }
      d->loading = 1;
      d->load_ms = 0;   // until the settings have changed
      ctx->cur->full_fill = 1;
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      break;
    }
    case OP_CHOICE:
      choice(ctx, d);
      break;
    case CDP_OP_SKEY_PRESS:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (ctx->msg->data[0] == SKEY_DFLTS || ctx->msg->data[0] == 0) {
        restore_defaults(d);
        ctx->cur->full_fill = 1;
        cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      } else {
        UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
      }
      break;
    case OP_MENU:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (ctx->msg->data[0] == 0 && ctx->msg->data[1] == 0) {
        restore_defaults(d);
        ctx->cur->full_fill = 1;
        cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      }
      break;
    case CDP_OP_CLOSE:
      cdp_pg_close_hndlr(ctx);
      break;
    default:
      break;
  }
}

}  // extern "C"
