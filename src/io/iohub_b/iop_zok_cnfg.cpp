// The engine/airframe units' configuration products (see iop_zok_cnfg.h). A load walks the
// unit's channels board by board in its model's order, groups 0 to 7, indices upward: each
// channel is written (APPLY), waited for (WAIT), asked back (RQST), compared (VERIFY) and stored
// (STORE); then the unit's identifier is asked for and stored. The unit's answers reach this
// task through I/O process C's engine/airframe region. All of it runs in task 26.
#include "iop_zok_cnfg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_pkt_intf.h"
#include "iop_prod_info.h"
#include "iop_zok_cnfg_ini_file_intf.h"
#include "iop_zok_cnfg_utl.h"
#include "iop_zok_unit_rec.h"
#include "reg_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

// A group's first three numbers are its channel count, first channel and last channel, and last -
// first + 1 must equal the count: {28, 11, 38} holds 28 channels. A count of 0 means the board has
// no such group. The last discretes of a board, as many as it has digital inputs, stand for those
// digital inputs.
const zok_board zok_board_tbl[ZOK_BOARDS] = {
    {1893,
     {{0, 0, 0, 0, 0}, {10, 1, 10, 1, 10}, {0, 0, 0, 0, 0}, {12, 11, 22, 11, 22}, {1, 38, 38, 23, 23},
      {0, 0, 0, 0, 0}, {4, 1, 4, 24, 27}, {7, 3, 9, 79, 85}},
     1},
    {1891,
     {{4, 39, 42, 36, 39}, {4, 43, 46, 32, 35}, {4, 47, 50, 28, 31}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
      {18, 4, 21, 128, 145}, {8, 5, 12, 40, 47}, {28, 11, 38, 86, 113}},
     2},
    {1892,
     {{0, 0, 0, 0, 0}, {10, 55, 64, 48, 57}, {0, 0, 0, 0, 0}, {12, 65, 76, 58, 69}, {1, 84, 84, 70, 70},
      {0, 0, 0, 0, 0}, {8, 13, 20, 71, 78}, {14, 39, 52, 114, 127}},
     0},
};

