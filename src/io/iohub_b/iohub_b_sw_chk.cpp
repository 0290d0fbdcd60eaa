// I/O process B's software compatibility checks. The display check compares each version text
// present in both displays' records exactly and raises its mismatch alert (turning off the
// exchange with that display where the row says so) or, when only the other display lacks a
// database, its missing alert; the manifest check counts a unit's reports that match no manifest
// entry and cuts the unit off at the third; the hardware check halts an integrated unit whose
// hardware class does not fit the other's.
#include "iohub_b_sw_chk.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "iohub_b.h"
#include "iohub_b_alrt.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_gps_intf.h"
#include "iop_prod_info.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_utl.h"
#include "reg_usr.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

// The resource bank's text of an id ("" for an unknown one).
extern "C" const char* TXT_get_string(uint16_t id);

namespace {

// The offsets describe three layouts. The manifest has a 24-byte head and 24-byte entries, each a
// 16-byte part number and an 8-byte version, so its 30 entries end at 24 + 30 * 24 = 744, the
// manifest's size. A software report has its part number at 0..11 and its version from 12. A
// version record has its presence flags from 112.
enum : uint32_t {
  MODE_NORMAL = 1,
  DSPLS = 3,
  PXOS = 2,
  FLAGS_OFST = 112,
  MANIFEST_FIRST = 24,
  MANIFEST_ENTRY = 24,
  PART_SIZE = 16,
  VERS_SIZE = 8,
  RPT_PART = 0,
  RPT_VERS = 12,
  RPT_BUF = 1300,
  HW_CLASS_OFST = 108,
  HW_WORD_OFST = 112,
  HW_SPLIT = 3,
  COUNTER_DONE = 3,
};

// A row of the version check: presence flag, text offset and size, mismatch alert, missing alert
// (0: none) and whether a mismatch halts the exchange.
struct vers_row {
  uint8_t flag;
  uint8_t ofst, size;
  uint16_t mismatch, missing;
  bool halt;
};
// A flag number is an index from FLAGS_OFST: flag 3 is byte 115 and governs both texts at 32 and
// 40. Text ranges must stay below 112, where the flags begin; the row at 96 with size 16 just
// reaches it.
const vers_row VERS_ROWS[] = {{0, 0, 8, 2047, 0, true},     {1, 8, 8, 2048, 0, true},     {5, 64, 16, 2049, 0, true},
                              {7, 96, 16, 2048, 0, true},   {3, 32, 8, 2052, 2054, false}, {3, 40, 8, 2052, 2054, false},
                              {6, 80, 16, 2053, 2054, false}, {4, 48, 8, 2055, 2056, false}, {4, 56, 8, 2055, 2056, false},
                              {2, 16, 8, 2050, 2051, false}, {2, 24, 8, 2050, 2051, false}};

const iohub_b_alrt ALRTS[] = {
    {2047, "SW MISMATCH", "KVR software version mismatch. Xtalk is off."},
    {2048, "DB MISMATCH", "Aviation database version mismatch. Xtalk is off."},
    {2049, "DB MISMATCH", "Aviation database type mismatch. Xtalk is off."},
    {2050, "DB MISMATCH", "Airport Terrain database mismatch."},
    {2051, " DB ERR", " Airport Terrain database missing."},
    {2052, "DB MISMATCH", "Terrain database version mismatch."},
    {2053, "DB MISMATCH", "Terrain database type mismatch."},
    {2054, " DB ERR", " Terrain database missing."},
    {2055, "DB MISMATCH", "Obstacle database version mismatch."},
    {2056, " DB ERR", " Obstacle database missing."},
    {2068, "HW MISMATCH", "PXO hardware mismatch, PXO1 communication halted."},
    {2069, "HW MISMATCH", "PXO hardware mismatch, PXO2 communication halted."},
    {2139, "MANIFEST", " software mismatch, communication halted."},
};

const uint8_t DSPL_ITEM[DSPLS] = {3, 4, 5};
const uint8_t PXO_ITEM[PXOS] = {6, 7};
const uint16_t PXO_HW_ALRT[PXOS] = {2068, 2069};
const uint16_t PXO_PVT_PKT[PXOS] = {148, 149};

// A manifest counter of 3 means settled, by a match or by a cut-off. The hardware values are those
// last seen, and pending says that a comparison of the two units is still owed.
struct chk_state {
  uint8_t counters[IOHUB_B_PROD_ROWS];
  uint8_t manifest[IOHUB_B_MANIFEST_SIZE];
  bool manifest_read;
  uint8_t hw_class[PXOS];
  uint32_t hw_word[PXOS];
  bool pending;
};
chk_state g;

const iohub_b_alrt* alrt_of(uint16_t id) {
  for (const iohub_b_alrt& a : ALRTS)
    if (a.id == id) return &a;
  return nullptr;
}

void raise(uint16_t id) {
  if (const iohub_b_alrt* a = alrt_of(id)) iohub_b_alrt_set(a);
}

// The alert record, for the calls that take one.
void make_rec(uint8_t* rec, const iohub_b_alrt& a) {
  memset(rec, 0, SYS_ALRT_REC_SIZE);
  utl_put_le16(rec, a.id);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_NAME_OFST), a.name, SYS_ALRT_MAIN_TXT_SIZE - 1);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_MSG_OFST), a.msg, SYS_ALRT_DESC_TXT_SIZE - 1);
  auto* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
  h->lvl = SYS_ALRT_LVL_MESSAGE;
  h->notify = SYS_ALRT_MODE_CREW;
  h->ack_flags = SYS_ALRT_ACK_SKEY;
  h->clear_flags = SYS_ALRT_PERSISTS;
  h->set_aud_id = 255;
  h->clr_aud_id = 255;
}

