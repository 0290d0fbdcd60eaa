// The airframe configuration file's key tables. The rows of the repeated sections (gauges,
// speed bugs, readouts, ticks, stall-warning tables ...) are written out by small builders the
// first time the table is asked for; every row names its section, key, value kind, offset in the
// group's record and size.
#include "iop_airframe_cnfg_tbl.h"

#include <cstdio>
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"

namespace {

enum : uint32_t {
  K_U8 = INI_KIND_U8,
  K_U16 = INI_KIND_U16,
  K_U32 = INI_KIND_U32,
  K_S16 = INI_KIND_S16,
  K_F32 = INI_KIND_F32,
  K_TEXT = INI_KIND_TEXT,
  K_HEX = INI_KIND_HEX32,
  K_BITS = INI_KIND_BITS32,
  GRP0_FLDS = 1893,
  FTR_FLDS = 93,
  SWS_FLDS = 625,
  // The three counts match what the builders emit. The other groups add 74 rows, which the 128
  // covers, so 2685 of 2739 rows are used. New keys must fit in what is left, as add does not
  // check the bound.
  ROWS_MAX = GRP0_FLDS + FTR_FLDS + SWS_FLDS + 128,
};
// Must equal the loader's constant of the same name, since its checks recognise an unset float by
// exact comparison.
const float INVALID = 9.9e24f;

// Everything but the 8-bit and 16-bit kinds is taken as 4 bytes, text included, so a text row must
// pass its own size to add.
uint32_t width_of(uint32_t kind) {
  switch (kind) {
    case K_U8: return 1;
    case K_U16:
    case K_S16: return 2;
    default: return 4;
  }
}

// The rows of every group, one after another.
struct tbl_builder {
  // The array never moves, so the row pointers that build keeps in g_grps stay valid for the life
  // of the program.
  arfrm_ini_fld rows[ROWS_MAX];
  uint32_t n = 0;
  // The current section name, copied into each row added after it. A builder must set it before
  // its first add, or the rows land in the section used last.
  char sect[ARFRM_SECT_SIZE] = {};

