// The ARINC 429 label monitor: each unit's label-data packet, polled from I/O process D's store,
// fills a table of words keyed by unit, label and receiver (a known key's row, else a free row,
// else the oldest); a query sends the unit the select and keep commands its receiver needs and
// answers from the table. Semaphore 23 guards the command states, the packet states and the
// table.
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_arnc_diag.h"
#include "iop_rec_chk.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

const arnc_chnl CHNLS[ARNC_CHANNELS] = {{"PXO1", 256, 333, 331}, {"PXO2", 512, 332, 330}};

struct cmd_state {
  uint16_t rcvr;
  uint8_t flag;
  uint32_t keep_ms;
};
struct pkt_state {
  uint32_t time, size;
};
struct label_row {
  uint32_t key, time, word;
};

cmd_state g_cmd[ARNC_CHANNELS];
pkt_state g_pkt[ARNC_CHANNELS];
label_row g_rows[ARNC_ROWS];
// A packet as the store holds it: never more than its largest size, which a u16 gives.
uint8_t g_buf[0x10000];

uint32_t key_of(uint32_t channel, uint8_t label, uint32_t rcvr) { return channel << 16 | uint32_t(label) << 8 | rcvr; }

bool lock() { return tsk_usr_reserve_smphr(ARNC_SMPHR, ARNC_SMPHR_MS) == 0; }
void unlock() { tsk_usr_release_smphr(ARNC_SMPHR); }

// The row of the key, else the first free one, else the one with the oldest receive time.
label_row& row_for(uint32_t key) {
  label_row* free_row = nullptr;
  label_row* oldest = &g_rows[0];
  for (label_row& r : g_rows) {
    if (r.key == key) return r;
    if (r.key == ARNC_FREE) {
      if (!free_row) free_row = &r;
      continue;
    }
    if (r.time < oldest->time || oldest->key == ARNC_FREE) oldest = &r;
  }
  return free_row ? *free_row : *oldest;
}

void take_words(uint32_t channel, const uint8_t* pkt, uint32_t size, uint32_t time) {
  const uint32_t rcvr = utl_get_le32(pkt);
  for (uint32_t i = 0; i < (size - 4) / 4; ++i) {
    const uint32_t word = utl_get_le32(pkt + 4 + 4 * i);
    label_row& r = row_for(key_of(channel, static_cast<uint8_t>(word), rcvr));
    r = {key_of(channel, static_cast<uint8_t>(word), rcvr), time, word};
  }
}

void send_cmd(const arnc_chnl& c, uint8_t cmd, uint8_t flag, uint32_t rcvr) {
  uint8_t pkt[ARNC_CMD_SIZE] = {cmd, flag, 0, 0};
  utl_put_le32(pkt + 4, rcvr);
  // Sent with its length: a store that never held the packet would give it no size of its own.
  iohub_d_pkt_send(c.cmd_pkt, pkt, 1, sizeof pkt, 1);
  iohub_d_pkt_rqst(c.cmd_pkt, c.code);
}

// The receiver selected on the unit and kept selected: a changed one is selected and kept at
// once (300 ms of sleeps); the same one is kept when its last keep is more than 600 ms old.
void keep_selected(uint32_t channel, uint32_t rcvr, uint8_t flag) {
  const arnc_chnl& c = CHNLS[channel];
  cmd_state& s = g_cmd[channel];
  if (s.rcvr != rcvr || s.flag != flag) {
    s.rcvr = static_cast<uint16_t>(rcvr);
    s.flag = flag;
    send_cmd(c, ARNC_CMD_SELECT, flag, rcvr);
    tsk_usr_suspend(ARNC_SELECT_MS);
    send_cmd(c, ARNC_CMD_KEEP, flag, rcvr);
    s.keep_ms = tsk_usr_get_timer();
    tsk_usr_suspend(ARNC_KEEP_WAIT_MS);
    return;
  }
  const uint32_t now = tsk_usr_get_timer();
  if (now - s.keep_ms <= ARNC_KEEP_MS) return;
  send_cmd(c, ARNC_CMD_KEEP, flag, rcvr);
  s.keep_ms = now;
}

uint32_t word_of(uint32_t key) {
  const uint32_t now = tsk_usr_get_timer();
  for (const label_row& r : g_rows) {
    if (r.key == ARNC_FREE) break;
    if (r.key == key) return now - r.time <= ARNC_STALE_MS ? r.word : 0;
  }
  return 0;
}

int32_t chnl_of_code(uint32_t code) {
  for (uint32_t i = 0; i < ARNC_CHANNELS; ++i)
    if (CHNLS[i].code == code) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

extern "C" {

const arnc_chnl* iop_arnc_diag_chnl(uint32_t channel) { return channel < ARNC_CHANNELS ? &CHNLS[channel] : nullptr; }

void iop_arnc_diag_reset(void) {
  memset(g_cmd, 0xFF, sizeof g_cmd);
  memset(g_pkt, 0xFF, sizeof g_pkt);
  memset(g_rows, 0xFF, sizeof g_rows);
}

uint8_t iop_arnc_diag_rev(uint8_t label) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | ((label >> i) & 1) << (7 - i));
  return r;
}

void iop_arnc_diag_poll(uint32_t channel) {
  if (channel >= ARNC_CHANNELS || !lock()) return;
  const arnc_chnl& c = CHNLS[channel];
  iohub_pkt_slot_sts st{};
  uint16_t len = 0;
  if (iohub_d_pkt_get_status(c.data_pkt, &st) && iohub_d_pkt_get_var(c.data_pkt, g_buf, &len) != 0) {
    // A packet once seen is not examined again, whatever it held.
    pkt_state& p = g_pkt[channel];
    const uint32_t size = len & ~3u;
    if (p.time != st.store_ms || p.size != size) {
      p = {st.store_ms, size};
      if (vfy_rec_type11(g_buf, size) == 0) take_words(channel, g_buf, size, st.store_ms);
    }
  }
  unlock();
}

uint32_t iop_arnc_diag_query(uint32_t code, uint32_t rcvr, uint32_t flag, uint32_t label) {
  const int32_t channel = chnl_of_code(code);
  if (channel < 0 || rcvr >= ARNC_RCVRS || flag >= 2 || label >= 256) return 0;
  if (!lock()) return 0;
  keep_selected(static_cast<uint32_t>(channel), rcvr, static_cast<uint8_t>(flag));
  const uint32_t w = word_of(key_of(static_cast<uint32_t>(channel), iop_arnc_diag_rev(static_cast<uint8_t>(label)), rcvr));
  unlock();
  return w;
}

}  // extern "C"
