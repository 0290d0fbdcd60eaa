// Requests of the map-database client and the checks of its replies.
#include "mdb_intf_mdb.h"

#include <cstring>

#include "mem_pvg.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

namespace {

constexpr int32_t REFUSED = 1;
constexpr int32_t TIMEOUT_MS = 5000;
constexpr uint32_t MODE_SYNC = 4;
constexpr int32_t HNDL_GRANTED = 4;
constexpr uint32_t PAYLOAD_AT = 2, LEN_AT = 132;
constexpr uint32_t OPEN_SIZE = 104, FLTR_SIZE = 128, LBL_SIZE = 72, LBL_REC_BYTES = 40;
constexpr uint32_t AREA_HDR = 32, LINE_HDR = 36, AREA_CNT_AT = 28, LINE_CNT_AT = 32;

void* g_region = nullptr;
const mem_usr_share_desc REGION = {MDB_INTF_REGION, MEM_USR_SHARE_READER, MDB_INTF_REGION_SIZE, 0, &g_region};
uint8_t g_hndl_byte = MDB_INTF_NO_HNDL;

uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Attaching is asked for on every request, and a failed attach gives null, which makes the request
// refuse before anything is sent.
const uint8_t* region() { return mem_usr_share_attach(&REGION) ? static_cast<const uint8_t*>(g_region) : nullptr; }

int32_t set_fltr(uint8_t hndl, uint8_t sub, const uint16_t* types, uint16_t cnt, const uint32_t* masks) {
  // The types fill bytes 0 to 39, the count follows at 40 and the masks at 44 to 123, room for 20
  // of each. Byte 124 is set to 1 when types come without masks. A null type list sends the
  // payload all zero, so its count is 0.
  uint8_t p[FLTR_SIZE] = {};
  if (types) {
    // A longer list cannot be told to the task, which takes at most 20 types.
    if (cnt > MDB_INTF_TYPES_MAX) return REFUSED;
    for (uint32_t i = 0; i < cnt; ++i) put16(p + 2 * i, types[i]);
    put16(p + 40, cnt);
    if (masks) {
      for (uint32_t i = 0; i < cnt; ++i) put32(p + 44 + 4 * i, masks[i]);
    } else {
      p[124] = 1;
    }
  }
  return mdb_intf_rqst(hndl, sub, p, sizeof p, nullptr, 0);
}

// An area or line record: the walk's result, or 1 when the record does not fit the maximum.
int32_t get_rec(uint8_t hndl, uint8_t sub, void* rec, uint16_t max, uint32_t hdr, uint32_t cnt_at, bool first) {
  // A maximum of 0 is refused for the first record but allowed for the following ones. The
  // caller's buffer must hold the header plus 8 bytes per point: an area with max 100 needs 32 +
  // 800 = 832 bytes.
  if (!rec || max > MDB_INTF_PNTS_MAX || (first && max == 0)) return REFUSED;
  uint8_t p[2];
  put16(p, max);
  const int32_t r = mdb_intf_rqst(hndl, sub, p, sizeof p, rec, hdr + 8u * max);
  const uint8_t* b = static_cast<const uint8_t*>(rec);
  // The count in the reply is checked against max, so a caller that loops over it stays inside its
  // own buffer. After a refusal the record may not have been written, so its count is not looked
  // at.
  if (r != REFUSED && static_cast<uint16_t>(b[cnt_at] | b[cnt_at + 1] << 8) > max) return REFUSED;
  return r;
}

}  // namespace

int32_t mdb_intf_rqst(uint8_t hndl, uint8_t sub, const void* payload, uint32_t n, void* out, uint32_t out_len,
                      uint32_t* got) {
  // Cleared ahead of every check, so a caller can use the length even after a refusal.
  if (got) *got = 0;
  const uint8_t* rgn = region();
  if (!rgn || n > MDB_INTF_PAYLOAD_MAX || (n && !payload)) return REFUSED;
  uint8_t msg[MDB_INTF_MSG_SIZE] = {};
  msg[0] = hndl;
  msg[1] = sub;
  if (n) memcpy(msg + PAYLOAD_AT, payload, n);
  put32(msg + LEN_AT, n);
  uint8_t reply_byte = MDB_INTF_NO_HNDL;
  tsk_reply_type rp = {&reply_byte, 1, -1};
  tsk_rqst_type rq = {msg, sizeof msg, &rp, TIMEOUT_MS, MODE_SYNC};
  if (TSK_pvg_send_msg_ex(MDB_INTF_TASK, &rq) != TSK_OK) return REFUSED;
  // Without a handle there is no record to read: the reply byte itself carries the new handle, and
  // no other request is accepted in this state.
  if (hndl == MDB_INTF_NO_HNDL) {
    if (sub != MDB_INTF_HNDL) return REFUSED;
    g_hndl_byte = reply_byte;
    return rp.result;
  }
  // A handle past the region's records names no record.
  if (hndl >= MDB_INTF_HNDL_CNT) return REFUSED;
  const uint8_t* rec = rgn + hndl * MDB_INTF_REC_SIZE;
  // The record's first word must be the calling task's id, so a handle held by another task is
  // refused even though the request was already sent.
  if (get32(rec) != TSK_pvg_get_id()) return REFUSED;
  if (out && out_len) {
    const uint32_t len = get32(rec + 8);
    // Data is copied only when byte 12 of the record is 1 and the length fits both the caller's
    // buffer and the record's data area; an oversized reply is refused whole, not cut.
    if (rec[12] != 1 || len > out_len || len > MDB_INTF_DATA_MAX) return REFUSED;
    memcpy(out, rec + MDB_INTF_DATA_AT, len);
    if (got) *got = len;
  }
  return rp.result;
}

