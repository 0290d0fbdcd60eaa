// Aural messages: message n in a voice is found through the stored slot table, its 80-byte
// entry is handed to the host's player, and I/O process B is told which slot sounds.
#include "iop_aud_msg_intf.h"

#include <cstring>

#include "hwm_hsdb_pvg.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_pkt_intf.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "sim_host.h"
#include "sys_usr.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "iop_aud_msg_intf";

namespace {

enum : uint32_t {
  LINE_NOT_FOUND = 586,
  SLOT_TBL_SIZE = 256,
  MSG_BUF_SIZE = 1316,
};

// Copies of the two stored tables, reread on every lookup.
uint8_t g_slots[SLOT_TBL_SIZE];
uint8_t g_entries[IOP_AUD_ENTRIES * IOP_AUD_ENTRY_SIZE];

bool read_tables() {
  bool slots = iohub_cnfg_file_read_aud_slots(g_slots) == 0;
  bool entries = iohub_cnfg_file_read_aud_msgs(g_entries) == 0;
  return slots && entries;
}

}  // namespace

extern "C" bool iop_aud_msg_get_slot(uint32_t n, uint32_t voice, uint8_t* slot) {
  if (n >= IOP_AUD_MSGS || voice >= IOP_AUD_VOICES || !slot) return false;
  if (!read_tables()) return false;
  const uint8_t s = g_slots[2 * n + voice];
  if (s >= IOP_AUD_ENTRIES) return false;
  *slot = s;
  return true;
}

extern "C" bool iop_aud_msg_get_entry(uint32_t n, uint32_t voice, void* entry) {
  uint8_t s;
  if (!entry || !iop_aud_msg_get_slot(n, voice, &s)) return false;
  memcpy(entry, g_entries + IOP_AUD_ENTRY_SIZE * s, IOP_AUD_ENTRY_SIZE);
  return true;
}

extern "C" void iop_aud_msg_play(uint32_t n, uint32_t voice) {
  uint8_t s;
  if (!iop_aud_msg_get_slot(n, voice, &s)) {
    UTL_rpt_err(SRC, LINE_NOT_FOUND, 0, nullptr);
    return;
  }
  if (&SIM_intf && SIM_intf) {
    memcpy(SIM_intf->aud_msg, g_entries + IOP_AUD_ENTRY_SIZE * s, IOP_AUD_ENTRY_SIZE);
    sim_host_rqst(IOP_AUD_HOST_RQST);
  }
  uint8_t m[MSG_BUF_SIZE];
  memset(m, 0xFF, sizeof m);
  const uint16_t code = IOP_AUD_MSG_NOTICE;
  memcpy(m, &code, 2);
  m[4] = s;
  m[5] = 0;
  iohub_b_send_msg(m);
}

extern "C" void iop_aud_msg_play_dflt(uint32_t n) {
  uint8_t voice = 1;
  const uint8_t dflt = 1;
  REG_read_or_dflt(IOP_AUD_VOICE_TAG, &voice, 1, &dflt);
  iop_aud_msg_play(n, voice);
}

// ---- message options and the slot-level requests of the configuration and test pages ----

namespace {

enum : uint32_t {
  LINE_PLAY_SLOT = 712,
  LINE_SET_SLOT = 785,
  MSG_SET = 0x801E,
  OPT_TAG = 6193,
  OPTS = 14,
  OPT_DFLT_MSG = 50,
};

// The message of each option by its bit: {off, on}.
const uint8_t OPT_MSG[OPTS][2] = {
    {50, 50}, {11, 20}, {16, 16}, {19, 19}, {12, 9},  {9, 12},  {18, 10},
    {10, 18}, {13, 14}, {14, 13}, {17, 24}, {24, 17}, {15, 15}, {8, 8},
};

uint16_t opt_word() {
  uint16_t w = 0;
  if (REG_read(OPT_TAG, &w, sizeof w) != 0) w = 0;
  return w;
}

void fill_msg(uint8_t* m, uint16_t code, uint8_t slot) {
  memset(m, 0xFF, MSG_BUF_SIZE);
  memcpy(m, &code, 2);
  m[4] = slot;
}

}  // namespace

