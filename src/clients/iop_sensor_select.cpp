// Sensor selection of the two display sides: which display is which side, the registry records
// that hold each side's choice of sensor unit per item, the item groups whose first item carries
// a group's choice, and the selection and system-setup settings of the setup pages.
#include "iop_sensor_select.h"

#include <cstring>

#include "iohub_b_data.h"
#include "mem_usr_share.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// Keeps sensor choices in registry records, one per kind and side, each an array of source bytes
// indexed by item. Readers look at the first item of a group, while iop_sensor_select_store gives
// one source to the items of all the kind's groups and writes the record back. Before an unforced
// write, iop_sensor_select_may_write settles which display does it, so that displays sharing a
// side do not all write. The usr_ settings use plain tags, with pilot and copilot swapped
// according to the display the code runs on.
const char SRC[] = "iop_sensor_select";

// The first item of a row is the one read back as the group's choice: 6, 10 and 21. Each row needs
// its end mark, because readers are bounded by IOP_SNSR_LIST_SIZE rather than by the row, and the
// zeros filling a shorter row would pass for item 0.
const uint8_t K0_GRPS[3][16] = {
    {6, 7, 0, 2, 3, 4, 5, 29, 1, 8, 9, 30, 31, 32, 33, IOP_SNSR_END_K0},
    {10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 19, IOP_SNSR_END_K0},
    {21, 22, 23, 24, 25, 26, 27, 28, IOP_SNSR_END_K0},
};
const uint8_t K1_GRPS[1][16] = {{2, 3, 4, 5, 6, 7, 8, 1, IOP_SNSR_END_K1}};

struct side_row {
  uint32_t lru;
  uint8_t side;
};
const side_row SIDES[] = {{IOP_LRU_PFD1, 0}, {IOP_LRU_MFD1, 0}, {IOP_LRU_PFD2, 1}};

enum : uint32_t { SIDE_SEL_MAX = 2, SKEY_MSG_SIZE = 204, SKEY_TIMEOUT_MS = 60000 };

// The caller passes its own line, so the report points to the function that was given the bad
// kind.
bool kind_ok(uint32_t kind, uint32_t line) {
  if (kind < IOP_SNSR_SEL_KINDS) return true;
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
  return false;
}

// The copilot's tag of a pair on PFD2, the pilot's on every other display.
bool is_copilot_display() { return SYS_get_this_lru() == IOP_LRU_PFD2; }
// On PFD2 this is the copilot's tag and othr_tag the pilot's; elsewhere they are the other way
// round.
uint32_t own_tag(uint32_t pil, uint32_t copil) { return is_copilot_display() ? copil : pil; }
uint32_t othr_tag(uint32_t pil, uint32_t copil) { return is_copilot_display() ? pil : copil; }

// A failed read gives 0, which callers cannot tell from a stored 0.
uint8_t read_u8(uint32_t tag) {
  uint8_t v = 0;
  if (REG_read(tag, &v, sizeof v) != 0) return 0;
  return v;
}

uint8_t read_u8_write_dflt(uint32_t tag) {
  const uint8_t dflt = 0;
  uint8_t v = 0;
  REG_read_or_write_dflt(tag, &v, sizeof v, &dflt);
  return v;
}

uint8_t side_sel(uint32_t tag) {
  uint8_t v = read_u8(tag);
  // A stored value out of range counts as 0: 2 is kept, 3 becomes 0.
  return v > SIDE_SEL_MAX ? 0 : v;
}

}  // namespace

// Only the value 1 selects the copilot's record. The 0 returned for a bad kind serves as "no tag",
// which iop_sensor_select_store tests for.
extern "C" uint32_t iop_sensor_select_get_reg_id(uint32_t kind, uint8_t copilot) {
  if (!kind_ok(kind, __LINE__)) return 0;
  if (kind == 0) return copilot == 1 ? IOP_SNSR_SEL_TAG_K0_COPIL : IOP_SNSR_SEL_TAG_K0_PIL;
  return copilot == 1 ? IOP_SNSR_SEL_TAG_K1_COPIL : IOP_SNSR_SEL_TAG_K1_PIL;
}

extern "C" uint8_t iop_sensor_select_get_end_mark(uint32_t kind) {
  if (!kind_ok(kind, __LINE__)) return 0;
  return kind == 0 ? IOP_SNSR_END_K0 : IOP_SNSR_END_K1;
}

