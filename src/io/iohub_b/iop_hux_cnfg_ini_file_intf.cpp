// The audio panels' configuration text file (see iop_hux_cnfg_ini_file_intf.h).
#include "iop_hux_cnfg_ini_file_intf.h"

#include <cstdio>
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_cnfg_text.h"
#include "iop_ini_parser_utl.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_hux_cnfg_ini_file_intf";

enum : uint32_t { LINE_PROD = 473, PROD_HUX_1 = 8, UNITS = 2 };

// A key without its unit prefix, shared by both units. It holds no offset: the position in the
// table gives it.
struct key_def {
  const char* sect;
  const char* key;
  uint8_t kind;
};
const uint8_t S8 = INI_KIND_S8, U8 = INI_KIND_U8;
// The block's keys at offsets 0..54.
const key_def BLK[HUX_INI_BLK_KEYS] = {
    {"HEADSET_VOLUME", "music1_vol", S8},       {"HEADSET_VOLUME", "music2_vol", S8},
    {"HEADSET_VOLUME", "unswch1_vol", S8},      {"HEADSET_VOLUME", "unswch2_vol", S8},
    {"HEADSET_VOLUME", "unswch3_vol", S8},      {"HEADSET_VOLUME", "altwarn_vol", S8},
    {"SPEAKER_VOLUME", "spkr_crew_vol", S8},    {"MARKER_BEACON", "mkr_vol", S8},
    {"ANNUNCIATORS", "disbl_spkr", U8},         {"SPEAKER_VOLUME", "pil_mic_vol", S8},
    {"SPEAKER_VOLUME", "copil_mic_vol", S8},    {"MASTER_SQUELCH", "master_sql_level", S8},
    {"MARKER_BEACON", "lo_sens_thrd", S8},      {"MARKER_BEACON", "hi_sens_thrd", S8},
    {"CONFIG_INPUTS", "masq_inht", U8},         {"CONFIG_INPUTS", "ics_mute", U8},
    {"CONFIG_INPUTS", "intl_sidetone", U8},     {"ANNUNCIATORS", "disbl_play", U8},
    {"ANNUNCIATORS", "disbl_pa", U8},           {"CONFIG_INPUTS", "mute_tx", U8},
    {"CONFIG_INPUTS", "mute_rx", U8},           {"CONFIG_INPUTS", "anlg_instl", U8},
    {"CONFIG_INPUTS", "dual_instl", U8},        {"CONFIG_INPUTS", "disbl_split_com", U8},
    {"CONFIG_INPUTS", "pwr_on_aux_on", U8},     {"CONFIG_INPUTS", "rec_com2", U8},
    {"CONFIG_INPUTS", "com2_onside", U8},       {"ANNUNCIATORS", "disbl_com3", U8},
    {"ANNUNCIATORS", "disbl_tel", U8},          {"ANNUNCIATORS", "disbl_dme", U8},
    {"ANNUNCIATORS", "disbl_adf", U8},          {"ANNUNCIATORS", "disbl_aux", U8},
    {"CONFIG_INPUTS", "dsbl_650_beep", U8},     {"CONFIG_INPUTS", "spkr_on_power_on", U8},
    {"ANNUNCIATORS", "dsbl_music", U8},         {"ANNUNCIATORS", "dsbl_rec", U8},
    {"HEADSET_VOLUME", "pass_vol_900D", U8},    {"CONFIG_INPUTS", "pass_auto_sql", U8},
    {"CONFIG_INPUTS", "allow_music_mute_toggle", U8}, {"HEADSET_VOLUME", "mstr_vol_min", U8},
    {"CONFIG_INPUTS", "intrcom_on_power_on", U8},     {"CONFIG_INPUTS", "dsbl_pilot_ics_sidetone", U8},
    {"CONFIG_INPUTS", "music2_mute_on_radio", U8},    {"CONFIG_INPUTS", "pass_handset_installed", U8},
    {"HAIL_TONE", "chime_inhibit_time", U8},    {"CONFIG_INPUTS", "sel_audio_to_pass", U8},
    {"HAIL_TONE", "hail_vol", S8},              {"CONFIG_INPUTS", "cabin_hail_ovrd", U8},
    {"CONFIG_INPUTS", "cabin_on_power_on", U8}, {"SPEAKER_VOLUME", "unsw_sum_spkr_vol", S8},
    {"CONFIG_INPUTS", "spkr_on_rem_comm_fail", U8},   {"CONFIG_INPUTS", "dsbl_xside_mic_rem_comm_fail", U8},
    {"CONFIG_INPUTS", "pa_to_spkr_900c_d", U8}, {"ANNUNCIATORS", "dsbl_cabin", U8},
    {"CONFIG_INPUTS", "is_orlenta_650", U8},
};
// The lighting record's keys at offsets 0, 2, ..., 10.
const key_def LGT[HUX_INI_LGT_KEYS] = {
    {"ANNUNCIATORS", "lighting_gain", INI_KIND_S16},   {"BACKLIGHT", "lighting_gain", INI_KIND_S16},
    {"MARKER_BEACON", "lighting_gain", INI_KIND_S16},  {"ANNUNCIATORS", "lighting_offset", INI_KIND_S16},
    {"BACKLIGHT", "lighting_offset", INI_KIND_S16},    {"MARKER_BEACON", "lighting_offset", INI_KIND_S16},
};

