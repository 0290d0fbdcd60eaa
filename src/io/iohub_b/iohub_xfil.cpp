// Registry sharing between the displays (see iohub_xfil.h). An item is taken from another display
// only when it comes whole (size and CRC), from the display its packet names, for a tag that the
// local table holds with the same size, and is not older than the local value. All of it runs
// in task 26.
#include "iohub_xfil.h"

#include <cstring>

#include "iohub_b.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "tst_usr_stubs.h"
#include "utl_bytes.h"
#include "utl_crc.h"

namespace {

// Keeps the shared registry items of the displays alike by comparing version counts. A display
// sends its tag table slice by slice; a receiver looks up the tags in its own table, asks the
// sender for what is newer there, and writes the item that comes back if it passes the checks. The
// three handlers at the end lead packets, time-outs and transmit turns to these steps. They share
// `g`, above all the cached table and the one record buffer for both directions, without a lock,
// so they have to stay in one task.
enum : uint32_t {
  BIT_PFD1 = 0x1,
  BIT_PFD2 = 0x2,
  BIT_MFD1 = 0x4,
  DSPL_BITS = 0x7,
  RQST_SIZE = 12,
  REC_MAX = XFIL_ITEM_MAX + XFIL_REC_HDR,
  VER_OLDER = 0x7FFF,   // a 16-bit difference above this is older
};

struct xfil_state {
  reg_xfil_tag_info tbl[XFIL_TBL_MAX];
  uint32_t cnt;
  uint32_t tbl_time;
  bool tbl_read;
  uint32_t slice;       // 0..34
  uint32_t total;       // entries of the current cycle
  uint32_t slice_len;
  uint32_t hold_until;  // 0 = no hold-off
  uint32_t missing;     // displays whose tables are missing
  uint8_t rec[REC_MAX];
  reg_xfil_tag_info rx[XFIL_SLICE_MAX];
};
xfil_state g;

uint32_t now_ms() { return tsk_usr_get_timer(); }

// The signed difference holds across the timer's wrap: until 0x100 at time 0xFFFFFF00 gives 0x200,
// still ahead.
bool hold_ahead(uint32_t now) { return g.hold_until != 0 && static_cast<int32_t>(g.hold_until - now) > 0; }

// The display that sends a tag table or item packet; 0 for another packet.
uint32_t sender_of(uint16_t pkt_id) {
  switch (pkt_id) {
    case XFIL_PKT_TBL_PFD1: case XFIL_PKT_DATA_PFD1: return BIT_PFD1;
    case XFIL_PKT_TBL_MFD1: case XFIL_PKT_DATA_MFD1: return BIT_MFD1;
    case XFIL_PKT_TBL_PFD2: case XFIL_PKT_DATA_PFD2: return BIT_PFD2;
    default: return 0;
  }
}

uint16_t own_data_pkt() {
  switch (SYS_get_this_lru()) {
    case BIT_PFD1: return XFIL_PKT_DATA_PFD1;
    case BIT_PFD2: return XFIL_PKT_DATA_PFD2;
    default: return XFIL_PKT_DATA_MFD1;
  }
}

// The stored packet came from the display its row names (a frame from elsewhere, the host's
// bits aside, is not taken).
bool from_its_display(hsdb_ctx* c, uint16_t pkt_id) {
  const uint32_t want = sender_of(pkt_id);
  const uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (!want || row == HSDB_NO_ROW) return false;
  return (c->sts[row].src & ~HSDB_HOST_BITS) == want;
}

void tbl_refresh() {
  const uint32_t now = now_ms();
  // An expired hold is dropped, since the signed test would see it as ahead again once the timer
  // had run on by more than 2^31 ms.
  if (g.hold_until != 0 && !hold_ahead(now)) g.hold_until = 0;
  // An empty table is read again at once, without the 500 ms limit.
  if (g.cnt > 0 && g.tbl_read && now - g.tbl_time < XFIL_TBL_MS) return;
  memset(g.tbl, 0, sizeof g.tbl);
  g.cnt = 0;
  const int32_t n = reg_get_xfil_tag_data(g.tbl, XFIL_TBL_MAX);
  g.cnt = n > 0 ? static_cast<uint32_t>(n) : 0;
  if (g.cnt > XFIL_TBL_MAX) g.cnt = XFIL_TBL_MAX;
  g.tbl_time = now;
  g.tbl_read = true;
}

reg_xfil_tag_info* local_entry(uint32_t tag) {
  for (uint32_t i = 0; i < g.cnt; ++i)
    if (g.tbl[i].tag == tag) return &g.tbl[i];
  return nullptr;
}

uint8_t has_val(const reg_xfil_tag_info& e) { return static_cast<uint8_t>(e.valid & 0xFF); }

// The local value is older than the announced one and should be asked for.
bool wants(const reg_xfil_tag_info& local, const reg_xfil_tag_info& rcvd) {
  if (has_val(local) != 1) return true;
  // The difference wraps at 16 bits: local 65535 against 1 gives 65534, older, so the item is
  // wanted; local 5 against 3 gives 2 and it is not.
  if (static_cast<uint16_t>(local.write_cnt - rcvd.write_cnt) > VER_OLDER) return true;
  // At equal versions the lower CRC gives way, so that two displays with different values do not
  // ask each other in turn.
  return local.write_cnt == rcvd.write_cnt && local.crc < rcvd.crc;
}

void send_rqst(hsdb_ctx* c, const reg_xfil_tag_info& e, uint32_t to) {
  uint8_t r[RQST_SIZE] = {};
  utl_put_le32(r, e.tag);
  utl_put_le32(r + 4, SYS_get_this_lru());
  utl_put_le16(r + 8, e.size);
  iop_hsdb_put(c, XFIL_PKT_RQST, 1, r, now_ms());
  iop_hsdb_send_now(c, XFIL_PKT_RQST, to);
}

// Covers what follows the CRC itself, the other 8 header bytes and the data: 108 bytes for an item
// of 100.
uint32_t rec_crc(const uint8_t* rec, uint32_t size) { return utl_crc32_calc(rec + 4, size + 8, 0xFFFFFFFF); }

// Reads the item with its version and sends it as this display's data packet.
void send_item(uint32_t tag, uint32_t size, uint32_t dst) {
  hsdb_ctx* c = iohub_b_ctx();
  if (!c || size == 0 || size > XFIL_ITEM_MAX) return;
  memset(g.rec, 0, XFIL_REC_HDR + size);
  uint16_t ver = 0;
  if (REG_read_w_version(tag, g.rec + XFIL_REC_HDR, size, &ver) != ERR_OK) return;
  utl_put_le16(g.rec + 4, static_cast<uint16_t>(size));
  utl_put_le16(g.rec + 6, ver);
  utl_put_le32(g.rec + 8, tag);
  // Comes last, as the CRC covers the size, version and tag written above.
  utl_put_le32(g.rec, rec_crc(g.rec, size));
  const uint16_t pkt = own_data_pkt();
  iop_hsdb_put_var(c, pkt, size + XFIL_REC_HDR, 1, g.rec, now_ms());
  iop_hsdb_send_now(c, pkt, dst);
}

void xtalk_alrt_set() {
  // Aligned for the header type laid over it below; the zeros end the texts, which are copied one
  // byte short of their fields.
  alignas(SYS_alrt_hdr_type) uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, XFIL_ALRT);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_NAME_OFST), "XTALK ERROR", SYS_ALRT_MAIN_TXT_SIZE - 1);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_MSG_OFST), "A flight display crosstalk error has occurred.",
          SYS_ALRT_DESC_TXT_SIZE - 1);
  auto* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
  h->lvl = SYS_ALRT_LVL_ADVISORY;
  h->notify = SYS_ALRT_MODE_CREW;
  h->ack_flags = SYS_ALRT_ACK_SKEY;
  h->set_aud_id = 255;
  h->clr_aud_id = 255;
  sys_usr_alrt_set(rec);
}

}  // namespace