int32_t MDB_intf_MDB_get_hndl(void) {
  g_hndl_byte = MDB_INTF_NO_HNDL;
  const int32_t r = mdb_intf_rqst(MDB_INTF_NO_HNDL, MDB_INTF_HNDL, nullptr, 0, nullptr, 0);
  // Only the granting result returns the handle. Otherwise the low byte becomes 0xFF while the
  // upper bits stay, so a refusal of 1 is returned as 255.
  return r == HNDL_GRANTED ? g_hndl_byte : static_cast<int32_t>((static_cast<uint32_t>(r) & ~0xFFu) | 0xFF);
}

int32_t MDB_intf_MDB_free_hndl(uint8_t hndl) { return mdb_intf_rqst(hndl, MDB_INTF_FREE, nullptr, 0, nullptr, 0); }

int32_t MDB_intf_MDB_open(uint8_t hndl, const char* map_name, const char* sort_name, int16_t tile_idx) {
  if (!map_name) return REFUSED;
  // The map name takes bytes 0 to 50 and the sort name 51 to 100. Copying at most 50 and 49
  // characters into the zeroed payload leaves each terminated, with longer names cut. Byte 101 set
  // to 1 tells that no sort name was given.
  uint8_t p[OPEN_SIZE] = {};
  strncpy(reinterpret_cast<char*>(p), map_name, 50);
  if (sort_name) strncpy(reinterpret_cast<char*>(p + 51), sort_name, 49);
  else p[101] = 1;
  put16(p + 102, static_cast<uint16_t>(tile_idx));
  return mdb_intf_rqst(hndl, MDB_INTF_OPEN, p, sizeof p, nullptr, 0);
}

int32_t MDB_intf_MDB_close(uint8_t hndl) { return mdb_intf_rqst(hndl, MDB_INTF_CLOSE, nullptr, 0, nullptr, 0); }

int32_t MDB_intf_MDB_set_area_fltr(uint8_t hndl, const uint16_t* types, uint16_t cnt, const uint32_t* masks) {
  return set_fltr(hndl, MDB_INTF_AREA_FLTR, types, cnt, masks);
}

int32_t MDB_intf_MDB_set_line_fltr(uint8_t hndl, const uint16_t* types, uint16_t cnt, const uint32_t* masks) {
  return set_fltr(hndl, MDB_INTF_LINE_FLTR, types, cnt, masks);
}

int32_t MDB_intf_MDB_set_bbox(uint8_t hndl, const mdb_intf_box* box) {
  if (!box) return REFUSED;
  uint8_t p[16];
  put32(p, static_cast<uint32_t>(box->north));
  put32(p + 4, static_cast<uint32_t>(box->east));
  put32(p + 8, static_cast<uint32_t>(box->south));
  put32(p + 12, static_cast<uint32_t>(box->west));
  return mdb_intf_rqst(hndl, MDB_INTF_BBOX, p, sizeof p, nullptr, 0);
}

int32_t MDB_intf_MDB_get_res(uint8_t hndl, uint8_t res) {
  uint8_t chosen = 0;
  const int32_t r = mdb_intf_rqst(hndl, MDB_INTF_RES, &res, 1, &chosen, 1);
  // The low byte of the result gives way to the chosen value, which stays 0 if no reply was
  // copied; a refusal of 1 is therefore returned as 0.
  return static_cast<int32_t>((static_cast<uint32_t>(r) & ~0xFFu) | chosen);
}

int32_t MDB_intf_MDB_get_1st_area(uint8_t hndl, void* rec, uint16_t max) {
  return get_rec(hndl, MDB_INTF_AREA_1ST, rec, max, AREA_HDR, AREA_CNT_AT, true);
}
int32_t MDB_intf_MDB_get_nxt_area(uint8_t hndl, void* rec, uint16_t max) {
  return get_rec(hndl, MDB_INTF_AREA_NXT, rec, max, AREA_HDR, AREA_CNT_AT, false);
}
int32_t MDB_intf_MDB_get_1st_line(uint8_t hndl, void* rec, uint16_t max) {
  return get_rec(hndl, MDB_INTF_LINE_1ST, rec, max, LINE_HDR, LINE_CNT_AT, true);
}
int32_t MDB_intf_MDB_get_nxt_line(uint8_t hndl, void* rec, uint16_t max) {
  return get_rec(hndl, MDB_INTF_LINE_NXT, rec, max, LINE_HDR, LINE_CNT_AT, false);
}

int32_t MDB_intf_MDB_get_lbl(uint8_t hndl, const void* rec, uint8_t kind, char* text, uint16_t len, uint32_t opts) {
  if (!rec || !text || len == 0) return REFUSED;
  memset(text, 0, len);
  uint8_t p[LBL_SIZE] = {};
  // The first 40 bytes of the record are sent along, so rec must point to at least that many.
  memcpy(p, rec, LBL_REC_BYTES);
  p[64] = kind;
  put16(p + 66, len);
  put32(p + 68, opts);
  uint32_t got = 0;
  // One byte is held back for the terminator. With len 1 no room is left for text, so the request
  // goes out without a reply buffer and the text stays empty.
  const int32_t r = len > 1 ? mdb_intf_rqst(hndl, MDB_INTF_LBL, p, sizeof p, text, len - 1u, &got)
                            : mdb_intf_rqst(hndl, MDB_INTF_LBL, p, sizeof p, nullptr, 0);
  // With len 16 and a 5-byte reply, the terminator goes to index 5; after a refusal got is 0 and
  // the text is empty.
  text[got < len ? got : len - 1u] = 0;
  return r;
}

// Only the pointer is cleared; the next request calls the attach again before it reads the region.
void mdb_intf_reset(void) { g_region = nullptr; }