extern "C" uint8_t iop_aud_msg_opt_get(uint32_t option) {
  return option < OPTS ? static_cast<uint8_t>(opt_word() >> option & 1) : 0;
}

extern "C" void iop_aud_msg_opt_set(uint32_t option, uint32_t on) {
  uint16_t w = opt_word();
  if (option < OPTS) w = static_cast<uint16_t>(on ? w | 1u << option : w & ~(1u << option));
  REG_write_and_bkup_fwd(OPT_TAG, &w, sizeof w);
}

extern "C" uint32_t iop_aud_msg_opt_msg(uint32_t option) {
  return option < OPTS ? OPT_MSG[option][iop_aud_msg_opt_get(option)] : static_cast<uint32_t>(OPT_DFLT_MSG);
}

extern "C" void iop_aud_msg_play_slot(uint32_t n) {
  uint8_t voice = 1;
  const uint8_t dflt = 1;
  REG_read_or_dflt(IOP_AUD_VOICE_TAG, &voice, 1, &dflt);
  uint8_t s;
  if (!iop_aud_msg_get_slot(n, voice, &s)) {
    UTL_rpt_err(SRC, LINE_PLAY_SLOT, 0, nullptr);
    return;
  }
  // The host plays the entry on request 40 (39 would stop the message that sounds).
  if (&SIM_intf && SIM_intf) {
    memcpy(SIM_intf->aud_msg, g_entries + IOP_AUD_ENTRY_SIZE * s, IOP_AUD_ENTRY_SIZE);
    sim_host_rqst(IOP_AUD_HOST_RQST);
  }
  uint8_t m[MSG_BUF_SIZE];
  fill_msg(m, IOP_AUD_MSG_NOTICE, s);
  m[5] = 1;
  iohub_b_send_msg(m);
}

extern "C" void iop_aud_msg_set(uint32_t n, uint32_t voice, uint8_t value1, uint8_t value2) {
  uint8_t s;
  if (!iop_aud_msg_get_slot(n, voice, &s)) {
    UTL_rpt_err(SRC, LINE_SET_SLOT, 0, nullptr);
    return;
  }
  uint8_t m[MSG_BUF_SIZE];
  fill_msg(m, MSG_SET, s);
  m[5] = value1;
  m[6] = value2;
  iohub_b_send_msg(m);
}

// ---- stopping a message, and the one display that speaks for a cross-talking system ----

namespace {

enum : uint32_t {
  LINE_STOP = 712,
  HOST_STOP_RQST = 39,
  NOTICE_STOP = 2,   // byte 5 of the notice: 0 play, 1 play with the slot's mark, 2 stop
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  LRU_MFD1 = 4,
};

uint32_t lrus_online() {
  SYS_enter_krnl();
  const uint32_t r = HWM_pvg_hsdb_get_lrus_online();
  SYS_exit_krnl();
  return r;
}

// PFD1 always; MFD1 while PFD1 is offline; PFD2 while both of those are.
bool speaks_for_system(uint32_t lru, uint32_t online) {
  if (lru == LRU_PFD1) return true;
  if (lru == LRU_MFD1) return !(online & LRU_PFD1);
  if (lru == LRU_PFD2) return !(online & (LRU_PFD1 | LRU_MFD1));
  return false;
}

}  // namespace

extern "C" void iop_aud_msg_stop(uint32_t n) {
  uint8_t voice = 1;
  const uint8_t dflt = 1;
  REG_read_or_dflt(IOP_AUD_VOICE_TAG, &voice, 1, &dflt);
  uint8_t s;
  if (!iop_aud_msg_get_slot(n, voice, &s)) {
    UTL_rpt_err(SRC, LINE_STOP, 0, nullptr);
    return;
  }
  sim_host_rqst(HOST_STOP_RQST);
  uint8_t m[MSG_BUF_SIZE];
  fill_msg(m, IOP_AUD_MSG_NOTICE, s);
  m[5] = NOTICE_STOP;
  iohub_b_send_msg(m);
}

extern "C" uint32_t iop_aud_msg_play_owner(uint32_t n) {
  const uint32_t lru = SYS_get_this_lru();
  if (!speaks_for_system(lru, lrus_online())) return lru;
  iop_aud_msg_play_dflt(n);
  return 0;
}