extern "C" void xfil_init(void) {
  g.missing = 0;
  g.slice = g.total = g.slice_len = 0;
  g.hold_until = 0;
  g.tbl_time = 0;
  g.tbl_read = false;
  g.cnt = 0;
  tbl_refresh();
}

extern "C" const reg_xfil_tag_info* xfil_tbl(uint32_t* count) {
  if (count) *count = g.cnt;
  return g.tbl;
}

extern "C" uint32_t xfil_missing(void) { return g.missing; }

extern "C" void xfil_tbl_tx(uint16_t pkt_id, hsdb_ctx* c) {
  if (!c || hold_ahead(now_ms())) return;
  if (g.slice == 0 || g.total == 0) {
    tbl_refresh();
    // The total and the slice length are fixed for the whole cycle, so the slices do not shift
    // when a receive refreshes the table in between.
    g.total = g.cnt;
    // Rounded up: 100 entries give 3 a slice, so slices 0..32 carry 99, slice 33 the last one and
    // slice 34 sends nothing. The full 3356 entries give 96, just the limit of one announcement.
    g.slice_len = (g.total + XFIL_SLICES - 1) / XFIL_SLICES;
    if (g.total == 0) return;
  }
  // The table may have shrunk since the cycle began.
  const uint32_t end_all = g.total < g.cnt ? g.total : g.cnt;
  const uint32_t start = g.slice * g.slice_len;
  uint32_t end = g.slice == XFIL_SLICES - 1 ? end_all : start + g.slice_len;
  if (end > end_all) end = end_all;
  if (start < end && end - start > XFIL_SLICE_MAX) end = start + XFIL_SLICE_MAX;
  if (start < end)
    iop_hsdb_put_var(c, pkt_id, (end - start) * XFIL_ENTRY_SIZE, 1, &g.tbl[start], now_ms());
  g.slice = (g.slice + 1) % XFIL_SLICES;
}