namespace {

const char SRC[] = "iop_zok_cnfg";

enum : uint32_t {
  LINE_NAN = 797,
  LINE_UNIT_PKT = 3792,
  LINE_EXPCT = 3944,
  LINE_ITEM = 3697,
  LINE_REG_ITEM = 609,
  REG_ITEM_NONE = 65,
  PROD_ZOK_1 = 12,
  SUB_ANLG = 2,
  SUB_ANNUNC = 4,
  SUB_DSCRT = 6,
  SUB_DGTL = 8,
  SUB_ASK_ANLG = 9,
  SUB_ASK_ANNUNC = 10,
  SUB_ASK_DSCRT = 11,
  SUB_ASK_DGTL = 12,
  SUB_ASK_ID = 13,
  MSG_MAX = 40,
};

// Record offsets of the groups on each board (0xFFFF: no channels).
const uint16_t GRP_OFST[ZOK_BOARDS][ZOK_GROUPS] = {
    {0xFFFF, 0, 0xFFFF, 440, 968, 0xFFFF, 1048, 1012},
    {1544, 1368, 1192, 0xFFFF, 0xFFFF, 2248, 1960, 1720},
    {0xFFFF, 2304, 0xFFFF, 2744, 3272, 0xFFFF, 3388, 3316},
};
// Must agree with size_of_type for the type in GRP_TYPE: messages and compares use that size,
// copies to and from the stored record use this one.
const uint8_t GRP_SIZE[ZOK_GROUPS] = {44, 44, 44, 44, 44, 3, 36, 12};
const uint8_t GRP_TYPE[ZOK_GROUPS] = {5, 5, 5, 5, 5, 4, 10, 3};
// The groups' and boards' names in the status texts (resource texts 1042, 429, 428, 1489, 587,
// 465, 1157, 1191; 1893, 1891, 1892).
const char* const GRP_TEXT[ZOK_GROUPS] = {"CURRENT MONITOR", "ANALOG IN", "ANALOG/CURRENT MONITOR IN",
                                          "ENGINE TEMP ANALOG IN", "BACKSHELL THERMOCOUPLE", "ANNUNCIATE",
                                          "DIGITAL IN", "DISCRETE IN"};
const char* const BOARD_TEXT[ZOK_BOARDS] = {"ZOK MAIN", "ZOK I/O A", "ZOK I/O B"};

struct module_vars {
  // The answer the unit should give: the channel number in byte 0 and the kind at ZOK_ECHO_KIND
  // decide whether an echo belongs to the request, the bytes of the channel's type are compared in
  // iop_zok_verify.
  uint8_t expect[ZOK_ECHO_SIZE] = {};
  // The whole record that rqst_for takes each next channel from while a load is under way. rd_item
  // fills it anew with the stored record.
  uint8_t work[ZOK_REC_SIZE] = {};
  cnfg_prod_wait wait;
};
module_vars g;


bool is_chnl_type(uint8_t ct) { return ct == 3 || ct == 4 || ct == 5 || ct == 10; }

// The echo kind of a channel cnfg_type (3 discrete, 1 annunciator, 0 analog, 2 digital).
uint8_t kind_of(uint8_t ct) {
  switch (ct) {
    case 3: return 3;
    case 4: return 1;
    case 5: return 0;
    case 10: return 2;
    // 0 is a valid kind (analog), so an unknown type needs a value of its own.
    default: return 0xFF;
  }
}

// 0 marks a type that is no channel type; iop_zok_send and iop_zok_verify refuse it.
uint32_t size_of_type(uint8_t ct) {
  switch (ct) {
    case 3: return 12;
    case 4: return 3;
    case 5: return 44;
    case 10: return 36;
    default: return 0;
  }
}

// A request's unit; a product outside 12..14 ends it (reported).
bool unit_of(uint8_t prod, uint32_t* unit) {
  if (prod >= PROD_ZOK_1 && prod < PROD_ZOK_1 + uint32_t{ZOK_UNITS}) {
    *unit = prod - PROD_ZOK_1;
    return true;
  }
  iop_zok_cnfg_prod_unit(prod);
  return false;
}

// A null selector becomes {0, 0, 0}. Board 0 has no channels in group 0, so chnl_of refuses it for
// a channel request.
zok_item item_of(const uint8_t* sel) { return sel ? zok_item{sel[0], sel[1], sel[2]} : zok_item{0, 0, 0}; }

// The channel exists and belongs to the cnfg_type; its channel number.
bool chnl_of(zok_item it, uint8_t ct, uint8_t* ch) {
  uint8_t r[1] = {};
  if (!iop_zok_cnfg_item_no(it.board, it.group, it.index, r)) return false;
  // A selector may name an existing channel of another type; without this test the size of one
  // type would be applied to the record of another.
  if (iop_zok_cnfg_grp_type(it.group) != ct) return false;
  *ch = r[0];
  return true;
}

// True for a discrete that shares its channel with a digital input. Board 0 has 7 discretes and 4
// digital inputs, so its indices 3 to 6 stand for digital inputs 0 to 3.
bool is_dgtl_dscrt(zok_item it) {
  if (it.board >= ZOK_BOARDS || it.group != ZOK_GRP_DSCRT) return false;
  const zok_board& b = zok_board_tbl[it.board];
  return it.index >= b.grp[ZOK_GRP_DSCRT].count - b.grp[ZOK_GRP_DGTL].count;
}

// A failed read gives an all-zero record, and callers carry on with that.
void read_stored(uint32_t unit, uint8_t* rec) {
  if (REG_read(iop_zok_cnfg_get_reg_item(unit), rec, ZOK_REC_SIZE) != 0) memset(rec, 0, ZOK_REC_SIZE);
}

// The form in which a digital input in discrete mode (byte 2 is 6) is sent and expected back. Byte
// 0 is cleared too, so the channel number must be put in after this call.
void empty_dgtl(uint8_t* rec36) {
  memset(rec36, 0, 36);
  rec36[2] = 5;
  rec36[3] = 2;
}

// The expected answer: the channel number of the channel and the kind of its cnfg_type.
void set_expct(zok_item it, uint8_t ct) {
  // Sets only the channel number and the kind; the other bytes of g.expect stay from before. For
  // action 6 iop_zok_rqst fills them in once the answer has come. On an unknown type or channel
  // g.expect is left alone.
  uint8_t r[1] = {};
  const uint8_t kind = kind_of(ct);
  if (kind == 0xFF || !iop_zok_cnfg_item_no(it.board, it.group, it.index, r)) {
    UTL_rpt_err(SRC, LINE_EXPCT, 0, "expected channel");
    return;
  }
  g.expect[0] = r[0];
  g.expect[ZOK_ECHO_KIND] = kind;
}

// The channel's message to the unit.
void send_chnl(uint32_t unit, uint8_t ct, const uint8_t* rec) {
  uint8_t p[MSG_MAX] = {};
  switch (ct) {
    case 5: {
      p[0] = rec[0];
      p[1] = rec[1];
      // Packs eight record bytes into one word: byte 2 in bits 15 to 12, byte 3 in 10 to 8, byte 4
      // in 7, byte 5 in 6 to 4, bytes 6 to 9 in bits 3 to 0. Bytes 2 and 3 of 1 and 2 with the
      // others 0 give 0x1200. Bit 11 stays 0.
      const uint16_t w = static_cast<uint16_t>((rec[2] & 0xF) << 12 | (rec[3] & 7) << 8 | (rec[4] & 1) << 7 |
                                               (rec[5] & 7) << 4 | (rec[6] & 1) << 3 | (rec[7] & 1) << 2 |
                                               (rec[8] & 1) << 1 | (rec[9] & 1));
      utl_put_le16(p + 2, w);
      // Record bytes 10 and 11 are not sent: the values start at 12 in the record and at 4 in the
      // message, 36 bytes in all.
      memcpy(p + 4, rec + 12, 32);
      iop_zok_send_msg(unit, SUB_ANLG, p, 36);
      break;
    }
    case 4: iop_zok_send_msg(unit, SUB_ANNUNC, rec, 3); break;
    case 3:
      // Byte 3 of the record is not sent; its place in the message stays 0.
      memcpy(p, rec, 3);
      memcpy(p + 4, rec + 4, 8);
      iop_zok_send_msg(unit, SUB_DSCRT, p, 12);
      break;
    case 10:
      p[0] = rec[0];
      p[1] = rec[1];
      // Byte 2 goes to the high four bits and byte 3 to the low three: the form made by empty_dgtl
      // (5 and 2) goes out as 0x52.
      p[2] = static_cast<uint8_t>((rec[3] & 7) | rec[2] << 4);
      memcpy(p + 3, rec + 4, 32);
      iop_zok_send_msg(unit, SUB_DGTL, p, 35);
      break;
    default: break;
  }
}

// The unit's answer to a channel request: read, for the expected channel and kind, and for a
// digital channel with numbers only.
bool chnl_answer(uint32_t unit, uint8_t ct, uint8_t* echo) {
  if (!iop_zok_read_input_echo(unit, echo)) return false;
  // The channel number alone is not enough, since each kind counts its own channels: on board 0,
  // channel 3 exists as an analog, a digital and a discrete input.
  if (echo[0] != g.expect[0] || echo[ZOK_ECHO_KIND] != kind_of(ct)) return false;
  if (ct == 10) {
    // Bytes 4 to 35 hold eight floats. One infinite or NaN value makes the whole answer count as
    // missing, so it is neither compared nor stored.
    for (uint32_t at = 4; at < 36; at += 4) {
      float v;
      memcpy(&v, echo + at, 4);
      if (!std::isfinite(v)) {
        UTL_rpt_err(SRC, LINE_NAN, 0, "digital value");
        return false;
      }
    }
  }
  return true;
}

// The stored record of one channel; false for a discrete that stands for a digital input which
// is not in discrete mode.
bool rd_item(uint32_t unit, zok_item it, uint8_t* out) {
  read_stored(unit, g.work);
  // The mode of the digital input has to be tested before the discrete's own record is looked up,
  // because iop_zok_cnfg_item_rec clears those bytes when the mode is not 6. Board 0's discrete 4
  // maps to digital input 4 - (7 - 4) = 1.
  if (is_dgtl_dscrt(it)) {
    const uint8_t di = static_cast<uint8_t>(it.index - (zok_board_tbl[it.board].grp[ZOK_GRP_DSCRT].count -
                                                        zok_board_tbl[it.board].grp[ZOK_GRP_DGTL].count));
    const uint8_t* d = iop_zok_cnfg_item_rec(g.work, {it.board, ZOK_GRP_DGTL, di});
    if (!d || d[2] != 6) return false;
  }
  const uint8_t* r = iop_zok_cnfg_item_rec(g.work, it);
  if (!r) return false;
  memcpy(out, r, iop_zok_cnfg_grp_size(it.group));
  return true;
}

// Replaces one channel's record in the stored record.
bool wr_item(uint32_t unit, zok_item it, const uint8_t* data) {
  // Static to keep a whole record off the task's stack, so this must not be entered from two tasks
  // at once. The record is read, changed in one place and written back whole, which keeps the
  // other channels.
  static uint8_t rec[ZOK_REC_SIZE];
  read_stored(unit, rec);
  if (is_dgtl_dscrt(it)) {
    const uint8_t di = static_cast<uint8_t>(it.index - (zok_board_tbl[it.board].grp[ZOK_GRP_DSCRT].count -
                                                        zok_board_tbl[it.board].grp[ZOK_GRP_DGTL].count));
    const uint8_t* d = iop_zok_cnfg_item_rec(rec, {it.board, ZOK_GRP_DGTL, di});
    if (!d || d[2] != 6) return true;   // kept only while the digital input is a discrete
  }
  uint8_t* r = iop_zok_cnfg_item_rec(rec, it);
  if (!r) return false;
  memcpy(r, data, iop_zok_cnfg_grp_size(it.group));
  REG_write_and_bkup(iop_zok_cnfg_get_reg_item(unit), rec, ZOK_REC_SIZE);
  return true;
}

void wr_id(uint32_t unit, const uint8_t* id) {
  static uint8_t rec[ZOK_REC_SIZE];
  read_stored(unit, rec);
  // The identifier is part of the same stored record as the channels, so it too is replaced by
  // reading and writing the whole record.
  memcpy(rec + ZOK_OFS_ID, id, ZOK_ID_SIZE);
  REG_write_and_bkup(iop_zok_cnfg_get_reg_item(unit), rec, ZOK_REC_SIZE);
}

bool first_item(uint32_t unit, zok_item* it) {
  uint8_t boards[ZOK_BOARDS];
  iop_zok_cnfg_unit_boards(unit, boards);
  if (iop_zok_cnfg_first_in(boards, it)) return true;
  UTL_rpt_err(SRC, LINE_ITEM, 0, "no channel");
  return false;
}

// The walk keeps no position of its own: the place comes from the request's selector, and the
// unit's boards are looked up again at each step.
bool next_item(uint32_t unit, zok_item* it) {
  uint8_t boards[ZOK_BOARDS];
  iop_zok_cnfg_unit_boards(unit, boards);
  return iop_zok_cnfg_next_in(boards, it);
}

// Rewrites the request for a channel, with its record from the work record or without data.
void rqst_for(uint8_t action, uint8_t prod, uint8_t side, zok_item it, bool with_rec) {
  const uint8_t sel[3] = {it.board, it.group, it.index};
  const uint8_t ct = iop_zok_cnfg_grp_type(it.group);
  // With with_rec, g.work must already hold the record being loaded. The pointer passed on points
  // into g.work, not to a copy.
  if (with_rec)
    cnfg_mngr_rewrite_rqst(action, prod, side, ct, sel, iop_zok_cnfg_item_rec(g.work, it), iop_zok_cnfg_grp_size(it.group));
  else
    cnfg_mngr_rewrite_rqst(action, prod, side, ct, sel, nullptr, 0);
}

// The stand-in answer of hardware register 1: a 48-byte echo of a record of the kind.
void put_echo(uint32_t unit, const uint8_t* rec, uint32_t size, uint8_t kind) {
  // Sizes go up to 44 bytes, below the kind byte's place, and the kind is written last. A null rec
  // leaves channel number 0, which no channel in zok_board_tbl has.
  uint8_t e[ZOK_ECHO_SIZE] = {};
  if (rec) memcpy(e, rec, size);
  e[ZOK_ECHO_KIND] = kind;
  iop_zok_put_input_cnfg(unit, e);
}

}  // namespace

