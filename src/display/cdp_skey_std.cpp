// The multi-function display's standard softkey rows: the 20 common rows, the engine menus of
// every engine kind, their set-up at page creation (overlay selections, unavailable keys, the
// CAS keys) and the configuration-dependent states of the top page's rows.
#include "cdp_skey_std.h"

#include <cstring>
#include <initializer_list>

#include "iohub_cnfg_unit_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_zok_intf.h"
#include "mpm_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"

namespace {

// N stands for "none" in the group, level and next columns, and a row whose level is N is on no
// menu level. STATE_ONE serves twice: it is compared with the system state and is also written as
// a row state.
enum : uint8_t { N = 0xFF, T = CDP_SKEY_KIND_SEL, OFF = 2, STATE_ONE = 1 };
enum : uint32_t {
  LRU_PRIMARY = 0x23,
  UNIT_TYPE_CO = 16,        // the carbon-monoxide detector
  DSCRT_CO = 188,
  MNGR_TASK = 1,
  OVERLAY_BYTES = 8,
};

// One table line, copied by put() into the page row numbered idx. level is the menu level the key
// is shown on, pos its place there, and next the level a press leads to, N when the press itself
// changes none.
struct row_def {
  uint8_t idx;
  uint16_t label;
  uint8_t pos, level, next, kind, state, group, sel;
};

// The defaults describe a plain key: no next level, state 0, no radio group and not selected.
constexpr row_def R(uint8_t idx, uint16_t label, uint8_t pos, uint8_t level, uint8_t next = N, uint8_t kind = 0,
                    uint8_t state = 0, uint8_t group = N, uint8_t sel = 0) {
  return {idx, label, pos, level, next, kind, state, group, sel};
}
// A radio row of group 0; sel marks the initially selected one.
constexpr row_def G(uint8_t idx, uint16_t label, uint8_t pos, uint8_t level, uint8_t next = N, uint8_t kind = 0,
                    uint8_t sel = 0, uint8_t state = 0) {
  // The last two arguments are swapped against R(): here sel comes before state. G(21, ..., N, T,
  // 1) therefore starts selected, whereas the same 1 passed to R() would set the state.
  return {idx, label, pos, level, next, kind, state, 0, sel};
}

// Rows 1 and 2 lead to level 2 with its CAS keys 7 and 8, while rows 3 and 4 are CAS keys directly
// on level 0. Both pairs claim positions 1 and 2, so cas_keys() must hide at least one of them.
const row_def CMN[CDP_SKEY_CMN_ROWS] = {
    R(0, CDP_TXT_MAP, 3, 0, 1),
    R(1, CDP_TXT_CAS, 1, 0, 2),
    R(2, CDP_TXT_CAS, 2, 0, 2),
    R(3, CDP_TXT_CAS_UP, 1, 0),
    R(4, CDP_TXT_CAS_DN, 2, 0),
    R(5, CDP_TXT_CHKLIST, 12, 0),
    R(6, CDP_TXT_CHKLIST, 12, 3, N, 0, OFF),
    R(7, CDP_TXT_CAS_UP, 1, 2),
    R(8, CDP_TXT_CAS_DN, 2, 2),
    R(9, CDP_TXT_BACK, 11, 2, 0),
    R(10, CDP_TXT_TRAFFIC, 1, 1, N, T),
    R(11, CDP_TXT_TOPO, 3, 1, N, T),
    R(12, CDP_TXT_TERRAIN, 4, 1, N, T),
    R(13, CDP_TXT_AIRWAYS, 5, 1),
    R(14, CDP_TXT_STRMSCP, 6, 1, N, T),
    R(15, CDP_TXT_NEXRAD, 7, 1, N, T),
    R(16, CDP_TXT_XM_LTNG, 8, 1, N, T),
    R(17, CDP_TXT_RADAR, 10, 1, N, T, OFF),
    R(18, CDP_TXT_BACK, 11, 1, 0),
    R(19, CDP_TXT_CO_RST, 9, 6),
};

// Three menus of one display: level 3 with the lean tools, level 5 with RST USED and level 6 with
// the fuel steps. The SYSTEM action in cdp_skey_eng.cpp picks among them by a feature value, so
// the level numbers are shared with that code.
const row_def ENG_0_2[] = {
    R(20, CDP_TXT_ENGINE, 1, 0, 3, 0, OFF),
    G(21, CDP_TXT_ENGINE, 1, 3, N, T, 1), G(22, CDP_TXT_LEAN, 2, 3, N, T), G(23, CDP_TXT_SYSTEM, 3, 3, N, T),
    R(24, CDP_TXT_CYL_SLCT, 5, 3, N, 0, OFF), R(25, CDP_TXT_ASSIST, 6, 3, N, T, OFF), R(26, CDP_TXT_BACK, 11, 3, 0),
    G(27, CDP_TXT_ENGINE, 1, 5), G(28, CDP_TXT_LEAN, 2, 5), G(29, CDP_TXT_SYSTEM, 3, 5, N, 0, 1),
    R(30, CDP_TXT_RST_USED, 7, 5), R(31, CDP_TXT_BACK, 11, 5, 0),
    G(32, CDP_TXT_ENGINE, 1, 6), G(33, CDP_TXT_LEAN, 2, 6), G(34, CDP_TXT_SYSTEM, 3, 6, N, 0, 1),
    R(35, CDP_TXT_DEC_FUEL, 5, 6), R(36, CDP_TXT_INC_FUEL, 6, 6), R(37, CDP_TXT_RST_FUEL, 7, 6),
    R(38, CDP_TXT_BACK, 11, 6, 0),
};

// Unlike the table above, the page keys themselves move between levels through next: LEAN goes to
// 4, SYSTEM to 6 and ENGINE back to 3. The copy belonging to a level starts selected.
const row_def ENG_3[] = {
    R(20, CDP_TXT_ENGINE, 1, 0, 3, 0, OFF),
    G(21, CDP_TXT_ENGINE, 1, 3, N, T, 1), G(22, CDP_TXT_LEAN, 2, 3, 4, T), G(23, CDP_TXT_SYSTEM, 3, 3, 6, T),
    R(24, CDP_TXT_BACK, 11, 3, 0),
    G(25, CDP_TXT_ENGINE, 1, 4, 3, T), G(26, CDP_TXT_LEAN, 2, 4, N, T, 1), G(27, CDP_TXT_SYSTEM, 3, 4, 6, T),
    R(28, CDP_TXT_CYL_SLCT, 5, 4), R(29, CDP_TXT_ASSIST, 6, 4, N, T), R(30, CDP_TXT_BACK, 11, 4, 0),
    G(31, CDP_TXT_ENGINE, 1, 6, 3, T), G(32, CDP_TXT_LEAN, 2, 6, 4, T), G(33, CDP_TXT_SYSTEM, 3, 6, N, T, 1),
    R(34, CDP_TXT_DEC_FUEL, 5, 6), R(35, CDP_TXT_INC_FUEL, 6, 6), R(36, CDP_TXT_166_GAL, 7, 6),
    R(37, CDP_TXT_194_GAL, 8, 6), R(38, CDP_TXT_BACK, 11, 6, 0),
};

// Both fuel menus are present, level 7 with the 35 and 53 gallon presets and level 8 with 64 and
// 87. The GAL REM action chooses 7 for kind 4 and 8 for kind 5. BACK rows 38 and 48 name no next
// level because their action sets level 3 itself.
const row_def ENG_4_5[] = {
    R(20, CDP_TXT_ENGINE, 1, 0, 3, 0, OFF),
    G(21, CDP_TXT_ENGINE, 1, 3, N, 0, 1), G(22, CDP_TXT_LEAN, 2, 3), G(23, CDP_TXT_SYSTEM, 3, 3),
    R(24, CDP_TXT_CYL_SLCT, 5, 3, N, 0, OFF), R(25, CDP_TXT_ASSIST, 6, 3, N, T, OFF),
    R(26, CDP_TXT_RST_FUEL, 7, 3, N, 0, OFF), R(27, CDP_TXT_GAL_REM, 8, 3, N, T, OFF), R(28, CDP_TXT_BACK, 11, 3, 0),
    G(29, CDP_TXT_ENGINE, 1, 7), G(30, CDP_TXT_LEAN, 2, 7), G(31, CDP_TXT_SYSTEM, 3, 7, N, 0, 1),
    R(32, CDP_TXT_M10_GAL, 4, 7), R(33, CDP_TXT_M1_GAL, 5, 7), R(34, CDP_TXT_P1_GAL, 6, 7),
    R(35, CDP_TXT_P10_GAL, 7, 7), R(36, CDP_TXT_35_GAL, 8, 7), R(37, CDP_TXT_53_GAL, 9, 7), R(38, CDP_TXT_BACK, 11, 7),
    G(39, CDP_TXT_ENGINE, 1, 8), G(40, CDP_TXT_LEAN, 2, 8), G(41, CDP_TXT_SYSTEM, 3, 8, N, 0, 1),
    R(42, CDP_TXT_M10_GAL, 4, 8), R(43, CDP_TXT_M1_GAL, 5, 8), R(44, CDP_TXT_P1_GAL, 6, 8),
    R(45, CDP_TXT_P10_GAL, 7, 8), R(46, CDP_TXT_64_GAL, 8, 8), R(47, CDP_TXT_87_GAL, 9, 8), R(48, CDP_TXT_BACK, 11, 8),
};

// Row 21 takes the place of row 20 on level 3 and starts selected, so it appears as the pressed
// key while the page is open. Pressing it leads back to level 0.
const row_def ENG_6_8_13[] = {
    R(20, CDP_TXT_SYSTEM, 1, 0, 3, 0, OFF),
    R(21, CDP_TXT_SYSTEM, 1, 3, 0, T, 0, N, 1),
    R(22, CDP_TXT_CO_RST, 8, 3),
};

const row_def ENG_7[] = {
    R(20, CDP_TXT_SYSTEM, 1, 0, 3, 0, OFF),
    R(21, CDP_TXT_SYSTEM, 1, 3, 0, T, 0, N, 1),
    R(22, CDP_TXT_OXYGEN, 3, 3, N, T),
    R(23, CDP_TXT_CO_RST, 8, 3),
};

const row_def ENG_9[] = {R(20, CDP_TXT_AUTO, 1, 0)};

// The page keys of level 3 form radio group 0 (each pressed page key shows as the chosen one).
const row_def ENG_10[] = {
    R(20, CDP_TXT_SYSTEM, 1, 0, 3, 0, OFF),
    R(21, CDP_TXT_ENG_SET, 1, 3, 10), R(22, CDP_TXT_LFE, 2, 3, 11),
    G(23, CDP_TXT_STATUS, 4, 3, N, T), G(24, CDP_TXT_ECS, 5, 3, N, T), G(25, CDP_TXT_ELEC, 6, 3, N, T),
    G(26, CDP_TXT_FUEL, 7, 3, N, T), G(27, CDP_TXT_DEICE, 8, 3, N, T), G(28, CDP_TXT_ENG_MNT, 10, 3, N, T),
    R(29, CDP_TXT_BACK, 11, 3, 0),
    R(30, CDP_TXT_CON, 2, 10), R(31, CDP_TXT_CLB, 3, 10), R(32, CDP_TXT_OAT_DN, 4, 10), R(33, CDP_TXT_OAT_UP, 5, 10),
    G(34, CDP_TXT_ATR_ON, 7, 10, N, T, 1), G(35, CDP_TXT_ATR_OFF, 8, 10, N, T), R(36, CDP_TXT_BACK, 10, 10, 3),
    R(37, CDP_TXT_ACCEPT, 11, 10, N, T),
    R(38, CDP_TXT_FMS_LFE, 2, 11), R(39, CDP_TXT_P500_FT, 3, 11), R(40, CDP_TXT_M500_FT, 4, 11),
    R(41, CDP_TXT_P50_FT, 5, 11), R(42, CDP_TXT_M50_FT, 6, 11), R(43, CDP_TXT_ACCEPT, 10, 11, 3),
    R(44, CDP_TXT_BACK, 11, 11, 3),
};

// Level 9 holds the fuel steps in pounds. Rows 30 to 35 index the STEP array in kind_11, so their
// order may not change alone.
const row_def ENG_11[] = {
    R(20, CDP_TXT_ENGINE, 1, 0, 3, 0, OFF),
    G(21, CDP_TXT_ENGINE, 1, 3, N, 0, 1), G(22, CDP_TXT_SYSTEM, 2, 3), R(23, CDP_TXT_TRND_ACK, 4, 3),
    R(24, CDP_TXT_CAPTURE, 5, 3), R(25, CDP_TXT_RST_FUEL, 7, 3, N, 0, OFF), R(26, CDP_TXT_LB_REM, 8, 3, N, T, OFF),
    R(27, CDP_TXT_BACK, 11, 3, 0),
    G(28, CDP_TXT_ENGINE, 1, 9), G(29, CDP_TXT_SYSTEM, 2, 9), R(30, CDP_TXT_M10_LB, 4, 9), R(31, CDP_TXT_M1_LB, 5, 9),
    R(32, CDP_TXT_P1_LB, 6, 9), R(33, CDP_TXT_P10_LB, 7, 9), R(34, CDP_TXT_P100_LB, 8, 9),
    R(35, CDP_TXT_P1000_LB, 9, 9), R(36, CDP_TXT_2224_LB, 10, 9), R(37, CDP_TXT_BACK, 11, 9),
};

const row_def ENG_12[] = {R(20, CDP_TXT_SYSTEM, 1, 0, N, 0, OFF)};

const row_def ENG_14[] = {
    R(20, CDP_TXT_ENGINE, 1, 0, 3, 0, OFF),
    G(21, CDP_TXT_ENGINE, 1, 3, N, 0, 1), G(22, CDP_TXT_SYSTEM, 2, 3), R(23, CDP_TXT_BACK, 11, 3, 0),
};

struct kind_rows {
  const row_def* rows;
  uint32_t n;
};
// The row count is taken from the array type, so adding a row to a table needs no count to be kept
// in step.
template <size_t K>
constexpr kind_rows K_(const row_def (&r)[K]) {
  return {r, K};
}
// Indexed by engine kind, so the order of entries is fixed. Kinds 0 to 2 share one table, as do 4
// and 5, and 6, 8 and 13; cdp_skey_fill_std_rows then adjusts labels for kinds 1, 8 and 13.
const kind_rows BY_KIND[CDP_SKEY_ENG_KINDS] = {
    K_(ENG_0_2), K_(ENG_0_2),     K_(ENG_0_2), K_(ENG_3),  K_(ENG_4_5), K_(ENG_4_5), K_(ENG_6_8_13), K_(ENG_7),
    K_(ENG_6_8_13), K_(ENG_9), K_(ENG_10),  K_(ENG_11), K_(ENG_12),  K_(ENG_6_8_13), K_(ENG_14),
};

// Each field is written, spare included, so nothing of the row's earlier content survives.
void put(cdp_skey_row* rows, const row_def& d) {
  cdp_skey_row& r = rows[d.idx];
  r.label = static_cast<int16_t>(d.label);
  r.sel = d.sel;
  r.kind = d.kind;
  r.state = d.state;
  r.pos = d.pos;
  r.group = d.group;
  r.level = d.level;
  r.next = d.next;
  r.spare = 0;
}

// Both ends are included. The rows keep their indexes and lose just their level, so the row
// numbers used by the actions stay valid.
void hide(cdp_skey_row* rows, uint32_t first, uint32_t last) {
  for (uint32_t i = first; i <= last; ++i) rows[i].level = N;
}

uint8_t ftr(uint32_t item) {
  uint8_t v = 0;
  return sys_usr_ftr_get(item, &v) == 0 ? v : 0;
}

bool primary_dspl() { return (SYS_get_this_lru() & LRU_PRIMARY) != 0; }

// The overlay rows and their bytes of the overlay record.
struct overlay {
  uint8_t row, byte;
};
// Pairs a softkey row with its byte in the 8-byte overlay record: TERRAIN, row 12, reads byte 2.
// The airway key is missing here because it has a mode of its own instead of an on/off byte.
const overlay OVERLAYS[] = {{10, 4}, {11, 3}, {12, 2}, {14, 5}, {15, 0}, {16, 6}};

// Whether this configuration offers the overlay of a row; the configuration names no overlay that
// it withholds, so every overlay and the airways are offered.
bool overlay_offered(uint8_t) { return true; }

// The multi-function display's map softkey setup: overlay selections from the stored record,
// overlays not offered not selectable, and the airway label from the stored airway mode.
void map_setup(cdp_skey_row* rows) {
  static const uint8_t zero[OVERLAY_BYTES] = {};
  uint8_t rec[OVERLAY_BYTES] = {};
  // With no stored record the zero default applies and the overlay keys start unselected.
  REG_read_or_dflt(CDP_SKEY_TAG_OVERLAYS, rec, sizeof rec, zero);
  for (const overlay& o : OVERLAYS) {
    rows[o.row].sel = rec[o.byte] != 0 ? 1 : 0;
    if (!overlay_offered(o.row)) rows[o.row].state = OFF;
  }
  static const uint16_t airway_lbl[4] = {CDP_TXT_AIRWAYS, CDP_TXT_AIRWY_ON, CDP_TXT_AIRWY_LO, CDP_TXT_AIRWY_HI};
  cdp_skey_row& a = rows[CDP_SKEY_AIRWAY_ROW];
  uint8_t mode = 0;
  const uint8_t no_mode = 0;
  REG_read_or_dflt(CDP_SKEY_TAG_AIRWAYS, &mode, 1, &no_mode);
  if (!overlay_offered(CDP_SKEY_AIRWAY_ROW)) {
    a.state = OFF;
    mode = 0;
  }
  // The mode indexes a four-entry label table, so a stored value above 3 has to become 0 first.
  // Mode 2, for example, shows the AIRWY_LO label and marks the key as selected.
  if (mode > 3) mode = 0;
  a.label = static_cast<int16_t>(airway_lbl[mode]);
  a.sel = mode != 0 ? 1 : 0;
}

// The CAS keys by feature item 52.
void cas_keys(cdp_skey_row* rows) {
  const uint8_t v = ftr(CDP_SKEY_FTR_CAS);
  const bool state1 = SYS_get_state() == STATE_ONE;
  const bool primary = primary_dspl();
  // Bit 1 must be set for any CAS key. Outside system state 1, bit 0 then tells which display has
  // them: v = 3 hides them on a primary display and v = 2 hides them on the others. In state 1 bit
  // 0 does not matter.
  const bool none = !(v & 2) || ((v & 1) && !state1 && primary) || (!(v & 1) && !state1 && !primary);
  if (none) {
    hide(rows, 1, 4);
  } else if (v & 0x40) {
    // Bit 6 keeps keys 1 and 2, which lead to the CAS menu on level 2. Otherwise the direct keys 3
    // and 4 stay.
    hide(rows, 3, 4);
  } else {
    hide(rows, 1, 2);
    // The direct CAS key, row 3, and engine row 20 both sit at position 1 of level 0, so the
    // engine key gives way.
    hide(rows, CDP_SKEY_ENG_ROW, CDP_SKEY_ENG_ROW);
  }
}

// The carbon-monoxide key of the kind.
uint8_t co_row_setup(uint8_t kind) {
  if (kind == 6 || kind == 8 || kind == 13) return 22;
  return kind == 7 ? 23 : 19;
}
uint8_t co_row_cnfg(uint8_t kind) {
  if (kind == 6) return 22;
  return kind == 7 ? 23 : 19;
}

// Sets a row's state on the top page (a changed value marks the bar).
void set_state(cdp_ctx* ctx, uint8_t row, uint8_t state) { cdp_skey_set_state(ctx, row, state); }

}  // namespace