extern "C" void xfil_tbl_rx(uint16_t pkt_id, hsdb_ctx* c) {
  const uint32_t from = sender_of(pkt_id);
  if (!c || !from || !from_its_display(c, pkt_id)) return;
  uint8_t buf[XFIL_SLICE_MAX * XFIL_ENTRY_SIZE];
  const uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW || c->sts[row].size > sizeof buf) return;
  uint16_t size = 0;
  if (iop_hsdb_get_var(c, pkt_id, buf, &size) != 1) return;
  if (size == 0 || size % XFIL_ENTRY_SIZE != 0 || size / XFIL_ENTRY_SIZE > XFIL_SLICE_MAX) return;
  if (hold_ahead(now_ms())) return;
  const uint32_t n = size / XFIL_ENTRY_SIZE;
  memcpy(g.rx, buf, size);
  tbl_refresh();

  uint32_t start = g.cnt;
  for (uint32_t i = 0; i < g.cnt; ++i)
    if (g.tbl[i].tag == g.rx[0].tag) {
      start = i;
      break;
    }
  // The slice is placed by its first tag; when that tag is not in the local table, nothing of the
  // slice is asked for.
  if (start < g.cnt) {
    for (uint32_t i = 0; i < n; ++i) {
      const reg_xfil_tag_info& e = g.rx[i];
      if (has_val(e) != 1) continue;
      // The search begins at the same place as in the sender's slice and wraps within the window:
      // with start 10, n 3 and i 2 it tries 12, 10, 11. Tables in the same order match at the
      // first try.
      uint32_t j = start + i;
      for (uint32_t step = 0; step < n; ++step, ++j) {
        if (j >= g.cnt || j >= start + n) j = start;
        if (g.tbl[j].tag != e.tag) continue;
        if (wants(g.tbl[j], e)) send_rqst(c, e, from);
        break;
      }
    }
  }
  // A good slice ends the sender's absence even if no item was wanted; the alert goes with the
  // last missing display.
  if (g.missing) {
    g.missing &= ~from;
    if (!g.missing) sys_usr_alrt_clr(XFIL_ALRT);
  }
}