// ---- tables and channels ----

extern "C" uint32_t iop_zok_cnfg_get_reg_item(uint32_t unit) {
  // Units map to consecutive registry items, unit 1 to 6007. A unit out of range is reported and
  // gives REG_ITEM_NONE.
  if (unit < ZOK_UNITS) return 6006 + unit;
  UTL_rpt_err("iop_zok_cnfg_intf", LINE_REG_ITEM, 0, "unit");
  return REG_ITEM_NONE;
}

extern "C" uint32_t iop_zok_cnfg_prod_unit(uint32_t prod) { return iop_zok_cnfg_unit_to_idx(prod); }

extern "C" uint32_t iop_zok_cnfg_grp_size(uint32_t group) { return group < ZOK_GROUPS ? GRP_SIZE[group] : 0; }
extern "C" uint8_t iop_zok_cnfg_grp_type(uint32_t group) {
  return group < ZOK_GROUPS ? GRP_TYPE[group] : static_cast<uint8_t>(ZOK_CT_NONE);
}

extern "C" bool iop_zok_cnfg_item_no(uint32_t board, uint32_t group, uint32_t index, uint8_t* rec) {
  if (board >= ZOK_BOARDS || group >= ZOK_GROUPS || !rec) return false;
  const zok_group& gr = zok_board_tbl[board].grp[group];
  // An absent group is {0, 0, 0, ...}, for which index 0 would pass the range test as channel 0;
  // the count test keeps it out. Board 1, group 7, index 3 gives channel 11 + 3 = 14.
  if (gr.count == 0 || gr.first_ch + index > gr.last_ch) return false;
  rec[0] = static_cast<uint8_t>(gr.first_ch + index);
  return true;
}