  // Formats without a placeholder simply ignore the extra argument, so one method serves both
  // plain and numbered sections.
  void section(const char* fmt, int a = 0) { snprintf(sect, sizeof sect, fmt, a); }
  void add(const char* key, uint32_t kind, uint32_t offset, uint32_t size = 0) {
    arfrm_ini_fld& r = rows[n++];
    // Clearing the row first supplies the key's terminator, since the copy below moves only the
    // characters.
    memset(&r, 0, sizeof r);
    memcpy(r.section, sect, sizeof r.section);
    // This local n hides the row counter, which has already moved on to the next row.
    const size_t n = strnlen(key, sizeof r.key - 1);   // a key of 24 characters at most, with its NUL
    memcpy(r.key, key, n);
    r.kind = static_cast<uint8_t>(kind);
    r.offset = static_cast<int32_t>(offset);
    r.size = size ? size : width_of(kind);
  }
  void addf(const char* fmt, int a, uint32_t kind, uint32_t offset, uint32_t size = 0) {
    char key[ARFRM_KEY_SIZE];
    snprintf(key, sizeof key, fmt, a);
    add(key, kind, offset, size);
  }
};
tbl_builder g_b;

struct gauge_lim {
  const char* name;
  uint16_t offset;
};
// Each offset is that of the first limit. A gauge takes eight floats, 32 bytes, so ALT1_AMP fills
// 36 to 67 and ALT2_AMP starts at 68. DIG_FLAPS has only six, 24 bytes, so ELEV_TRIM follows it at
// 3752. Other builders fill the larger gaps, such as the fuel capacities from 932 to 955.
const gauge_lim GAUGES[] = {
    {"ALT1_AMP", 36},       {"ALT2_AMP", 68},       {"AOA", 100},          {"BATT_AMP", 132},
    {"ENG1_CHT", 164},      {"ENG2_CHT", 196},      {"ENG1_EGT", 228},     {"ENG2_EGT", 260},
    {"ENG1_FF", 292},       {"ENG2_FF", 324},       {"ENG1_FP", 356},      {"ENG2_FP", 388},
    {"ENG1_GEN_AMP", 420},  {"ENG2_GEN_AMP", 452},  {"ENG1_ITT", 484},     {"ENG2_ITT", 516},
    {"ENG1_MAP", 548},      {"ENG2_MAP", 580},      {"ENG1_N1", 612},      {"ENG2_N1", 644},
    {"ENG1_N2", 676},       {"ENG2_N2", 708},       {"ENG1_OP", 740},      {"ENG2_OP", 772},
    {"ENG1_OT", 804},       {"ENG2_OT", 836},       {"ENG1_TACH", 868},    {"ENG2_TACH", 900},
    {"FQ_CNTR", 956},       {"FQ_WING", 988},       {"HYD1", 1020},        {"HYD2", 1052},
    {"PBUS_VLT", 1084},     {"SBUS_VLT", 1116},     {"VAC1", 1148},        {"VAC2", 1180},
    {"ENG1_TIT", 1324},     {"ENG2_TIT", 1356},     {"FTEMP_WING", 1400},  {"FTEMP_CNTR", 1432},
    {"ENG1_CT", 1464},      {"ENG2_CT", 1496},      {"ENG1_GBOXT", 1528},  {"ENG2_GBOXT", 1560},
    {"ENG1_LOAD", 1592},    {"ENG2_LOAD", 1624},    {"CABIN_TEMP", 1656},  {"DIG_FLAPS", 3728},
    {"ELEV_TRIM", 3752},    {"RUDD_TRIM", 3784},    {"DEICE_QTY_1", 6220}, {"DEICE_QTY_2", 6252},
    {"DEICE_QTY_3", 6284},  {"CO_LEVEL", 6320},
};

// Rows may stand in any order, because each carries its own offset. What matters is that fields do
// not overlap: crg_pn takes bytes 1 to 22, eng_type is at 23, and byte 27 is left free so that
// ovspd_warn starts on a multiple of 4.
void add_general(tbl_builder& b) {
  b.section("ARFRM.GENERAL");
  b.add("ac_type", K_U8, 0);
  b.add("crg_pn", K_TEXT, 1, 22);
  b.add("eng_type", K_U8, 23);
  b.add("num_eng", K_U8, 24);
  b.add("num_cyl", K_U8, 25);
  b.add("num_comp", K_U8, 26);
  b.add("ovspd_warn", K_F32, 28);
  b.add("ovbst_warn", K_F32, 32);
  b.add("cnfg_rev", K_U16, 3816);
  b.add("ac_name", K_TEXT, 6352, 40);
  b.add("max_landing_weight", K_F32, 6568);
  b.add("max_takeoff_weight", K_F32, 6572);
  b.add("max_zero_fuel_weight", K_F32, 6576);
  b.add("max_alt_sel", K_F32, 6812);
  b.add("nav_center_offset_vert", K_F32, 6616);
  b.add("splsh_scrn_filename", K_TEXT, 6816, 40);
  b.add("splsh_scrn_file_path", K_TEXT, 6856, 40);
  b.add("autozoom_max_minutes", K_U32, 6960);
  b.add("autozoom_min_minutes", K_U32, 6964);
  b.add("allow_pwr_mgmt", K_U8, 6968);
  b.add("max_pwr_glitch_ms", K_S16, 6970);
  b.add("allow_bkup_cap_fail_alrt", K_U8, 6972);
  b.add("software_product", K_U8, 6973);
  b.add("use_gradient_hrzn", K_U8, 6974);
  // The loader reads this field directly through OFS_PERF_NAME and PERF_NAME_SIZE, so offset 7012
  // and size 40 must change in both places.
  b.add("perf_data_filename", K_TEXT, 7012, 40);
  // convert_fld recognises this row by its section and by offset 7052 to keep the value out of
  // reports. Moving the field or renaming the section without changing that test would send it
  // down the ordinary path.
  b.add("af_password", K_TEXT, 7052, 64);
  b.add("takeoff_threshold", K_F32, 7328);
  b.add("rpm_20_sec_warn_delay", K_F32, 7716);
  b.add("rpm_0_sec_warn_delay", K_F32, 7720);
}

void add_gauge_limits(tbl_builder& b) {
  static const char* const LIM[8] = {"gauge_min", "gauge_max", "min_warn", "min_ctn",
                                     "min_safe",  "max_safe",  "max_ctn",  "max_warn"};
  static const char* const FLAPS[6] = {"min_up", "max_up", "min_takeoff", "max_takeoff", "min_down", "max_down"};
  for (const gauge_lim& g : GAUGES) {
    // The name is written straight into sect because section() can only format an integer.
    snprintf(b.sect, sizeof b.sect, "ARFRM.GAUGE.%s", g.name);
    const bool flaps = strcmp(g.name, "DIG_FLAPS") == 0;
    // Limits lie in name order, 4 bytes apart: max_warn of ENG1_OT is the eighth, at 804 + 28 =
    // 832. For DIG_FLAPS both the names and the count change, and running to eight there would
    // reach into ELEV_TRIM.
    for (uint32_t k = 0; k < (flaps ? 6u : 8u); ++k) b.add(flaps ? FLAPS[k] : LIM[k], K_F32, g.offset + 4 * k);
  }
}

void add_fuel_tapes(tbl_builder& b) {
  b.section("ARFRM.FUEL");
  b.add("fcpty_cntr", K_F32, 932);
  b.add("fcpty_left", K_F32, 936);
  b.add("fcpty_rght", K_F32, 940);
  b.add("measurble_fcpty_cntr", K_F32, 944);
  b.add("measurble_fcpty_left", K_F32, 948);
  b.add("measurble_fcpty_rght", K_F32, 952);
  b.add("fuel_type", K_U8, 1388);
  // The tachometer group reads tach_timer from this same section. The keys differ, so one section
  // of the file feeds two records.
  b.section("ARFRM.TACH_TIMER");
  b.add("min_timer", K_F32, 1392);
  b.add("one_to_one", K_F32, 1396);
  b.section("ARFRM.PFD_CNFG");
  b.add("alt_rng", K_F32, 1212);
  b.add("as_rng", K_F32, 1216);
  b.add("vs_rng", K_U8, 1220);
}

void add_vspeeds_gauges(tbl_builder& b) {
  for (int n = 1; n <= 30; ++n) {
    // Sections count from 1 and slots from 0, hence n - 1. VSPEED30 starts at 1688 + 68 * 29 =
    // 3660 and its slot ends at 3727, just before DIG_FLAPS. The keys cover the first 52 bytes of
    // a slot; the other 16 keep what was stored.
    const uint32_t at = 1688 + 68 * static_cast<uint32_t>(n - 1);
    b.section("ARFRM.VSPEED%d", n);
    b.add("abbr_color", K_HEX, at + 0);
    b.add("graphic", K_U32, at + 4);
    b.add("graphic_color", K_HEX, at + 8);
    b.add("dflt_spd", K_F32, at + 12);
    b.add("max_spd", K_F32, at + 16);
    b.add("min_spd", K_F32, at + 20);
    b.add("page_flags", K_U32, at + 24);
    b.add("general_flags", K_U32, at + 28);
    b.add("abbr", K_TEXT, at + 32, 8);
    b.add("name", K_TEXT, at + 40, 12);
  }
  for (int n = 0; n < 20; ++n) {
    // These sections count from 0, with 120 bytes each, so GAUGE3 starts at 4180. The twentieth
    // slot ends at 6219, right before DEICE_QTY_1. A section such as ARFRM.GAUGE3 is distinct from
    // the limit sections, which have a dot after GAUGE.
    const uint32_t at = 3820 + 120 * static_cast<uint32_t>(n);
    b.section("ARFRM.GAUGE%d", n);
    b.add("band_cnt", K_U8, at);
    b.add("min", K_F32, at + 4);
    b.add("max", K_F32, at + 8);
    // The bands are stored as three parallel arrays, not as ten triples: values at 12 to 51,
    // colours at 52 to 91 and behaviours, one byte each, at 92 to 101. Band 2 is therefore spread
    // over offsets 20, 60 and 94 of the slot.
    for (int k = 0; k < 10; ++k) b.addf("value%d", k, K_F32, at + 12 + 4 * static_cast<uint32_t>(k));
    for (int k = 0; k < 10; ++k) b.addf("color%d", k, K_HEX, at + 52 + 4 * static_cast<uint32_t>(k));
    for (int k = 0; k < 10; ++k) b.addf("behavior%d", k, K_U8, at + 92 + static_cast<uint32_t>(k));
    b.add("title", K_TEXT, at + 102, 16);
  }
}

void add_tapes_readouts(tbl_builder& b) {
  b.section("ARFRM.TAWS_AUDIO");
  b.add("cnfg_bits", K_U16, 6316);
  b.section("ARFRM.AIRSPEED_TAPE");
  b.add("vne_ofst", K_F32, 6552);
  b.add("vne_slope", K_F32, 6556);
  b.add("vno_ofst", K_F32, 6560);
  b.add("vno_slope", K_F32, 6564);
  b.add("mmo", K_F32, 6580);
  b.add("mach_on", K_F32, 6584);
  b.add("ovsp_dis_pad_mach", K_F32, 6588);
  b.add("ovsp_dis_pad_ias", K_F32, 6592);
  b.add("mach_off", K_F32, 6620);
  // This one lies apart from the section's other fields, behind the initial fuel ticks that end at
  // 7627.
  b.add("flags", K_U32, 7628);
  for (int n = 0; n < 20; ++n) {
    b.section("ARFRM.READOUT%d", n);
    // Minimum and maximum alternate, 8 bytes per readout, so READOUT5 has them at 6432 and 6436.
    // The twenty pairs end at 6551, right before vne_ofst.
    b.add("min", K_F32, 6392 + 8 * static_cast<uint32_t>(n));
    b.add("max", K_F32, 6396 + 8 * static_cast<uint32_t>(n));
  }
  for (int n = 0; n < 20; ++n) {
    b.section("ARFRM.TICK%d", n);
    b.add("tick_minor", K_F32, 7116 + 8 * static_cast<uint32_t>(n));
    b.add("tick_major", K_F32, 7120 + 8 * static_cast<uint32_t>(n));
  }
  b.section("ARFRM.VNAV");
  b.add("min_fpa", K_F32, 6596);
  b.add("dflt_dscnt_fpa", K_F32, 6600);
  b.add("min_dscnt_fpa", K_F32, 6604);
  b.add("min_vspd", K_F32, 6608);
  b.add("auto_nom", K_U8, 6612);
}

void add_ports(tbl_builder& b) {
  b.section("ARFRM.PORT_MNTR");
  // One buffer can serve all the keys because add copies the text into the row.
  char key[ARFRM_KEY_SIZE];
  static const struct {
    const char* unit;
    uint16_t at;
  } PXO[2] = {{"pxo1", 6624}, {"pxo2", 6647}}, DSPL[3] = {{"mfd1", 6670}, {"pfd1", 6674}, {"pfd2", 6678}},
    QUN[2] = {{"qun1", 6682}, {"qun2", 6738}};
  // A unit takes 8 + 5 + 8 + 2 = 23 bytes, which is the distance from 6624 to 6647. Ports count
  // from 1 and offsets from 0, so pxo2.a429_3 is at 6647 + 13 + 2 = 6662. Another port of a kind
  // would shift the kinds behind it and the next unit.
  for (const auto& u : PXO) {
    for (int k = 1; k <= 8; ++k) {
      snprintf(key, sizeof key, "%s.rs232_%d", u.unit, k);
      b.add(key, K_U8, u.at + static_cast<uint32_t>(k - 1));
    }
    for (int k = 1; k <= 5; ++k) {
      snprintf(key, sizeof key, "%s.rs485_%d", u.unit, k);
      b.add(key, K_U8, u.at + 8 + static_cast<uint32_t>(k - 1));
    }
    for (int k = 1; k <= 8; ++k) {
      snprintf(key, sizeof key, "%s.a429_%d", u.unit, k);
      b.add(key, K_U8, u.at + 13 + static_cast<uint32_t>(k - 1));
    }
    for (int k = 1; k <= 2; ++k) {
      snprintf(key, sizeof key, "%s.can_%d", u.unit, k);
      b.add(key, K_U8, u.at + 21 + static_cast<uint32_t>(k - 1));
    }
  }
  // Each display takes four bytes, two serial ports and then two A429 ports: pfd1.a429_2 is at
  // 6674 + 2 + 1 = 6677.
  for (const auto& u : DSPL) {
    for (int k = 1; k <= 2; ++k) {
      snprintf(key, sizeof key, "%s.rs232_%d", u.unit, k);
      b.add(key, K_U8, u.at + static_cast<uint32_t>(k - 1));
    }
    for (int k = 1; k <= 2; ++k) {
      snprintf(key, sizeof key, "%s.a429_%d", u.unit, k);
      b.add(key, K_U8, u.at + 2 + static_cast<uint32_t>(k - 1));
    }
  }
  for (const auto& u : QUN) {
    for (int k = 1; k <= 16; ++k) {
      snprintf(key, sizeof key, "%s.rs485_%d", u.unit, k);
      b.add(key, K_U8, u.at + static_cast<uint32_t>(k - 1));
    }
    for (int k = 1; k <= 40; ++k) {
      snprintf(key, sizeof key, "%s.arnc_%d", u.unit, k);
      b.add(key, K_U8, u.at + 17 + static_cast<uint32_t>(k - 1));
    }
  }
}

void add_allowed_tolerance(tbl_builder& b) {
  static const char* const ALLOWED[34] = {
      "dis_spd.metric",    "dis_spd.nautical",  "alt_vs.feet",        "alt_vs.meters",     "temp.celsius",
      "temp.fahrenheit",   "fuel.gallons",      "fuel.imp_gals",      "fuel.kilograms",    "fuel.liters",
      "fuel.pounds",       "weight.kilograms",  "weight.pounds",      "position.hdm",      "position.hdms",
      "position.mgrs",     "position.utm_ups",  "voice.male",         "voice.female",      "fd_frmt.single_cue",
      "fd_frmt.dual_cue",  "fd_frmt.any",       "cnfg_fld.brg",       "cnfg_fld.dis",      "cnfg_fld.end",
      "cnfg_fld.esa",      "cnfg_fld.eta",      "cnfg_fld.fob",       "cnfg_fld.fod",      "cnfg_fld.msa",
      "cnfg_fld.tas",      "cnfg_fld.tke",      "cnfg_fld.vsr",       "cnfg_fld.xtk",
  };
  b.section("ARFRM.ALLOWED_CNFG");
  // The position in ALLOWED is the byte offset from 6896: position.hdm is entry 13 and goes to
  // 6909. A name inserted in the middle would move every later setting to another byte of the
  // stored record.
  for (uint32_t k = 0; k < 34; ++k) b.add(ALLOWED[k], K_U8, 6896 + k);
  static const char* const TOL[9] = {"alt",            "hdg",            "ias_zone_1",
                                     "ias_zone_2",     "ias_tol_zone_0", "ias_tol_zone_1",
                                     "ias_tol_zone_2", "pitch",          "roll"};
  b.section("ARFRM.TOLERANCE");
  // Order is layout here too: pitch is entry 7, at 6976 + 28 = 7004, and roll ends at 7011, right
  // before the performance file name.
  for (uint32_t k = 0; k < 9; ++k) b.add(TOL[k], K_F32, 6976 + 4 * k);
  static const char* const HORZ[3] = {"PFD1", "PFD2", "MFD1"};
  static const char* const COLOURS[4] = {"terrain_hrzn", "grnd_hrzn", "sky_hrzn_g", "sky_up_g"};
  static const char* const RGB[3] = {"red", "green", "blue"};
  for (uint32_t d = 0; d < 3; ++d) {
    // Each display has 16 bytes: two heights, four colours of three bytes, and a 16-bit checksum
    // at 14 that is taken from the file like any other value.
    const uint32_t at = 7276 + 16 * d;
    snprintf(b.sect, sizeof b.sect, "ARFRM.GRAD_HORZ.%s", HORZ[d]);
    b.add("ground_height", K_U8, at);
    b.add("sky_height", K_U8, at + 1);
    for (uint32_t c = 0; c < 4; ++c)
      for (uint32_t k = 0; k < 3; ++k) {
        char key[ARFRM_KEY_SIZE];
        snprintf(key, sizeof key, "%s.%s", COLOURS[c], RGB[k]);
        // For example sky_hrzn_g.blue of PFD2 has c = 2 and k = 2, so it lies at 7292 + 2 + 6 + 2
        // = 7302.
        b.add(key, K_U8, at + 2 + 3 * c + k);
      }
    b.add("checksum", K_U16, at + 14);
  }
  b.section("ARFRM.PFD_WIND_OPTNS");
  for (int k = 1; k <= 3; ++k) b.addf("optn_%d", k, K_U8, 7324 + static_cast<uint32_t>(k - 1));
}

void add_hsdb_ticks_overspeed(tbl_builder& b) {
  static const char* const UNITS[15] = {"pfd_1", "pfd_2", "mfd_1", "mfd_2", "cdu_5", "cdu_6", "cdu_7", "cdu_8",
                                        "pxo_1", "pxo_2", "dru_1", "wyk12", "qun_1", "qun_2", "luq"};
  b.section("ARFRM.DIRECT_HSDB");
  for (uint32_t k = 0; k < 15; ++k) b.add(UNITS[k], K_U32, 7332 + 4 * k);
  // The slots from 15 on have no unit name, and their key carries the slot number itself: lru_15
  // is at 7332 + 60 = 7392. Unlike the ports, nothing is subtracted from the number. The 32 slots
  // end at 7459, right before tick_cnt.
  for (int k = 15; k <= 31; ++k) b.addf("lru_%d", k, K_U32, 7332 + 4 * static_cast<uint32_t>(k));
  b.section("ARFRM.INIT_FUEL_TICKS");
  b.add("tick_cnt", K_U8, 7460);
  b.add("tabs", K_F32, 7464);
  for (int k = 0; k < 10; ++k) {
    const uint32_t at = 7468 + 16 * static_cast<uint32_t>(k);
    b.addf("value%d", k, K_F32, at);
    b.addf("tick_hght%d", k, K_F32, at + 4);
    // A tick takes 16 bytes: value3 is at 7516, tick_hght3 at 7520 and label3 at 7524. The label's
    // size is 7 of the 8 bytes left, so the last byte of each slot is never written from the file.
    b.addf("label%d", k, K_TEXT, at + 8, 7);
  }
  b.section("ARFRM.OVERSPEED");
  b.add("num_thresh", K_U8, 7632);
  for (int k = 1; k <= 20; ++k) b.addf("thresh%d", k, K_F32, 7636 + 4 * static_cast<uint32_t>(k - 1));
}

// The feature record's keys with their kinds, offsets and built-in defaults.
struct ftr_key {
  const char* key;
  uint8_t kind;
  uint16_t offset;
  // Held as a float for every kind and narrowed by arfrm_ftr_dflts. It is not used for the text
  // and bit-field rows.
  float dflt;
};
// One table drives both the file keys and the built-in defaults, so a new feature needs only a row
// here and a higher FTR_FLDS. The count must match the rows exactly: a missing one would leave a
// null key for add to read. The loader addresses taws_enabled and rirarariv_enabled by the fixed
// offsets 81 and 112, which must follow any move.
const ftr_key FTR[FTR_FLDS] = {
    {"annun_style", K_U8, 0, 1},              {"show_comm_rx_ind", K_U8, 1, 1},
    {"stby_chnl_stby_freq_clr", K_U8, 2, 14}, {"dflt_fflow_units", K_U8, 3, 14},
    {"dflt_fuel_units", K_U8, 4, 13},         {"dflt_posn_frmt", K_U8, 5, 0},
    {"dflt_temp_units", K_U8, 6, 4},          {"cels_units_allowed", K_U8, 7, 1},
    {"fah_units_allowed", K_U8, 8, 1},        {"fuel_gal_units_allowed", K_U8, 9, 1},
    {"fuel_ig_units_allowed", K_U8, 10, 1},   {"fuel_kg_units_allowed", K_U8, 11, 1},
    {"fuel_lt_units_allowed", K_U8, 12, 1},   {"fuel_lb_units_allowed", K_U8, 13, 1},
    {"posn_dm_frmt_allowed", K_U8, 14, 1},    {"posn_dms_frmt_allowed", K_U8, 15, 1},
    {"posn_mgrs_frmt_allowed", K_U8, 16, 1},  {"posn_utm_frmt_allowed", K_U8, 17, 1},
    {"air_temp_type", K_U8, 18, 0},           {"usr_n1_ref", K_U8, 19, 1},
    {"tot_style", K_U8, 20, 0},               {"engn_skey_style", K_U8, 21, 0},
    {"engn_assist_avail", K_U8, 22, 1},       {"tot_limit", K_U8, 23, 0},
    {"prof_enable", K_U8, 25, 1},             {"arv_alrt_enable", K_U8, 26, 1},
    {"forced_temp", K_U8, 27, 10},            {"forced_fqty", K_U8, 28, 13},
    {"forced_fflow", K_U8, 29, 14},           {"forced_lpress", K_U8, 30, 33},
    {"alt_alrt_on", K_U8, 31, 1},             {"alt_alrt_thrsh", K_F32, 32, 304.804f},
    {"alt_alrt_dev_lim", K_F32, 36, 60.9607f}, {"airplane_icon", K_U8, 40, 0},
    {"dig_crs_hdg_tmout", K_U8, 41, 1},       {"alt_alrt_thrsh_msg", K_U8, 42, 4},
    {"alt_alrt_dev_lim_msg", K_U8, 43, 4},    {"alt_alrt_bynd_lim_msg", K_U8, 44, 4},
    {"tach_timer_trigger", K_U8, 45, 0},      {"water_rnwy", K_U8, 46, 1},
    {"crs_ref_use_src_clr", K_U8, 47, 0},     {"brg_ptrs_enabled", K_U8, 48, 0},
    {"eis_thumbnail", K_U8, 49, 0},           {"chklst_file", K_TEXT, 50, 0},
    {"allow_arc_hsi", K_U8, 80, 0},           {"taws_enabled", K_U8, 81, 1},
    {"dsbl_takeoff_refs", K_F32, 84, 1e25f},  {"air_temp_2_type", K_U8, 88, 5},
    {"wyk12_mute_on_aspd", K_U8, 89, 0},      {"wyk12_mute_aspd", K_F32, 92, 0},
    {"option_flags", K_BITS, 96, 0},          {"dsbl_cal_group", K_U8, 100, 0},
    {"cas_style", K_U16, 102, 0},             {"alt_sel_size", K_U8, 104, 0},
    {"wthr_tgt_alrt_allowed", K_U8, 105, 1},  {"dflt_weight_units", K_U8, 106, 24},
    {"show_weight_page", K_U8, 107, 0},       {"forced_alt", K_U8, 108, 12},
    {"forced_vert_spd", K_U8, 109, 11},       {"aud_msg_src", K_U8, 110, 1},
    {"no_music_in_cockpit", K_U8, 111, 0},    {"rirarariv_enabled", K_U8, 112, 2},
    {"forced_spd", K_U8, 113, 23},            {"auto_ils_cdi", K_U8, 114, 1},
    {"show_comm_man_sq_ind", K_U8, 115, 0},   {"sar_enabled", K_U8, 116, 0},
    {"kvr_auto_rvrsn_allowed", K_U8, 117, 1}, {"enable_taws_emc_test", K_U8, 118, 0},
    {"ng_idle", K_F32, 120, 48},              {"ng_run", K_F32, 124, 60},
    {"ng_stdn", K_F32, 128, 40},              {"itt_off", K_F32, 132, 200},
    {"itt_idle", K_F32, 136, 400},            {"sky_ptr_enabled", K_U8, 140, 0},
    {"show_gs", K_U8, 141, 0},                {"status_bar_format", K_U8, 142, 0},
    {"fyb_to_length", K_U16, 144, 0},         {"fyb_to_option", K_U8, 146, 0},
    {"enable_key_playback", K_U8, 147, 0},    {"inhibit_red_on_black", K_U8, 148, 0},
    {"fuel_econ_units", K_U8, 149, 44},       {"fd_hollow_enabled", K_U8, 150, 0},
    {"gray_borders_enabled", K_U8, 151, 0},   {"use_alt_xpdr_loc", K_U8, 152, 0},
    {"enable_alt_nav_com_dspl", K_U8, 153, 0}, {"run_10_mfd_on_12", K_U8, 154, 0},
    {"enable_alt_zero_char", K_U8, 155, 0},   {"enbl_nav_com_box_hglt", K_U8, 156, 1},
    {"sws_type", K_U8, 157, 0},               {"pwrp_init_page", K_U8, 158, 0},
    {"forced_dist", K_U8, 159, 30},           {"kap_140_config", K_U8, 160, 0},
    {"rvrsn_init_page", K_U8, 161, 0},
};
// Fills the space from chklst_file at 50 up to allow_arc_hsi at 80.
const uint32_t FTR_CHKLST_SIZE = 30;

void add_feature(tbl_builder& b) {
  b.section("ARFRM.FEATURE");
  for (const ftr_key& f : FTR) b.add(f.key, f.kind, f.offset, f.kind == K_TEXT ? FTR_CHKLST_SIZE : 0);
}

// A table of floats x_1..x_n or y_1..y_n.
void add_floats(tbl_builder& b, const char* sect, const char* fmt, uint32_t n, uint32_t at) {
  snprintf(b.sect, sizeof b.sect, "%s", sect);
  // Keys count from 1 and the table from 0: x_1 is at the base and x_3 is 8 bytes on. AOA_RATE's
  // x_20 falls at 48 + 76 = 124, and the next table starts at 128.
  for (uint32_t k = 1; k <= n; ++k) b.addf(fmt, static_cast<int>(k), K_F32, at + 4 * (k - 1));
}

// Every table gets rows for its full capacity, 10 flap positions or 20 points, whatever the four
// counts say. iop_airframe_cnfg_chk_sws uses the counts to decide which entries must be set, and
// it repeats these offsets as numbers, so a moved table must be changed there as well.
void add_sws(tbl_builder& b) {
  b.section("ARFRM.SWS");
  b.add("flap_disc_cnt", K_U8, 0);
  b.add("aoa_rate_cnt", K_U8, 1);
  b.add("lat_accel_cnt", K_U8, 2);
  b.add("mach_cnt", K_U8, 3);
  b.add("ice_takeoff_time", K_U16, 4);
  add_floats(b, "ARFRM.SWS.FLAP_POSITION", "x_%d", 10, 8);
  add_floats(b, "ARFRM.SWS.AOA_RATE", "x_%d", 20, 48);
  add_floats(b, "ARFRM.SWS.LAT_ACCEL", "x_%d", 20, 128);
  add_floats(b, "ARFRM.SWS.MACH", "x_%d", 20, 208);
  char sect[ARFRM_SECT_SIZE];
  // There is one section per flap position, numbered from 0, while the keys inside count from 1.
  // DELTA_AOA_RATE.4 starts at 288 + 320 = 608 and its y_2 is at 612. The ten rows of 80 bytes end
  // at 1087, where the lateral acceleration rows take over.
  for (uint32_t f = 0; f < 10; ++f) {
    snprintf(sect, sizeof sect, "ARFRM.SWS.DELTA_AOA_RATE.%u", f);
    add_floats(b, sect, "y_%d", 20, 288 + 80 * f);
  }
  for (uint32_t f = 0; f < 10; ++f) {
    snprintf(sect, sizeof sect, "ARFRM.SWS.DELTA_LAT_ACCEL.%u", f);
    add_floats(b, sect, "y_%d", 20, 1088 + 80 * f);
  }
  static const struct {
    const char* sect;
    uint16_t n, at;
  } VALUES[] = {
      {"ARFRM.SWS.STALL_ON_AOA", 10, 1888},        {"ARFRM.SWS.STALL_ON_AOA_MACH", 20, 1928},
      {"ARFRM.SWS.STALL_ON_AOA_ICE", 10, 2008},    {"ARFRM.SWS.STALL_ON_AOA_GEAR", 10, 2048},
      {"ARFRM.SWS.STALL_OFF_AOA_DELTA", 10, 2088}, {"ARFRM.SWS.ZERO_LIFT_AOA", 10, 2128},
      {"ARFRM.SWS.ZERO_LIFT_AOA_ICE", 10, 2168},   {"ARFRM.SWS.ZERO_LIFT_AOA_GEAR", 10, 2208},
      {"ARFRM.SWS.MAX_AOA", 10, 2248},             {"ARFRM.SWS.MAX_AOA_MACH", 20, 2288},
      {"ARFRM.SWS.MAX_AOA_ICE", 10, 2368},         {"ARFRM.SWS.MAX_AOA_GEAR", 10, 2408},
      {"ARFRM.SWS.YELLOW_BAND_OFST", 10, 2448},
  };
  for (const auto& v : VALUES) add_floats(b, v.sect, "y_%d", v.n, v.at);
}

// The order fixes each quantity's 16-byte slot in the voted record: PITCH_RATE is entry 6 and
// starts at 96.
const char* const VOTED[10] = {"FLAP", "MACH", "IAS", "TAS", "ROLL", "PITCH", "PITCH_RATE", "X_ACCEL", "Y_ACCEL", "Z_ACCEL"};

// Offsets restart at 0 for each group, since each has its own record, and they must agree with the
// group's tag map below. A group with a builder of its own would add no rows here.
void add_small_groups(tbl_builder& b, uint32_t grp) {
  switch (grp) {
    case ARFRM_GRP_TACH: b.section("ARFRM.TACH_TIMER"); b.add("tach_timer", K_F32, 0); break;
    case ARFRM_GRP_AUDIO: b.section("ARFRM.AUDIO"); b.add("voice", K_U8, 0); break;
    case ARFRM_GRP_PYB:
      b.section("ARFRM.PYB_FLTR");
      b.add("airspeed_tc_lo", K_F32, 0);
      b.add("airspeed_tc_hi", K_F32, 4);
      b.add("airspeed_trans_to_hi", K_F32, 8);
      b.add("airspeed_trans_to_lo", K_F32, 12);
      b.add("vertical_speed_tc", K_F32, 16);
      b.section("ARFRM.PYB_ALERTS");
      b.add("pyb_1_alt_ec", K_U8, 20);
      b.add("pyb_1_as_ec", K_U8, 21);
      b.add("pyb_2_alt_ec", K_U8, 22);
      b.add("pyb_2_as_ec", K_U8, 23);
      break;
    case ARFRM_GRP_DSCRT:
      // Both limit sections use the same two key names. The section keeps them apart, and the
      // offsets put them one after the other in a single record.
      b.section("ARFRM.DSCRT.STICK_LIMIT");
      b.add("threshold", K_F32, 0);
      b.add("extinguish", K_F32, 4);
      b.section("ARFRM.DSCRT.RUDDER_LIMIT");
      b.add("threshold", K_F32, 8);
      b.add("extinguish", K_F32, 12);
      break;
    case ARFRM_GRP_COMMAND:
      // run_commands reads these two bytes as cmd[0] and cmd[1].
      b.section("ARFRM.COMMAND");
      b.add("load_ftr_dflts", K_U8, 0);
      b.add("load_sws_dflts", K_U8, 1);
      break;
    case ARFRM_GRP_LEANING:
      b.section("ARFRM.LEANING");
      b.add("temp_drop", K_F32, 0);
      b.add("fflow_hyst", K_F32, 4);
      break;
    case ARFRM_GRP_STEC:
      b.section("ARFRM.STEC_FD");
      b.add("ptch_fltr_cnst", K_F32, 0);
      b.add("roll_fltr_cnst", K_F32, 4);
      break;
    case ARFRM_GRP_FD: b.section("ARFRM.FD"); b.add("format", K_U8, 0); break;
    case ARFRM_GRP_RADIO_ALT:
      b.section("ARFRM.RADIO_ALT");
      b.add("show_ra_lbl", K_U8, 0);
      b.add("ra_fltr_cnst", K_F32, 4);
      break;
    case ARFRM_GRP_AOA: {
      static const char* const AOA[10] = {"pot_scale", "pot_offset", "min_ref_volts", "max_ref_volts", "min_ground",
                                          "max_ground", "min_air", "max_air", "airspeed", "compare"};
      b.section("ARFRM.TYPE2_AOA");
      // iop_airframe_cnfg_chk_aoa tests the float at offset 8, which is min_ref_volts because it
      // is third in the list. Reordering the names would make it test another value.
      for (uint32_t k = 0; k < 10; ++k) b.add(AOA[k], K_F32, 4 * k);
      break;
    }
    case ARFRM_GRP_VOTED:
      for (uint32_t v = 0; v < 10; ++v) {
        snprintf(b.sect, sizeof b.sect, "ARFRM.VOTED.%s", VOTED[v]);
        // A slot is a 16-bit latency, two unused bytes and three floats. The low_thresh of ROLL,
        // entry 4, is at 64 + 8 = 72. The defaults and the check step through the record by the
        // same 16 bytes.
        b.add("mscmpr_latency", K_U16, 16 * v);
        b.add("mscmpr_thresh", K_F32, 16 * v + 4);
        b.add("low_thresh", K_F32, 16 * v + 8);
        b.add("high_thresh", K_F32, 16 * v + 12);
      }
      break;
    default: break;
  }
}

const arfrm_tag_map TACH_TAGS[] = {{6081, 0, 4}};
const arfrm_tag_map FTR_TAGS[] = {{6004, 0, ARFRM_FTR_SIZE}};
const arfrm_tag_map AUDIO_TAGS[] = {{3138, 0, 1}};
// Each entry gives a tag, its offset in the record and its width. The tag numbers do not run in
// field order, so they are listed one by one: the float at 0 is tag 6167 and the float at 4 is tag
// 6269.
const arfrm_tag_map PYB_TAGS[] = {{6167, 0, 4},  {6269, 4, 4},  {6270, 8, 4},  {6271, 12, 4}, {6168, 16, 4},
                                  {6195, 20, 1}, {6196, 21, 1}, {6197, 22, 1}, {6198, 23, 1}};
const arfrm_tag_map DSCRT_TAGS[] = {{6205, 0, 4}, {6206, 4, 4}, {6236, 8, 4}, {6237, 12, 4}};
const arfrm_tag_map LEANING_TAGS[] = {{6247, 0, 4}, {6248, 4, 4}};
const arfrm_tag_map STEC_TAGS[] = {{6259, 0, 4}, {6260, 4, 4}};
const arfrm_tag_map FD_TAGS[] = {{3182, 0, 1}};
// The tag numbers run against the offsets: the label flag at 0 is 6283 and the filter constant at
// 4 is 6282.
const arfrm_tag_map RA_TAGS[] = {{6283, 0, 1}, {6282, 4, 4}};
const arfrm_tag_map SWS_TAGS[] = {{6315, 0, ARFRM_SWS_SIZE}};
const arfrm_tag_map AOA_TAGS[] = {{6316, 0, ARFRM_AOA_SIZE}};
const arfrm_tag_map VOTED_TAGS[] = {{6317, 0, ARFRM_VOTED_SIZE}};

struct grp_def {
  uint16_t rec_size;
  const arfrm_tag_map* tags;
  uint16_t tag_cnt;
};
// Yields two initialisers, the array and its length. It needs a real array, because sizeof on a
// pointer would give a wrong count.
#define TAGS(t) t, static_cast<uint16_t>(sizeof t / sizeof t[0])
// Entries stand in group number order, the same as in grp_recs::of. The general group has no tags
// here because its items come from the cache layout, and the command group has none because its
// flags are acted on and not stored.
const grp_def GRP_DEFS[ARFRM_GRP_CNT] = {
    {ARFRM_REC_MAX, nullptr, 0}, {4, TAGS(TACH_TAGS)},  {ARFRM_FTR_SIZE, TAGS(FTR_TAGS)},
    {1, TAGS(AUDIO_TAGS)},       {24, TAGS(PYB_TAGS)},  {16, TAGS(DSCRT_TAGS)},
    {2, nullptr, 0},             {8, TAGS(LEANING_TAGS)}, {8, TAGS(STEC_TAGS)},
    {1, TAGS(FD_TAGS)},          {8, TAGS(RA_TAGS)},    {ARFRM_SWS_SIZE, TAGS(SWS_TAGS)},
    {ARFRM_AOA_SIZE, TAGS(AOA_TAGS)}, {ARFRM_VOTED_SIZE, TAGS(VOTED_TAGS)},
};
#undef TAGS

arfrm_ini_grp g_grps[ARFRM_GRP_CNT];
bool g_built = false;

// Lays the groups' rows end to end and notes where each starts. Within a group, the rows of one
// section stay together, which iop_airframe_cnfg_load_grp relies on to look each section up once.
void build() {
  tbl_builder& b = g_b;
  b.n = 0;
  for (uint32_t g = 0; g < ARFRM_GRP_CNT; ++g) {
    const uint32_t first = b.n;
    if (g == ARFRM_GRP_GENERAL) {
      add_general(b);
      add_gauge_limits(b);
      add_fuel_tapes(b);
      add_vspeeds_gauges(b);
      add_tapes_readouts(b);
      add_ports(b);
      add_allowed_tolerance(b);
      add_hsdb_ticks_overspeed(b);
    } else if (g == ARFRM_GRP_FEATURE) {
      add_feature(b);
    } else if (g == ARFRM_GRP_SWS) {
      add_sws(b);
    } else {
      add_small_groups(b, g);
    }
    // The count is the rows added since first was taken, so the general group gets 1893 rows from
    // the start of the array and the next group begins at row 1893.
    g_grps[g] = {static_cast<uint16_t>(b.n - first), b.rows + first, GRP_DEFS[g].rec_size, GRP_DEFS[g].tags,
                 GRP_DEFS[g].tag_cnt};
  }
  g_built = true;
}

void put_f32(uint8_t* rec, uint32_t at, float v) { memcpy(rec + at, &v, 4); }

}  // namespace