extern "C" void xfil_tbl_tmo(uint16_t pkt_id, hsdb_ctx* c) {
  const uint32_t from = sender_of(pkt_id);
  if (!c || !from) return;
  g.missing = (from | g.missing) & SYS_get_lrus_present();
  // A display that is not installed sends no tables: its silence is no cross-talk error (and
  // the alert would never clear).
  if (g.missing & from) xtalk_alrt_set();
}

extern "C" void xfil_rqst_rx(uint16_t pkt_id, hsdb_ctx* c) {
  uint8_t r[RQST_SIZE] = {};
  if (!c || iop_hsdb_get(c, pkt_id, r) != 1) return;
  const uint32_t tag = utl_get_le32(r);
  const uint32_t to = utl_get_le32(r + 4) & DSPL_BITS & ~SYS_get_this_lru();
  const uint32_t size = utl_get_le16(r + 8);
  if (!to || tag > 0xFFFF) return;
  send_item(tag, size, to);
}

extern "C" void xfil_item_rx(uint16_t pkt_id, hsdb_ctx* c) {
  if (!c || !from_its_display(c, pkt_id)) return;
  uint16_t got = 0;
  const uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW || c->sts[row].size > REC_MAX) return;
  if (iop_hsdb_get_var(c, pkt_id, g.rec, &got) != 1 || got < XFIL_REC_HDR) return;
  const uint32_t size = utl_get_le16(g.rec + 4);
  const uint16_t ver = utl_get_le16(g.rec + 6);
  const uint32_t tag = utl_get_le32(g.rec + 8);
  // The size is proven before the CRC runs over that many bytes.
  if (size > XFIL_ITEM_MAX || got != size + XFIL_REC_HDR) return;
  if (rec_crc(g.rec, size) != utl_get_le32(g.rec)) return;
  tbl_refresh();
  reg_xfil_tag_info* e = tag <= 0xFFFF ? local_entry(tag) : nullptr;
  if (!e || e->size != size) return;
  // An equal version passes, as is needed when the request came from the CRC tie-break.
  if (has_val(*e) == 1 && static_cast<uint16_t>(ver - e->write_cnt) > VER_OLDER) return;
  if (REG_write_no_xfil(tag, g.rec + XFIL_REC_HDR, size, &ver) != ERR_OK) return;
  iohub_b_reg_taken(tag);
  // The table may stay unread for up to 500 ms; with the new version noted here, a late older copy
  // is refused.
  e->write_cnt = ver;
  e->crc = 0;
  e->valid = 1;
}

extern "C" void xfil_push(uint32_t tag, uint32_t size) {
  send_item(tag, size, XFIL_PUSH_DST);
  if (tag == XFIL_HOLD_TAG) {
    const uint32_t until = now_ms() + XFIL_HOLD_MS;
    // 0 means no hold, so a sum that wraps to 0 becomes 1. While the hold lasts, announcements are
    // neither sent nor compared, but requests and items are still served.
    g.hold_until = until ? until : 1;
  }
}

extern "C" void iohub_xfil_init(void) { xfil_init(); }
extern "C" void iohub_xfil_send_item(uint32_t item, uint32_t size) { xfil_push(item, size); }

extern "C" void iohub_b_xfil_rx_hndlr(uint16_t pkt_id, hsdb_ctx* c) {
  switch (pkt_id) {
    case XFIL_PKT_TBL_PFD1: case XFIL_PKT_TBL_MFD1: case XFIL_PKT_TBL_PFD2: xfil_tbl_rx(pkt_id, c); break;
    case XFIL_PKT_RQST: xfil_rqst_rx(pkt_id, c); break;
    case XFIL_PKT_DATA_MFD1: case XFIL_PKT_DATA_PFD1: case XFIL_PKT_DATA_PFD2: xfil_item_rx(pkt_id, c); break;
    default: break;
  }
}

extern "C" void iohub_b_xfil_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* c) { xfil_tbl_tmo(pkt_id, c); }
extern "C" void iohub_b_xfil_tx_hndlr(uint16_t pkt_id, hsdb_ctx* c) { xfil_tbl_tx(pkt_id, c); }