// Finds a channel's bytes inside the caller's record; the result points into rec and is null for a
// channel that does not exist. Board 0, group 3, index 2 is at 440 + 44 * 2 = 528.
extern "C" uint8_t* iop_zok_cnfg_item_rec(uint8_t* rec, zok_item it) {
  if (!rec || it.board >= ZOK_BOARDS || it.group >= ZOK_GROUPS) return nullptr;
  const zok_board& b = zok_board_tbl[it.board];
  if (it.index >= b.grp[it.group].count || GRP_OFST[it.board][it.group] == 0xFFFF) return nullptr;
  // These discretes have no room of their own: board 0 stores 3 discretes from 1012, and 1012 + 3
  // * 12 = 1048 is already its first digital record. They live from byte 4 of their digital
  // input's record, so board 0's discrete 4 is at 1048 + 36 + 4 = 1088.
  if (is_dgtl_dscrt(it)) {
    const uint32_t di = it.index - (b.grp[ZOK_GRP_DSCRT].count - b.grp[ZOK_GRP_DGTL].count);
    uint8_t* d = rec + GRP_OFST[it.board][ZOK_GRP_DGTL] + GRP_SIZE[ZOK_GRP_DGTL] * di;
    // Outside discrete mode these bytes are digital values, not a discrete, so they are cleared in
    // the caller's buffer. For g.work this does no harm to a load, because digital inputs (group
    // 6) are taken before discretes (group 7).
    if (d[2] != 6) memset(d + 4, 0, 12);
    return d + 4;
  }
  return rec + GRP_OFST[it.board][it.group] + GRP_SIZE[it.group] * it.index;
}