extern "C" const arfrm_ini_grp* arfrm_ini_grp_tbl(void) {
  // The tables are built on the first call. Later calls return the same array, so callers may keep
  // references into it.
  if (!g_built) build();
  return g_grps;
}

extern "C" void arfrm_ftr_dflts(uint8_t* rec) {
  // Clears the gaps between fields as well as the bit field, which has no case of its own below.
  memset(rec, 0, ARFRM_FTR_SIZE);
  for (const ftr_key& f : FTR) {
    switch (f.kind) {
      case K_U8: rec[f.offset] = static_cast<uint8_t>(f.dflt); break;
      case K_U16:
        // Written low byte first, the order in which the loader's u16_at reads: 300 would become
        // 0x2C, 0x01.
        rec[f.offset] = static_cast<uint8_t>(static_cast<uint32_t>(f.dflt));
        rec[f.offset + 1] = static_cast<uint8_t>(static_cast<uint32_t>(f.dflt) >> 8);
        break;
      case K_F32: put_f32(rec, f.offset, f.dflt); break;
      // The 12 bytes are eleven characters and the terminator. The rest of the 30-byte field is
      // already zero.
      case K_TEXT: memcpy(rec + f.offset, "chklist.ace", 12); break;
      default: break;   // the option bits are 0
    }
  }
}