extern "C" bool iop_sensor_select_get_grp_items(uint32_t kind, uint32_t grp, uint8_t* out) {
  if (!kind_ok(kind, __LINE__) || !out) return false;
  const uint32_t grps = kind == 0 ? 3 : 1;
  if (grp >= grps) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  const uint8_t* list = kind == 0 ? K0_GRPS[grp] : K1_GRPS[grp];
  const uint8_t end = kind == 0 ? IOP_SNSR_END_K0 : IOP_SNSR_END_K1;
  // out must hold IOP_SNSR_LIST_SIZE bytes. They are cleared first, so what follows the end mark
  // is zero.
  memset(out, 0, IOP_SNSR_LIST_SIZE);
  for (uint32_t i = 0; i < IOP_SNSR_LIST_SIZE; ++i) {
    out[i] = list[i];
    if (list[i] == end) break;
  }
  return true;
}

extern "C" uint8_t iop_sensor_select_get_src(uint32_t kind, uint8_t side, uint32_t grp) {
  uint8_t list[IOP_SNSR_LIST_SIZE];
  if (!iop_sensor_select_get_grp_items(kind, grp, list)) return side;
  uint8_t rec[IOP_SNSR_LIST_SIZE];
  // Each side defaults to its own sensor.
  if (REG_read(iop_sensor_select_get_reg_id(kind, side), rec, sizeof rec) != 0) return side;
  // The group's first item indexes the record: kind 0, group 1 reads byte 10.
  return rec[list[0]];
}

extern "C" uint8_t iop_sensor_select_get_selected(uint32_t kind, uint8_t side, uint32_t grp) {
  return iop_sensor_select_get_src(kind, side, grp);
}

extern "C" uint8_t iop_utl_get_side(void) {
  const uint32_t lru = SYS_get_this_lru();
  for (const side_row& r : SIDES)
    if (r.lru == lru) return r.side;
  return 0;   // a display outside the table (the second MFD) goes with the pilot's tags
}

extern "C" uint8_t usr_get_side_sel(void) { return side_sel(own_tag(USR_TAG_SIDE_SEL_PIL, USR_TAG_SIDE_SEL_COPIL)); }
extern "C" uint8_t usr_get_othr_side_sel(void) {
  return side_sel(othr_tag(USR_TAG_SIDE_SEL_PIL, USR_TAG_SIDE_SEL_COPIL));
}
extern "C" uint8_t usr_get_side_flag(void) { return 0; }

extern "C" uint8_t usr_get_side_sel2(void) { return read_u8(own_tag(USR_TAG_SIDE_SEL2_PIL, USR_TAG_SIDE_SEL2_COPIL)); }

extern "C" uint8_t usr_set_get_reg3190(void) { return read_u8_write_dflt(USR_TAG_3190); }
extern "C" uint8_t usr_set_get_reg3191(void) { return read_u8_write_dflt(USR_TAG_3191); }
extern "C" uint8_t usr_set_get_reg3192(void) { return read_u8(USR_TAG_3192); }

extern "C" float usr_set_get_reg3193(void) {
  float v = 5486.4f;
  // The constant is returned instead of v, so the result does not depend on what a failed read
  // left there.
  if (REG_read(USR_TAG_3193, &v, sizeof v) != 0) return 5486.4f;
  return v;
}

extern "C" void usr_set_put_reg3192(uint8_t v) { REG_write(USR_TAG_3192, &v, sizeof v); }
extern "C" void usr_set_put_reg3193(float v) { REG_write(USR_TAG_3193, &v, sizeof v); }

// A nonzero value first copies this side's two selections over the other side's. The setting
// itself is written last, so whoever sees the new value finds the copies already attempted.
extern "C" void usr_set_put_reg3190(uint8_t v) {
  if (v != 0) {
    // The raw byte is copied, without the range limit of side_sel; the readers apply that
    // themselves.
    uint8_t sel = read_u8(own_tag(USR_TAG_SIDE_SEL_PIL, USR_TAG_SIDE_SEL_COPIL));
    REG_write(othr_tag(USR_TAG_SIDE_SEL_PIL, USR_TAG_SIDE_SEL_COPIL), &sel, sizeof sel);
    uint8_t sel2 = read_u8(own_tag(USR_TAG_SIDE_SEL2_PIL, USR_TAG_SIDE_SEL2_COPIL));
    REG_write(othr_tag(USR_TAG_SIDE_SEL2_PIL, USR_TAG_SIDE_SEL2_COPIL), &sel2, sizeof sel2);
  }
  REG_write(USR_TAG_3190, &v, sizeof v);
}