extern "C" void iop_zok_cnfg_model_boards(const char* name, uint8_t boards[ZOK_BOARDS]) {
  static const struct {
    char name[12];
    uint8_t board[ZOK_BOARDS];
  } MODELS[] = {{"ZOK 30", {0, 3, 3}}, {"ZOK 31", {0, 1, 3}}, {"ZOK 32", {0, 1, 2}}};
  // A null or unknown name gets the boards of "ZOK 32", all three. In the other rows 3 equals
  // ZOK_BOARDS and marks a slot without a board.
  const uint8_t* b = MODELS[2].board;
  for (const auto& m : MODELS)
    if (name && strncmp(name, m.name, 6) == 0) b = m.board;
  memcpy(boards, b, ZOK_BOARDS);
}

extern "C" void iop_zok_cnfg_unit_boards(uint32_t unit, uint8_t boards[ZOK_BOARDS]) {
  iop_prod_info info;
  char name[8] = "UNKNOWN";
  if (unit < ZOK_UNITS && iop_zok_get_unit_info(unit, &info) && info.pn[0]) {
    // Six characters are enough to name the model, and model_boards compares no more than that.
    // Without unit information or with an empty part number, "UNKNOWN" leads to the default
    // boards.
    memcpy(name, info.pn, 6);
    name[6] = 0;
  }
  iop_zok_cnfg_model_boards(name, boards);
}

namespace {
// From the board slot and group given, the first group with channels on the model's boards.
bool seek_group(const uint8_t boards[ZOK_BOARDS], uint32_t slot, uint32_t grp, zok_item* it) {
  // The starting group applies to the first slot only; each later slot begins at group 0.
  for (; slot < ZOK_BOARDS; ++slot, grp = 0) {
    // The first empty slot ends the search, so a model's boards must fill the slots from the
    // front.
    if (boards[slot] >= ZOK_BOARDS) return false;
    for (; grp < ZOK_GROUPS; ++grp) {
      if (zok_board_tbl[boards[slot]].grp[grp].count) {
        *it = {boards[slot], static_cast<uint8_t>(grp), 0};
        return true;
      }
    }
  }
  return false;
}
}  // namespace

extern "C" bool iop_zok_cnfg_first_in(const uint8_t boards[ZOK_BOARDS], zok_item* it) {
  return seek_group(boards, 0, 0, it);
}

// Goes to the next index, then to the next group with channels, then to the next board. After {0,
// 1, 9}, the last of ten, comes {0, 3, 0}, since group 2 is empty on board 0. On false the item is
// unchanged.
extern "C" bool iop_zok_cnfg_next_in(const uint8_t boards[ZOK_BOARDS], zok_item* it) {
  if (it->board >= ZOK_BOARDS || it->group >= ZOK_GROUPS) return false;
  if (it->index + 1u < zok_board_tbl[it->board].grp[it->group].count) {
    ++it->index;
    return true;
  }
  uint32_t slot = 0;
  while (slot < ZOK_BOARDS && boards[slot] != it->board) ++slot;
  if (slot >= ZOK_BOARDS) return false;
  return seek_group(boards, slot, it->group + 1u, it);
}

// Copies a channel's stored record to out; operations other than 1 are refused. False also comes
// back for a discrete whose digital input is not in discrete mode, and iop_zok_rqst relies on that
// when it rebuilds the expected record.
extern "C" bool iop_zok_cnfg_prod_hndlr(uint32_t prod, uint32_t op, uint8_t ct, const uint8_t* sel, void* out,
                                        uint32_t len) {
  uint32_t unit = 0;
  if (op != 1 || !is_chnl_type(ct) || !out || len < size_of_type(ct) || !unit_of(static_cast<uint8_t>(prod), &unit))
    return false;
  uint8_t ch = 0;
  const zok_item it = item_of(sel);
  if (!chnl_of(it, ct, &ch)) return false;
  return rd_item(unit, it, static_cast<uint8_t*>(out));
}

extern "C" void iop_zok_send_msg(uint32_t unit, uint8_t sub_id, const uint8_t* payload, uint16_t len) {
  if (unit >= ZOK_UNITS) {
    UTL_rpt_err(SRC, LINE_UNIT_PKT, 0, "unit");
    unit = 0;
  }
  uint8_t m[4 + MSG_MAX] = {ZOK_MSG_FAM, sub_id};
  // Keeps the copy within m. The length in the header counts the payload alone while the packet's
  // length adds the 4 header bytes: an analog channel has 36 and 40.
  if (len > MSG_MAX) len = MSG_MAX;
  utl_put_le16(m + 2, len);
  if (payload && len) memcpy(m + 4, payload, len);
  const uint16_t pkt = static_cast<uint16_t>(ZOK_PKT_1_TX + 2 * unit);
  iohub_c_pkt_send(pkt, m, 1, static_cast<uint16_t>(len + 4), 1);
  iohub_c_pkt_rqst(pkt, ZOK_TX_DEST);
}

// ---- the product operations ----