void raise_with_lru_name(uint16_t id) {
  const iohub_b_alrt* a = alrt_of(id);
  if (!a) return;
  // The record is viewed as a SYS_alrt_hdr_type in make_rec, so the byte array needs that type's
  // alignment.
  alignas(SYS_alrt_hdr_type) uint8_t rec[SYS_ALRT_REC_SIZE];
  make_rec(rec, *a);
  if (!sys_usr_alrt_is_set_lru(rec)) sys_alrt_set_with_lru_name(rec);
}

// A text of at most n bytes (NUL-terminated within them or not).
size_t text_len(const uint8_t* t, size_t n) {
  size_t k = 0;
  while (k < n && t[k]) ++k;
  return k;
}

// Bytes after the first NUL do not count, so "AB" followed by leftovers equals a clean "AB", and
// two empty texts are equal.
bool texts_equal(const uint8_t* a, const uint8_t* b, size_t n) {
  const size_t la = text_len(a, n), lb = text_len(b, n);
  return la == lb && memcmp(a, b, la) == 0;
}

bool texts_equal_nocase(const char* a, const uint8_t* b, size_t n) {
  const size_t lb = text_len(b, n);
  // Looking one byte past n makes an overlong text fail: with n = 8, a text of 9 characters gives
  // la = 9, while lb is at most 8.
  const size_t la = strnlen(a, n + 1);
  if (la != lb) return false;
  for (size_t k = 0; k < la; ++k)
    if (toupper(static_cast<unsigned char>(a[k])) != toupper(b[k])) return false;
  return true;
}

void halt_item(uint8_t item) { iohub_cnfg_mngr_send_item_val(item, 0); }

// The manifest alert with the unit's item text in front of its own text.
void raise_manifest(uint32_t item) {
  const iohub_b_alrt* a = alrt_of(2139);
  if (!a) return;
  const char* name = TXT_get_string(iohub_cnfg_mngr_item_txt(item));
  char msg[SYS_ALRT_DESC_TXT_SIZE] = {};
  // The alert's own text starts with a space, which separates it from the item's name. A name too
  // long for the buffer cuts the end of the message.
  snprintf(msg, sizeof msg, "%s%s", name ? name : "", a->msg);
  const iohub_b_alrt m = {a->id, a->name, msg};
  iohub_b_alrt_set(&m);
}