extern "C" uint32_t cdp_skey_send_8061(uint8_t v) {
  // A display-task message: code, two zero bytes, the byte at 4.
  uint8_t msg[SKEY_MSG_SIZE] = {};
  const uint16_t code = CDP_SKEY_MSG_8061;
  // The code fills bytes 0 and 1; bytes 2 and 3 stay zero from the initialiser.
  memcpy(msg, &code, sizeof code);
  msg[4] = v;
  return tsk_usr_send_msg(CDP_SKEY_TSK, msg, SKEY_TIMEOUT_MS, 1);
}

namespace {

// The configuration-interface region's unit mask: units set in it are excluded from writing; all
// are while the region cannot be read.
uint32_t cnfg_excl_mask() { return iohub_cnfg_intf_get_mask(); }

// The order is the order of precedence: PFD1 writes for side 0 when it can, MFD1 otherwise.
const uint32_t WRITERS_SIDE0[] = {IOP_LRU_PFD1, IOP_LRU_MFD1};
const uint32_t WRITERS_SIDE1[] = {IOP_LRU_PFD2};

uint32_t kind_grps(uint32_t kind) { return kind == 0 ? uint32_t{IOP_SNSR_GRPS} : 1u; }

}  // namespace

// Finds the first listed display that is present and not excluded, and answers whether it is this
// one. On MFD1, for side 0, a present PFD1 gives false, but an absent or excluded PFD1 is passed
// over and MFD1 may write.
extern "C" bool iop_sensor_select_may_write(uint8_t side) {
  const uint32_t* lrus = side == 1 ? WRITERS_SIDE1 : WRITERS_SIDE0;
  const uint32_t n = side == 1 ? 1 : 2;
  const uint32_t me = SYS_get_this_lru();
  const uint32_t present = SYS_get_lrus_present();
  const uint32_t excl = cnfg_excl_mask();
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t lru = lrus[i];
    if (!(present & lru)) continue;
    // This display is accepted without regard to its own exclusion; the mask only rules out
    // others.
    if (lru == me || !(excl & lru)) return lru == me;
  }
  // With no eligible display in the list, whichever one asks may write, so the choice is not lost.
  return true;
}

extern "C" bool iop_sensor_select_store(uint32_t kind, uint8_t side, uint8_t source, bool force) {
  const uint32_t tag = iop_sensor_select_get_reg_id(kind, side);
  if (tag == 0) return false;
  uint8_t rec[IOP_SNSR_LIST_SIZE];
  // The whole record is written back later, so without its present content the bytes of items
  // outside the groups would be overwritten with garbage.
  if (REG_read(tag, rec, sizeof rec) != 0) return false;
  const uint8_t end = iop_sensor_select_get_end_mark(kind);
  bool changed = false;
  for (uint32_t g = 0; g < kind_grps(kind); ++g) {
    uint8_t list[IOP_SNSR_LIST_SIZE];
    if (!iop_sensor_select_get_grp_items(kind, g, list)) continue;
    for (uint32_t i = 0; i < IOP_SNSR_LIST_SIZE && list[i] != end; ++i) {
      // Items that already have the source are passed over, so storing the same choice again
      // causes no registry write.
      if (list[i] >= IOP_SNSR_LIST_SIZE || rec[list[i]] == source) continue;
      rec[list[i]] = source;
      changed = true;
    }
  }
  // False therefore also means that nothing needed changing. force skips the choice of writer, not
  // this test for a change.
  if (!changed || !(force || iop_sensor_select_may_write(side))) return false;
  return REG_write(tag, rec, sizeof rec) == 0;
}

extern "C" uint8_t iop_sensor_select_set_src(uint32_t kind, uint8_t side, uint8_t source) {
  iop_sensor_select_store(kind, side, source, false);
  // The stored choice is read back rather than echoing source, so a refused write shows the old
  // one. Group 0 stands for the kind, as the store sets its groups alike.
  return iop_sensor_select_get_selected(kind, side, 0);
}