// Null selects the built-in map_setup(). A function set here replaces it entirely and must then
// set the overlay and airway rows itself.
static cdp_skey_map_setup_fn g_map_setup = nullptr;

extern "C" void cdp_skey_set_map_setup(cdp_skey_map_setup_fn fn) { g_map_setup = fn; }

extern "C" uint8_t cdp_skey_eng_kind(void) {
  // Rows and press actions both take the kind from here, so the replacement in system state 1, 8
  // becoming 0 and 13 becoming 14, applies to both alike. An unreadable feature counts as kind 0.
  uint8_t k = ftr(CDP_SKEY_FTR_ENG_KIND);
  if (SYS_get_state() == STATE_ONE) {
    if (k == 8) k = 0;
    if (k == 13) k = 14;
  }
  return k;
}

// Works from general to particular: blank rows, common rows, the kind's table, then label and
// state corrections. put() overwrites whole rows, so a correction made before the tables are
// copied would be lost. rows may be null, but ctx may not, since cdp_skey_cnfg_upd reads through
// it.
extern "C" void cdp_skey_fill_std_rows(cdp_ctx* ctx, cdp_skey_row* rows) {
  if (!rows) return;
  for (uint32_t i = 0; i < CDP_SKEY_STD_ROWS; ++i) {
    memset(&rows[i], 0, sizeof rows[i]);
    rows[i].label = static_cast<int16_t>(CDP_SKEY_NO_LABEL);
    // A row that no table fills stays unlabelled and on no level, yet still occupies its index.
    rows[i].group = rows[i].level = rows[i].next = N;
  }
  for (const row_def& d : CMN) put(rows, d);
  const uint8_t kind = cdp_skey_eng_kind();
  // A kind beyond the table leaves the common rows alone on the bar instead of reading past
  // BY_KIND.
  if (kind < CDP_SKEY_ENG_KINDS) {
    const kind_rows& k = BY_KIND[kind];
    for (uint32_t i = 0; i < k.n; ++i) put(rows, k.rows[i]);
  }
  if (kind == 8 || kind == 13) rows[20].label = rows[21].label = static_cast<int16_t>(CDP_TXT_ENGINE);
  if (kind == 10 && SYS_get_state() == STATE_ONE)
    for (uint32_t r = 23; r <= 28; ++r) rows[r].state = OFF;
  if (g_map_setup)
    g_map_setup(ctx, rows);
  else
    map_setup(rows);
  // Kind 1 shares the table of kinds 0 and 2 but names its pages differently: the LEAN keys read
  // SYSTEM and the SYSTEM keys read FUEL, on each of the three levels.
  if (kind == 1) {
    for (uint32_t r : {22u, 28u, 33u}) rows[r].label = static_cast<int16_t>(CDP_TXT_SYSTEM);
    for (uint32_t r : {23u, 29u, 34u}) rows[r].label = static_cast<int16_t>(CDP_TXT_FUEL);
  }
  if (!iohub_cnfg_is_unit_type_cnctd(UNIT_TYPE_CO)) rows[co_row_setup(kind)].state = OFF;
  cas_keys(rows);
  cdp_skey_cnfg_upd(ctx);
}