// After a failed read, manifest_read stays false and iohub_b_manifest_match answers false for any
// report.
void read_manifest() {
  memset(g.manifest, 0, sizeof g.manifest);
  g.manifest_read = REG_read(IOHUB_B_MANIFEST_TAG, g.manifest, sizeof g.manifest) == 0;
}

}  // namespace

extern "C" void iohub_b_sw_chk_init(void) {
  // The reset must come before the manifest is read, since it clears the manifest too.
  g = chk_state{};
  read_manifest();
  // Units whose class and word are both 0 equal the cleared memory and would not count as changed;
  // the flag gets them compared all the same.
  g.pending = true;
}

extern "C" bool iohub_b_sw_chk_enbl(void) {
  if (SYS_get_mode() != MODE_NORMAL) return false;
  uint8_t on_grnd = 0;
  // An on-ground decision that cannot be had counts as not on the ground.
  return iop_get_on_grnd(&on_grnd) != 0 && on_grnd != 0;
}

extern "C" bool iohub_b_manifest_match(const char* part, const char* vers) {
  if (!g.manifest_read || !part || !vers) return false;
  for (uint32_t n = 0; n < IOHUB_B_MANIFEST_ENTRIES; ++n) {
    const uint8_t* e = g.manifest + MANIFEST_FIRST + MANIFEST_ENTRY * n;
    // Unused entries are passed over; otherwise a report with empty texts would match one.
    if (text_len(e, PART_SIZE) == 0) continue;
    if (texts_equal_nocase(part, e, PART_SIZE) && texts_equal_nocase(vers, e + PART_SIZE, VERS_SIZE)) return true;
  }
  return false;
}

extern "C" void iohub_b_dspl_vers_chk(uint32_t unit) {
  if (unit >= DSPLS || !iohub_b_sw_chk_enbl()) return;
  const int32_t own = iohub_cdu_unit_get_own();
  uint8_t mine[IOHUB_B_VERS_REC_SIZE], other[IOHUB_B_VERS_REC_SIZE];
  if (own < 0 || own >= static_cast<int32_t>(DSPLS)) return;
  // Without both records there is nothing to compare, and no alert is raised.
  if (!iohub_b_dspl_vers_rec(static_cast<uint32_t>(own), mine) || !iohub_b_dspl_vers_rec(unit, other)) return;
  for (const vers_row& r : VERS_ROWS) {
    // A row counts only if both displays set its flag, so "missing" below means a flagged text
    // that is empty.
    if (!mine[FLAGS_OFST + r.flag] || !other[FLAGS_OFST + r.flag]) continue;
    const bool mine_empty = text_len(mine + r.ofst, r.size) == 0, other_empty = text_len(other + r.ofst, r.size) == 0;
    // Rows without a missing alert treat an empty text as any other difference. For the others,
    // the texts are compared only if both are filled or both empty. With "12" here and nothing
    // there, the missing alert is raised; with nothing here and "12" there, nothing happens.
    if (r.missing == 0 || mine_empty == other_empty) {
      if (texts_equal(mine + r.ofst, other + r.ofst, r.size)) continue;
      raise(r.mismatch);
      // The exchange is turned off for the other display, not for this one: unit 1 gives item 4.
      if (r.halt) halt_item(DSPL_ITEM[unit]);
    } else if (other_empty) {
      raise_with_lru_name(r.missing);
    }
  }
}