extern "C" void arfrm_sws_dflts(uint8_t* rec) {
  // The four counts become 0, so a defaulted record fails its check until the file supplies counts
  // and table values.
  memset(rec, 0, ARFRM_SWS_SIZE);
  rec[4] = rec[5] = 0xFF;   // ice_takeoff_time 0xFFFF
  // The tables start at 8, behind the counts, the ice time and two unused bytes. The loop
  // condition keeps the last float inside the record.
  for (uint32_t at = 8; at + 4 <= ARFRM_SWS_SIZE; at += 4) put_f32(rec, at, INVALID);
}

extern "C" void arfrm_aoa_dflts(uint8_t* rec) {
  // The record is nothing but floats, so this loop covers it without clearing it first.
  for (uint32_t at = 0; at < ARFRM_AOA_SIZE; at += 4) put_f32(rec, at, INVALID);
}

extern "C" void arfrm_voted_dflts(uint8_t* rec) {
  for (uint32_t v = 0; v < 10; ++v) {
    uint8_t* r = rec + 16 * v;
    // A latency of 0xFFFF means unset, and iop_airframe_cnfg_chk_voted refuses the record while
    // one of the ten slots still has it.
    r[0] = r[1] = 0xFF;
    // The record is not cleared as a whole, so the two bytes between the latency and the first
    // float are zeroed here. They are written to the registry with the rest.
    r[2] = r[3] = 0;
    put_f32(r, 4, INVALID);
    put_f32(r, 8, INVALID);
    put_f32(r, 12, INVALID);
  }
}