extern "C" void cdp_skey_cnfg_upd(cdp_ctx* ctx) {
  cdp_page_inst* t = ctx->top;
  // The updates below address rows by fixed numbers, so they run just when the top page is also
  // the current one, carries the standard rows and has at least CDP_SKEY_STD_ROWS of them.
  if (!t || t != ctx->cur || !t->skey_std_cnt || !t->skey_rows || t->skey_row_cnt < CDP_SKEY_STD_ROWS) return;
  if (ctx->task_id == MNGR_TASK) return;
  const uint8_t kind = cdp_skey_eng_kind();
  if (kind == 7) {
    uint32_t sts = 0;
    // When the unit status can be had, the oxygen key is usable and its selection is read afresh
    // from the registry. Otherwise the key gets state 1 and keeps its last selection.
    if (iop_zok_get_unit_status(0, &sts)) {
      set_state(ctx, 22, 0);
      uint8_t oxy = 0;
      const uint8_t no = 0;
      REG_read_or_dflt(CDP_SKEY_TAG_OXYGEN, &oxy, 1, &no);
      cdp_skey_set_sel(ctx, 22, oxy != 0 ? 1 : 0);
    } else {
      set_state(ctx, 22, STATE_ONE);
    }
  }
  if (iohub_cnfg_is_unit_type_cnctd(UNIT_TYPE_CO)) {
    uint8_t in = 0;
    // The key is enabled when the discrete was read and is non-zero; a failed read counts as off.
    const bool on = iohub_dscrt_data_get_in(DSCRT_CO, &in) && in != 0;
    set_state(ctx, co_row_cnfg(kind), on ? 0 : OFF);
  }
  // Each direction has one key on level 0 and one on level 2, rows 4 and 8 for down and 3 and 7
  // for up, and both must get the same state.
  const uint8_t dn = sys_usr_get_var7() != 0 ? 0 : OFF;
  const uint8_t up = sys_usr_get_var8() != 0 ? 0 : OFF;
  set_state(ctx, 4, dn);
  set_state(ctx, 8, dn);
  set_state(ctx, 3, up);
  set_state(ctx, 7, up);
}

// Brings the map keys into line with a map view's own properties, for example property 23 onto row
// 12, TERRAIN. A property that cannot be read leaves its key as it was, so one failure does not
// clear a selection.
extern "C" void cdp_skey_map_sync(cdp_ctx* ctx, uint8_t view) {
  static const struct {
    uint8_t prop, row;
  } PROPS[] = {{23, 12}, {25, 11}, {7, 14}, {33, 16}, {27, 10}, {17, 15}};
  for (const auto& p : PROPS) {
    uint8_t v = 0;
    if (mpm_intf_get_view_prop(p.prop, view, &v) == MPM_OK) cdp_skey_set_sel(ctx, p.row, v != 0 ? 1 : 0);
  }
  uint8_t mode = 0;
  if (mpm_intf_get_view_prop(4, view, &mode) == MPM_OK) cdp_skey_set_airway_lbl(ctx, mode);
}

extern "C" void cdp_skey_sync_map(cdp_ctx* ctx, uint8_t view) { cdp_skey_map_sync(ctx, view); }