extern "C" void iohub_b_pxo_hw_chk(void) {
  bool read[PXOS] = {};
  for (uint32_t u = 0; u < PXOS; ++u) {
    iop_prod_info info{};
    if (!iop_get_unit_info(iop_pxo_data_idx_to_cnfg_id(u), &info)) continue;
    read[u] = true;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&info);
    const uint8_t cls = p[HW_CLASS_OFST];
    const uint32_t word = utl_get_le32(p + HW_WORD_OFST);
    // A changed unit makes the comparison due again, even after an earlier result was settled.
    if (cls != g.hw_class[u] || word != g.hw_word[u]) {
      iohub_b_pkt_cnfg_notify(0);
      g.pending = true;
      g.hw_class[u] = cls;
      g.hw_word[u] = word;
    }
  }
  // Both units must have been read in this call; a remembered value of an unreadable unit is not
  // enough.
  if (!g.pending || !read[0] || !read[1]) return;
  // Words 0..2 form one group and 3 upwards the other: 1 and 2 fit, 2 and 3 do not. The class byte
  // only triggers a new comparison and takes no part in it.
  if ((g.hw_word[0] < HW_SPLIT) == (g.hw_word[1] < HW_SPLIT)) {
    g.pending = false;
    return;
  }
  if (iohub_b_sw_chk_enbl()) {
    // Clearing the flag first makes this a single action until a unit's hardware values change or
    // the checks are started again.
    g.pending = false;
    for (uint32_t u = 0; u < PXOS; ++u) {
      raise(PXO_HW_ALRT[u]);
      halt_item(PXO_ITEM[u]);
    }
    return;
  }
  // Here the units differ but the checks are not enabled. Outside normal mode the comparison stays
  // pending; in normal mode, without a confirmed on-ground state, at most one unit is halted.
  if (SYS_get_mode() != MODE_NORMAL) return;
  // Unit a has the higher word: words 2 and 3 give a = 1 and b = 0. They cannot be equal here, as
  // they lie in different groups.
  const uint32_t a = g.hw_word[0] < g.hw_word[1] ? 1 : 0, b = 1 - a;
  uint8_t buf[RPT_BUF];
  // A nonzero answer for a's packet halts a; failing that, a GPS state from a halts b. If neither
  // holds, pending stays set and the next call tries again.
  if (iohub_b_hsdb_get_pkt(PXO_PVT_PKT[a], buf) != 0) {
    g.pending = false;
    raise(PXO_HW_ALRT[a]);
    halt_item(PXO_ITEM[a]);
  } else if (iop_gps_get_state(a, buf)) {
    g.pending = false;
    raise(PXO_HW_ALRT[b]);
    halt_item(PXO_ITEM[b]);
  }
}

extern "C" void iohub_b_manifest_chk(uint32_t pkt_id) {
  const uint32_t row = iop_prod_data_find(static_cast<uint16_t>(pkt_id));
  if (row >= IOHUB_B_PROD_ROWS) return;
  const uint32_t item = iop_prod_data_item(row);
  if (item >= IOHUB_B_NO_ITEM) return;
  // This comes before the enable test because the hardware check has its own branch for when that
  // test fails.
  if (item == PXO_ITEM[0] || item == PXO_ITEM[1]) iohub_b_pxo_hw_chk();
  if (!iohub_b_sw_chk_enbl() || g.counters[row] >= COUNTER_DONE) return;
  uint8_t rpt[RPT_BUF] = {};
  // A report that cannot be read is not counted as a mismatch.
  if (iohub_d_pkt_get(static_cast<uint16_t>(pkt_id), rpt) != 1) return;
  // The extra zeroed byte ends each text, even when the report fills its field.
  char part[PART_SIZE + 1] = {}, vers[VERS_SIZE + 1] = {};
  memcpy(part, rpt + RPT_PART, RPT_VERS - RPT_PART < PART_SIZE ? RPT_VERS - RPT_PART : PART_SIZE);
  memcpy(vers, rpt + RPT_VERS, VERS_SIZE);
  if (iohub_b_manifest_match(part, vers)) {
    // One match settles the row until the next start, so later reports of this unit are not
    // examined.
    g.counters[row] = COUNTER_DONE;
    return;
  }
  // Mismatches one and two only count; the third goes on to the halt. The counter then stays at 3,
  // so the halt and alert are not repeated.
  if (++g.counters[row] < COUNTER_DONE) return;
  halt_item(static_cast<uint8_t>(item));
  raise_manifest(item);
}