extern "C" uint8_t iop_zok_load(uint8_t prod, const char* file) {
  uint32_t unit = 0;
  if (!unit_of(prod, &unit)) return cnfg_prod_fail();
  static uint8_t buf[ZOK_REC_SIZE];
  memset(buf, 0, sizeof buf);
  // The file is read over the stored record, not over an empty one. The result goes on as one
  // ZOK_CT_ALL request, which iop_zok_send splits into channels.
  read_stored(unit, buf);
  if (!iop_zok_cnfg_ini_load(file, prod, buf, ZOK_REC_SIZE)) return cnfg_prod_fail();
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), prod, 0, ZOK_CT_ALL, nullptr, buf, ZOK_REC_SIZE);
  // Without this flag iop_zok_store and iop_zok_verify would stop after one channel instead of
  // moving on to the next.
  cnfg_mngr_set_all(true);
  return 1;
}

extern "C" uint8_t iop_zok_send(uint8_t prod, uint8_t side, uint8_t ct, const uint8_t* sel, const uint8_t* data,
                                uint32_t len) {
  uint32_t unit = 0;
  if (!unit_of(prod, &unit)) return cnfg_prod_fail();
  const uint8_t action = cnfg_mngr_get_action();
  if (ct == ZOK_CT_ALL) {
    // Length 0 asks for the stored record to be sent again; any other length has to be a whole
    // record.
    if (len != 0 && (len != ZOK_REC_SIZE || !data)) return cnfg_prod_fail();
    if (len) memcpy(g.work, data, ZOK_REC_SIZE);
    else read_stored(unit, g.work);
    zok_item it;
    if (!first_item(unit, &it)) return cnfg_prod_fail();
    // Nothing is sent in this pass: the request becomes one for the first channel, and APPLY runs
    // again to send it.
    rqst_for(action, prod, side, it, true);
    cnfg_mngr_set_state(action == 3 ? CNFG_ST_DONE : CNFG_ST_APPLY);
    return 1;
  }
  const uint32_t size = size_of_type(ct);
  uint8_t ch = 0;
  const zok_item it = item_of(sel);
  // The size test also protects rec below, which has room for the largest type, 44 bytes.
  if (!size || !data || len < size || !chnl_of(it, ct, &ch)) return cnfg_prod_fail();
  uint8_t rec[44];
  memcpy(rec, data, size);
  // Only the local copy is changed. The request's own data keep mode 6, which is what marks the
  // input's discrete as valid once stored.
  if (ct == 10 && rec[2] == 6) empty_dgtl(rec);
  // The channel number comes from the table, whatever the data hold in byte 0.
  rec[0] = ch;
  // What is expected back is built from the bytes as sent, after the changes above, so that the
  // compare in iop_zok_verify can match.
  memset(g.expect, 0, sizeof g.expect);
  memcpy(g.expect, rec, size);
  g.expect[ZOK_ECHO_KIND] = kind_of(ct);
  send_chnl(unit, ct, rec);
  // Action 3 sends the channel and ends there, with no read back, compare or store.
  if (action == 3) {
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
  // An echo held from an earlier exchange must not be taken for the answer to this write.
  iop_zok_inval_input_cnfg(unit);
  return 1;
}

extern "C" uint8_t iop_zok_rqst(uint8_t prod, uint8_t ct, const uint8_t* sel) {
  uint32_t unit = 0;
  if (!unit_of(prod, &unit)) return cnfg_prod_fail();
  const uint8_t action = cnfg_mngr_get_action(), side = cnfg_mngr_get_side();
  zok_item it = item_of(sel);
  bool ok = false;
  if (is_chnl_type(ct)) {
    uint8_t ch = 0;
    ok = chnl_of(it, ct, &ch);
    // Indexed by cnfg_type; only 3, 4, 5 and 10 have an entry, and is_chnl_type lets no other type
    // get here. A new channel type needs a place in this table too.
    static const uint8_t ASK[11] = {0, 0, 0, SUB_ASK_DSCRT, SUB_ASK_ANNUNC, SUB_ASK_ANLG, 0, 0, 0, 0, SUB_ASK_DGTL};
    if (ok) iop_zok_send_msg(unit, ASK[ct], &ch, 1);
  } else if (ct == ZOK_CT_ALL) {
    // Only turns the request into one for the first channel and sets what is expected. If no
    // answer matches, RQST runs again with the channel's type and the branch above sends the
    // question.
    if (!first_item(unit, &it)) return cnfg_prod_fail();
    rqst_for(action, prod, side, it, false);
    ct = iop_zok_cnfg_grp_type(it.group);
    set_expct(it, ct);
    ok = true;
  } else if (ct == ZOK_CT_ID) {
    // Cleared before asking, so that an identifier received earlier does not pass as the new
    // answer.
    iop_zok_clr_cnfg_id(unit);
    iop_zok_send_msg(unit, SUB_ASK_ID, nullptr, 0);
    ok = true;
  }
  if (ok && cnfg_prod_hw_cnfg()) {
    if (ct == ZOK_CT_ID) {
      iop_zok_set_cnfg_id_prsnt(unit);
    } else if (action == 2 || action == 5) {
      uint8_t r[44] = {};
      const bool got = rd_item(unit, it, r);
      put_echo(unit, got ? r : nullptr, size_of_type(ct), kind_of(ct));
    } else {
      iop_zok_put_input_cnfg(unit, g.expect);
    }
  }
  if (ok && action == 2) {
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  uint8_t ans[ZOK_ECHO_SIZE] = {};
  const bool match = ok && (ct == ZOK_CT_ID ? iop_zok_get_cnfg_id(unit, ans) : chnl_answer(unit, ct, ans));
  if (match) {
    const uint8_t s[3] = {it.board, it.group, it.index};
    // Here the unit is the source of the data: its answer becomes the request's data and is stored
    // without a compare.
    if (action == 5 && side == 1) {
      cnfg_mngr_rewrite_rqst(5, prod, side, ct, s, ans, ct == ZOK_CT_ID ? uint32_t{ZOK_ID_SIZE} : size_of_type(ct));
      cnfg_mngr_set_state(CNFG_ST_STORE);
      return 1;
    }
    // There is nothing to compare an identifier with, so it skips VERIFY.
    if ((action == 6 || action == 1) && ct == ZOK_CT_ID) {
      cnfg_mngr_rewrite_rqst(action, prod, side, ZOK_CT_ID, s, ans, ZOK_ID_SIZE);
      cnfg_mngr_set_state(CNFG_ST_STORE);
      return 1;
    }
    // Action 6 compares the unit with what is stored, so the expected bytes are rebuilt from the
    // stored record. The clear stops short of the kind byte, and the channel number is put back
    // because both the clear and the copy overwrite it. When no record is found the expected
    // values are all zero.
    if (action == 6) {
      uint8_t r[44] = {};
      const uint8_t ch = g.expect[0];
      memset(g.expect, 0, ZOK_ECHO_KIND);
      if (iop_zok_cnfg_prod_hndlr(prod, 1, ct, s, r, sizeof r)) {
        memcpy(g.expect, r, size_of_type(ct));
        if (ct == 10 && r[2] == 6) empty_dgtl(g.expect);
      }
      g.expect[0] = ch;
    }
    cnfg_mngr_set_state(CNFG_ST_VERIFY);
    return 1;
  }
  cnfg_mngr_bump_retries();
  // The count is cleared when the walk moves to another channel, so the limit holds for each
  // channel, not for the whole load.
  if (cnfg_mngr_get_retries() > ZOK_RETRY_MAX) return cnfg_prod_fail();
  cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
  return ok ? 1 : 0;
}

extern "C" uint8_t iop_zok_verify(uint8_t prod, uint8_t ct, const uint8_t* sel) {
  uint32_t unit = 0;
  if (!unit_of(prod, &unit)) return cnfg_prod_fail();
  const uint8_t action = cnfg_mngr_get_action(), side = cnfg_mngr_get_side();
  // With no unit to answer, the expected record is put in as its echo, so the compare below has an
  // answer to read.
  if (cnfg_prod_hw_cnfg()) iop_zok_put_input_cnfg(unit, g.expect);
  uint8_t echo[ZOK_ECHO_SIZE];
  const uint32_t size = size_of_type(ct);
  if (!iop_zok_read_input_echo(unit, echo)) {
    if (action == 6) return 0;
    cnfg_mngr_bump_retries();
    if (cnfg_mngr_get_retries() > ZOK_RETRY_MAX) return cnfg_prod_fail();
    cnfg_mngr_set_state(CNFG_ST_APPLY);
    return 0;
  }
  const uint32_t cmp = ct == 4 ? 3 : size;
  if (!size || !chnl_answer(unit, ct, echo) || memcmp(echo, g.expect, cmp) != 0) {
    cnfg_mngr_bump_retries();
    if (cnfg_mngr_get_retries() > ZOK_RETRY_MAX) return cnfg_prod_fail();
    // Action 6 only reads, so it asks again; otherwise the channel is written again before the
    // next compare.
    cnfg_mngr_set_state(action == 6 ? CNFG_ST_RQST : CNFG_ST_APPLY);
    return 0;
  }
  // A written channel is stored only after the unit has given back the same bytes.
  if (action != 6) {
    cnfg_mngr_set_state(CNFG_ST_STORE);
    return 1;
  }
  if (!cnfg_mngr_get_all()) {
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  zok_item it = item_of(sel);
  // In a check of all channels this step moves on to the next one, as iop_zok_store does in a
  // load. After the last channel the identifier is asked for, and it is stored because
  // iop_zok_rqst sends it to STORE.
  if (next_item(unit, &it)) {
    rqst_for(action, prod, side, it, false);
    set_expct(it, iop_zok_cnfg_grp_type(it.group));
    cnfg_mngr_clr_retries();
  } else {
    cnfg_mngr_rewrite_rqst(action, prod, 1, ZOK_CT_ID, nullptr, nullptr, 0);
    iop_zok_clr_cnfg_id(unit);
  }
  cnfg_mngr_set_state(CNFG_ST_RQST);
  return 1;
}

extern "C" uint8_t iop_zok_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  // Unsigned subtraction stays right when a 32-bit timer wraps: from 0xFFFFFFF0 to 0x10 is 32.
  // Until the time is up the state does not change, so WAIT simply runs again.
  const uint32_t waited = tsk_usr_get_timer() - g.wait.start;
  if (waited >= ZOK_WAIT_MS || (cnfg_prod_hw_cnfg() && waited > ZOK_WAIT_HW_MS)) cnfg_mngr_set_state(g.wait.next);
  return 1;
}

extern "C" uint8_t iop_zok_store(uint8_t prod, uint8_t side, uint8_t ct, const uint8_t* sel, const uint8_t* data,
                                 uint32_t len) {
  uint32_t unit = 0;
  if (!unit_of(prod, &unit)) return cnfg_prod_fail();
  const uint8_t action = cnfg_mngr_get_action();
  zok_item it = item_of(sel);
  if (is_chnl_type(ct)) {
    uint8_t ch = 0;
    if (!data || len < size_of_type(ct) || !chnl_of(it, ct, &ch)) return cnfg_prod_fail();
    uint8_t rec[44];
    memcpy(rec, data, size_of_type(ct));
    // As in iop_zok_send, the table's channel number replaces the one in the data.
    rec[0] = ch;
    if (!wr_item(unit, it, rec)) return cnfg_prod_fail();
  } else if (ct == ZOK_CT_ID) {
    if (!data || len < ZOK_ID_SIZE) return cnfg_prod_fail();
    wr_id(unit, data);
  } else {
    return cnfg_prod_fail();
  }
  // next_item comes last in the test because it changes the item when it succeeds.
  if (cnfg_mngr_get_all() && is_chnl_type(ct) && next_item(unit, &it)) {
    // A side other than 0 takes the data from the unit, so the next channel is asked for. Side 0
    // sends the next channel from g.work, which must still hold the record iop_zok_send put there.
    if (side != 0) {
      rqst_for(action, prod, side, it, false);
      set_expct(it, iop_zok_cnfg_grp_type(it.group));
      cnfg_mngr_set_state(CNFG_ST_RQST);
    } else {
      rqst_for(action, prod, 0, it, true);
      cnfg_mngr_set_state(CNFG_ST_APPLY);
    }
    cnfg_mngr_clr_retries();
    return 1;
  }
  // After the last channel of a load the identifier is still to come. Its answer returns to this
  // function as ZOK_CT_ID, which no branch here catches, and so ends in DONE.
  if (action == 1 && is_chnl_type(ct)) {
    cnfg_mngr_rewrite_rqst(1, prod, side, ZOK_CT_ID, nullptr, nullptr, 0);
    cnfg_mngr_set_state(CNFG_ST_RQST);
    iop_zok_clr_cnfg_id(unit);
    return 1;
  }
  cnfg_mngr_set_state(CNFG_ST_DONE);
  return 1;
}

extern "C" bool iop_zok_status(uint8_t prod, uint8_t, uint8_t, const uint8_t* sel, uint8_t state, char* text) {
  // Indexed by state, so the order must follow the CNFG_ST values. The null entry makes the
  // function return false, with the text untouched.
  static const char* const FMT[CNFG_ST_STORE + 1] = {
      "",
      "ZOK%u: CONFIGURING %s CHNL %s ON BOARD %s",
      "ZOK%u: REQUESTING %s CHNL %s ON BOARD %s CONFIG",
      "ZOK%u: VERIFYING %s CHNL %s ON BOARD %s CONFIG",
      "ZOK%u: CONFIGURING %s CHNL %s ON BOARD %s ",
      nullptr,
      "ZOK%u: CONFIGURING %s CHNL %s ON BOARD %s ",
      "ZOK%u: CONFIGURED",
      "ZOK%u: CONFIG FAILED",
      "ZOK%u: CONFIG CANCELLED",
      "ZOK%u: STORING CONFIG",
  };
  if (!text || state > CNFG_ST_STORE || !FMT[state]) return false;
  memset(text, 0, CNFG_MNGR_TEXT_SIZE);
  // A product outside the units' range still counts as handled, with an empty text.
  if (prod < PROD_ZOK_1 || prod >= PROD_ZOK_1 + uint32_t{ZOK_UNITS}) return true;
  const zok_item it = item_of(sel);
  char label[IOP_ZOK_UNIT_NAME_SIZE] = {};
  if (state >= 1 && state <= 6) iop_zok_cnfg_frmt_unit_name(it.board, it.index, label);
  const char* gt = it.group < ZOK_GROUPS ? GRP_TEXT[it.group] : "";
  const char* bt = it.board < ZOK_BOARDS ? BOARD_TEXT[it.board] : "";
  // All formats get the same four arguments; the shorter ones use fewer, and snprintf ignores the
  // rest. Product 13 is shown as ZOK2.
  snprintf(text, CNFG_MNGR_TEXT_SIZE, FMT[state], static_cast<unsigned>(prod - PROD_ZOK_1 + 1), gt, label, bt);
  return true;
}