// The finished rows of one unit, with full section names and offsets.
struct unit_tbls {
  hux_ini_key blk[HUX_INI_BLK_KEYS];
  hux_ini_key lgt[HUX_INI_LGT_KEYS];
};

// Joins prefix and section, so "HUX_COPIL." and "MARKER_BEACON" give "HUX_COPIL.MARKER_BEACON".
// snprintf cuts what exceeds 29 characters, and a cut name would no longer match the file; the
// longest key now has 28.
void make_row(hux_ini_key& r, const char* prefix, const key_def& d, int32_t ofst, uint32_t size) {
  memset(&r, 0, sizeof r);
  snprintf(r.section, sizeof r.section, "%s%s", prefix, d.sect);
  snprintf(r.key, sizeof r.key, "%s", d.key);
  r.kind = d.kind;
  r.offset = ofst;
  r.size = size;
}

// Builds the rows of both units on the first call and returns the same static tables afterwards,
// so pointers into them stay valid.
const unit_tbls* tables() {
  static unit_tbls t[UNITS];
  static bool made = false;
  if (!made) {
    static const char* const PREFIX[UNITS] = {"HUX_PIL.", "HUX_COPIL."};
    for (uint32_t u = 0; u < UNITS; ++u) {
      // The index is the byte offset, so the order of BLK is the layout of the block:
      // "master_sql_level" is entry 11 and goes to byte 11. A key inserted in the middle would
      // move all those after it. Bytes 55 to 63 have no key and keep what the caller had there.
      for (uint32_t i = 0; i < HUX_INI_BLK_KEYS; ++i) make_row(t[u].blk[i], PREFIX[u], BLK[i], static_cast<int32_t>(i), 1);
      // Lighting values take two bytes each, so the sixth is at offset 10 and ends the 12-byte
      // record.
      for (uint32_t i = 0; i < HUX_INI_LGT_KEYS; ++i) make_row(t[u].lgt[i], PREFIX[u], LGT[i], static_cast<int32_t>(2 * i), 2);
    }
    made = true;
  }
  return t;
}

}  // namespace

extern "C" const hux_ini_key* iop_hux_cnfg_ini_keys(uint32_t unit, bool lighting, uint32_t* count) {
  // For an unknown unit count is left as it was, so the caller must test the pointer first.
  if (unit >= UNITS) return nullptr;
  if (count) *count = lighting ? HUX_INI_LGT_KEYS : HUX_INI_BLK_KEYS;
  return lighting ? tables()[unit].lgt : tables()[unit].blk;
}

// Lays the file's values over rec, which the caller fills beforehand with the values to keep. The
// result false has two meanings, nothing found or a bad value, and only err tells them apart.
extern "C" bool iop_hux_cnfg_ini_load(const char* file, uint8_t prod, uint8_t cnfg_type, uint8_t* rec, uint32_t size,
                                      bool* err) {
  // Cleared before any return, so a caller can use one flag for several loads.
  if (err) *err = false;
  if (prod != PROD_HUX_1 && prod != PROD_HUX_1 + 1) {
    UTL_rpt_err(SRC, LINE_PROD, 0, "product");
    return false;
  }
  uint32_t n = 0;
  // The product test above keeps the unit at 0 or 1, so rows is not null here.
  const hux_ini_key* rows = iop_hux_cnfg_ini_keys(prod - PROD_HUX_1, cnfg_type == HUX_CT_LIGHTING, &n);
  // A null or unreadable file counts as nothing found and does not set err.
  if (!file || !rec || !iop_cnfg_text_read(file)) return false;
  bool found = false;
  for (uint32_t i = 0; i < n; ++i) {
    const hux_ini_key& r = rows[i];
    // A row that would end past size is passed over, so a short record gets only the keys that
    // fit: the last lighting key needs 10 + 2 = 12 bytes.
    if (static_cast<uint32_t>(r.offset) + r.size > size) continue;
    char val[HUX_INI_VAL_SIZE];
    // A missing key is no error; its bytes in rec stay as they were.
    if (!iop_ini_idx_find_val(iop_cnfg_text_idx(), r.section, r.key, val, sizeof val)) continue;
    // Values go straight into rec, so when one fails, those before it are already written. After
    // an error the caller must not use rec.
    if (!iohub_cnvt_ini_data_str_to_val(val, r.kind, rec + r.offset, r.size)) {
      if (err) *err = true;
      return false;
    }
    found = true;
  }
  return found;
}
