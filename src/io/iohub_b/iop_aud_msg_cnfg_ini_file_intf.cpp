// The aural message configuration's text file: the sections "AUDIO_MSG_CNFG.MSG_0" to
// "AUDIO_MSG_CNFG.MSG_127" with the 17 keys of a message record, and "AUDIO_MSG_LKUP_TBL" with
// the male and female message of each generic message. The file is read whole once and indexed.
#include <cstdio>
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_aud_msg_cnfg.h"
#include "iop_cnfg_text.h"
#include "utl_rpt.h"

namespace {

// Builds two row tables that tie each section and key of the text file to a byte offset, then uses
// them to copy values from the file into a caller's buffer. The tables are made on first use and
// kept, and the loader accepts no others, so the offsets it writes to are the ones computed here.
// A key that the file lacks leaves its bytes in the buffer as they were.
const char SRC[] = "iop_aud_msg_cnfg_ini_file_intf";

enum : uint32_t { LINE_TBL = 2844, VAL_SIZE = 25, REC_KEYS = 17 };

struct rec_key {
  const char* key;
  uint8_t kind;
  uint32_t ofst, size;
};

// Offsets follow the packed aud_msg_rec, so a change of that layout must be repeated here; the two
// zero fields have no key.
const rec_key REC_KEYS_TBL[REC_KEYS] = {
    {"clip_1.id", INI_KIND_U8, 0, 1},          {"clip_1.vol_atten", INI_KIND_U8, 1, 1},
    {"clip_1.play_cnt", INI_KIND_U16, 2, 2},   {"clip_1.pause", INI_KIND_U32, 4, 4},
    {"clip_1.flags", INI_KIND_U32, 8, 4},      {"clip_2.id", INI_KIND_U8, 12, 1},
    {"clip_2.vol_atten", INI_KIND_U8, 13, 1},  {"clip_2.play_cnt", INI_KIND_U16, 14, 2},
    {"clip_2.pause", INI_KIND_U32, 16, 4},     {"clip_2.flags", INI_KIND_U32, 20, 4},
    {"msg_priority", INI_KIND_U8, 24, 1},      {"msg_max_play", INI_KIND_U16, 28, 2},
    {"msg_play_cnt", INI_KIND_U16, 30, 2},     {"msg_criticality", INI_KIND_U32, 32, 4},
    {"msg_pause", INI_KIND_U32, 36, 4},        {"msg_timeout", INI_KIND_U32, 40, 4},
    {"msg_flags", INI_KIND_U32, 44, 4},
};

struct tables {
  aud_msg_ini_row msg[AUD_INI_MSG_ROWS];
  aud_msg_ini_row lkup[AUD_INI_LKUP_ROWS];
  bool made = false;
};
tables g_tbl;

void row_set(aud_msg_ini_row& r, uint8_t kind, uint32_t ofst, uint32_t size) {
  r.kind = kind;
  r.ofst = static_cast<int32_t>(ofst);
  r.size = size;
}

void make_tables() {
  if (g_tbl.made) return;
  g_tbl = tables{};
  for (uint32_t m = 0; m < AUD_MSGS; ++m) {
    for (uint32_t k = 0; k < REC_KEYS; ++k) {
      const rec_key& f = REC_KEYS_TBL[k];
      aud_msg_ini_row& r = g_tbl.msg[m * REC_KEYS + k];
      snprintf(r.sect, sizeof r.sect, "AUDIO_MSG_CNFG.MSG_%u", m);
      snprintf(r.key, sizeof r.key, "%.20s", f.key);
      // Offsets run through the whole block: msg_priority of MSG_2 is row 2 * 17 + 10 = 44 and
      // lands at byte 2 * 80 + 24 = 184.
      row_set(r, f.kind, m * AUD_MSG_REC_SIZE + f.ofst, f.size);
    }
  }
  for (uint32_t g = 0; g < AUD_MSGS; ++g) {
    for (uint32_t v = 0; v < 2; ++v) {
      aud_msg_ini_row& r = g_tbl.lkup[2 * g + v];
      snprintf(r.sect, sizeof r.sect, "AUDIO_MSG_LKUP_TBL");
      // Keys count from 1 but the table from 0: "msg_lkup_16.female" is generic message 15, byte
      // 31.
      snprintf(r.key, sizeof r.key, "msg_lkup_%u.%s", g + 1, v ? "female" : "male");
      row_set(r, INI_KIND_U8, 2 * g + v, 1);
    }
  }
  g_tbl.made = true;
}

}  // namespace

extern "C" const aud_msg_ini_row* iop_aud_msg_ini_msg_tbl(void) {
  make_tables();
  return g_tbl.msg;
}

extern "C" const aud_msg_ini_row* iop_aud_msg_ini_lkup_tbl(void) {
  make_tables();
  return g_tbl.lkup;
}

extern "C" bool iop_aud_msg_cnfg_ini_load(const aud_msg_ini_row* tbl, uint32_t size, const char* file, uint32_t rows,
                                          uint8_t* dst) {
  make_tables();
  // The size given must match the table, since it stands for the room the caller has in dst.
  const bool msgs = tbl == g_tbl.msg && size == AUD_CNFG_BYTES && rows <= AUD_INI_MSG_ROWS;
  const bool lkup = tbl == g_tbl.lkup && size == AUD_LKUP_SIZE && rows <= AUD_INI_LKUP_ROWS;
  if (!msgs && !lkup) {
    UTL_rpt_err(SRC, LINE_TBL, 0, "table");
    return false;
  }
  if (!file || !dst || !iop_cnfg_text_read(file)) return false;
  const iop_ini_idx* idx = iop_cnfg_text_idx();
  bool found = false;
  const iop_ini_sect* sect = nullptr;
  const char* sect_name = nullptr;
  for (uint32_t i = 0; i < rows; ++i) {
    const aud_msg_ini_row& r = tbl[i];
    // Rows of one section are adjacent, so a section is searched once for its run of rows. The
    // name is kept apart from the result so that a missing section is not searched again for each
    // key.
    if (!sect_name || strcmp(sect_name, r.sect) != 0) {
      sect_name = r.sect;
      sect = iop_ini_idx_find_sect(idx, r.sect);
    }
    char val[VAL_SIZE];
    if (!sect || !iop_ini_sect_find_val(idx, sect, r.key, val, sizeof val)) continue;
    // Values converted before the failing one stay in dst, so the caller must discard the buffer
    // on false.
    if (!iohub_cnvt_ini_data_str_to_val(val, r.kind, dst + r.ofst, r.size)) return false;
    found = true;
  }
  return found;
}
