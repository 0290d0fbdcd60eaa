// The chart client (see cht_intf.h). Every request goes to task 17 with a reply; a request fails
// when the send, the reply's status or its length is not what was asked, which is logged with
// the request's line and gives the request's default. Long answers are copied out of the chart
// task's region right after the reply, bounded by the region's tables and terminated.
#include "cht_intf.h"

#include <cstring>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "iop_utl.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "prx_intf.h"
#include "rte_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

// The chart bitmap copy.
#include "gfx.h"
#include "mpm_intf.h"
#include "tsk_smphr.h"

namespace {

const char SRC[] = "cht_intf";

// The query offsets follow the 12-byte airport prefix: an 11-character text at 12, then the
// 26-byte name at 23, which ends the 49-byte queries.
enum : uint32_t {
  LINE_LIST = 874, LINE_FIND = 1451, LINE_NOTES = 1123, LINE_8005 = 531, LINE_8007 = 1514, LINE_TXT = 980,
  LINE_IDENTS = 1348, LINE_RECT = 1253, LINE_POSN = 1660, LINE_CONV = 2040, LINE_AVBL = 1581,
  LINE_800A = 471, LINE_SHOW = 1741, LINE_FAIL = 1872,
  MS_RQST = 1000, MS_8005 = 50000, MS_MSG = 1,
  SEND_TIMED_OUT = 3, DB_STS_TIMEOUT = 13, DB_STS_FAIL = 10,
  OFS_APT_KIND = 11, OFS_QRY_NAME = 23, OFS_QRY_TEXT = 12, OFS_HDR_REF = 4, OFS_HDR_PAGE = 8,
  OFS_HDR_SCALE = 12, OFS_HDR_VALUE = 20,
};

enum : uint16_t {
  OP_LIST = 0x8002, OP_FIND = 0x8003, OP_NOTES = 0x8004, OP_8005 = 0x8005, OP_SHOW = 0x8006, OP_8007 = 0x8007,
  OP_TXT = 0x8008, OP_IDENTS = 0x8009, OP_800A = 0x800A, OP_RECT = 0x800D, OP_DB_STS = 0x800E, OP_POSN = 0x800F,
  OP_CONV = 0x8010, OP_AVBL = 0x8011, OP_FAIL = 0x8012, OP_DB_PAIR = 0x8013, OP_DB_INFO = 0x8014,
};

void* g_cht = nullptr;
void* g_cht_bm = nullptr;
// Holds a nonzero availability answer until cht_intf_clr_avbl; a zero is not kept, so the next
// check asks again.
uint8_t g_avbl = 0;

// Attaches at each use, so a pointer cleared by cht_intf_reset_map is mapped again on the next
// read. Null when the attach fails, which callers must test.
const uint8_t* rgn() { return cht_intf_attach() ? static_cast<const uint8_t*>(g_cht) : nullptr; }

// Sends the request and waits for a reply of exactly want bytes with status 0; the send's own
// result, or TSK_OK, into sent.
bool ask(const uint8_t* msg, uint32_t size, void* reply, uint32_t want, int32_t ms, uint32_t* sent = nullptr) {
  // The result starts at -1, so a reply that was never filled in cannot pass for status 0. The
  // size goes in as the room available and is compared with the length that came back.
  tsk_reply_type rp = {reply, want, -1};
  tsk_rqst_type rq = {msg, size, &rp, ms, TSK_MODE_RQST};
  uint32_t r = tsk_usr_send_msg_ex(CHT_TSK, &rq);
  // Set even when the whole request fails: 0 here with a false return means that the reply's
  // status or length was wrong, not the send.
  if (sent) *sent = r;
  return r == 0 && rp.result == 0 && rp.size == want;
}

// The three database requests (status, info, pair) call ask directly instead, so their failures
// are not logged.
bool ask_or_log(const uint8_t* msg, uint32_t size, void* reply, uint32_t want, uint32_t line, int32_t ms = MS_RQST) {
  if (ask(msg, size, reply, want, ms)) return true;
  UTL_rpt_err(SRC, line, 0, nullptr);
  return false;
}

void put_code(uint8_t* m, uint16_t code) { utl_put_le16(m, code); }

// A text field of the request: at most max characters, not terminated when it fills the field.
void put_text(uint8_t* at, const char* text, uint32_t max) {
  // Callers zero the message first, so a shorter text is padded with zeros and a null one leaves
  // the field empty.
  if (text) memcpy(at, text, strnlen(text, max));
}

// {code, 0, airport identifier (7), kind}; the identifier is cut at 7 characters.
void put_apt(uint8_t* m, uint16_t code, const char* apt, uint8_t kind) {
  put_code(m, code);
  put_text(m + 4, apt, CHT_APT_IDENT);
  m[OFS_APT_KIND] = kind;
}

// Fills bytes 0 to 23; a request's own fields start at 24. The header must not be null, so callers
// check it first.
void put_hdr(uint8_t* m, uint16_t code, const cht_chrt_hdr* h) {
  put_code(m, code);
  utl_put_le32(m + OFS_HDR_REF, static_cast<uint32_t>(h->ref));
  m[OFS_HDR_PAGE] = h->page;
  memcpy(m + OFS_HDR_SCALE, &h->scale, sizeof h->scale);
  utl_put_le32(m + OFS_HDR_VALUE, static_cast<uint32_t>(h->value));
}

bool names_chart(const cht_chrt_hdr* h) { return h && h->ref > 0; }

int32_t i32_at(const uint8_t* p) { return static_cast<int32_t>(utl_get_le32(p)); }

// Copies up to n bytes of text and terminates it within size.
void copy_text(char* out, const void* src, uint32_t n, uint32_t size) {
  // The size must be at least 1, or size - 1 wraps. The copy does not stop at a terminator in the
  // source, so all len bytes there must be readable. With n and size both 26, 25 characters are
  // kept.
  uint32_t len = n < size - 1 ? n : size - 1;
  memcpy(out, src, len);
  out[len] = 0;
}

// A message without a reply, of its own length (the kernel's plain send copies the receiver's
// whole message size), at the back of the queue or at its front.
bool send_one_way(const uint8_t* msg, uint32_t size, uint32_t line, uint32_t mode = TSK_MODE_APPEND) {
  // With no reply buffer there is nothing to report back: true means that the send was accepted,
  // not that the chart task acted on it.
  tsk_rqst_type rq = {msg, size, nullptr, MS_MSG, mode};
  if (tsk_usr_send_msg_ex(CHT_TSK, &rq) == 0) return true;
  UTL_rpt_err(SRC, line, 0, nullptr);
  return false;
}

}  // namespace

const mem_usr_share_desc cht_intf_desc = {CHT_INTF_PATH, CHT_RGN_FLAGS, CHT_INTF_SIZE, 0, &g_cht};
const mem_usr_share_desc cht_bm_intf_desc = {CHT_BM_INTF_PATH, CHT_RGN_FLAGS, CHT_BM_INTF_SIZE, 0, &g_cht_bm};

extern "C" {

bool cht_intf_attach(void) { return mem_usr_share_attach(&cht_intf_desc); }
bool cht_bm_intf_attach(void) { return mem_usr_share_attach(&cht_bm_intf_desc); }
// Clears only the pointer; nothing is unmapped here.
void cht_intf_reset_map(void) { __atomic_store_n(&g_cht, nullptr, __ATOMIC_RELEASE); }
void cht_bm_intf_reset_map(void) { __atomic_store_n(&g_cht_bm, nullptr, __ATOMIC_RELEASE); }

// The chart bitmap is read under the chart semaphore, waited for as long as the chart task holds
// it; its rows are those of a bitmap of width w. Without the semaphore nothing is drawn.
void cht_intf_draw_bm(GFX_ctx* ctx, int16_t sx, int16_t sy, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (tsk_usr_reserve_smphr(TSK_CHT_SMPHR, -1) != TSK_OK) return;
  // The width is tested before the stride is derived from it, since the stride divides the region
  // size below. A failed test still runs on to the release of the semaphore.
  if (ctx && w > 0 && cht_bm_intf_attach()) {
    const uint32_t stride = mpm_intf_view_stride(w);
    // The whole rows that the region can hold at this stride, capped at 32767 to fit the bitmap's
    // 16-bit height.
    const uint32_t rows = CHT_BM_INTF_SIZE / stride;
    GFX_bm bm = {static_cast<uint8_t*>(g_cht_bm), static_cast<int16_t>(rows < 0x7FFF ? rows : 0x7FFF), w, 8, 0,
                 static_cast<uint16_t>(stride)};
    // The destination is relative to the context's origin: x 5 with org_x 10 draws at 15.
    GFX_blt_bm(ctx, &bm, sx, sy, static_cast<int16_t>(x + ctx->org_x), static_cast<int16_t>(y + ctx->org_y), w, h);
  }
  tsk_usr_release_smphr(TSK_CHT_SMPHR);
}

// Unlike cht_intf_draw_bm, which derives the row length from w, this reads the bitmap in its fixed
// layout, so w may be any part of a row.
void cht_intf_blt(GFX_ctx* ctx, int32_t sx, int32_t sy, int16_t x, int16_t y, int32_t w, int32_t h) {
  // Cut to the bitmap first: nothing is read outside its rows of CHT_BM_ROW pixels.
  if (sx < 0) sx = 0;
  if (sy < 0) sy = 0;
  if (sx >= int32_t(CHT_BM_ROW) || sy >= int32_t(CHT_BM_ROWS) || w <= 0 || h <= 0 || !ctx) return;
  // Compared by subtraction because sx + w could overflow for a large w. With sx 10 pixels before
  // the row's end, a w of 50 becomes 10.
  if (w > int32_t(CHT_BM_ROW) - sx) w = int32_t(CHT_BM_ROW) - sx;
  if (h > int32_t(CHT_BM_ROWS) - sy) h = int32_t(CHT_BM_ROWS) - sy;
  if (tsk_usr_reserve_smphr(TSK_CHT_SMPHR, -1) != TSK_OK) return;
  if (cht_bm_intf_attach()) {
    GFX_bm bm = {static_cast<uint8_t*>(g_cht_bm), static_cast<int16_t>(CHT_BM_ROWS), static_cast<int16_t>(CHT_BM_ROW), 8,
                 0, static_cast<uint16_t>(CHT_BM_ROW)};
    GFX_blt_bm(ctx, &bm, static_cast<int16_t>(sx), static_cast<int16_t>(sy), static_cast<int16_t>(x + ctx->org_x),
               static_cast<int16_t>(y + ctx->org_y), static_cast<int16_t>(w), static_cast<int16_t>(h));
  }
  tsk_usr_release_smphr(TSK_CHT_SMPHR);
}

// True when both the name shown and the open request in the region match the key; a region that
// cannot be attached counts as no match.
bool cht_intf_lookup_is_for(const cht_chrt_ent* key) {
  const uint8_t* r = rgn();
  if (!r || !key) return false;
  if (strncmp(reinterpret_cast<const char*>(r + CHT_OFS_SHOWN_NAME), key->name, CHT_NAME_LEN) != 0) return false;
  uint8_t ref[4];
  // The reference is laid out as little-endian bytes to be compared with the region's field in
  // place; the kind is the byte right after it.
  utl_put_le32(ref, static_cast<uint32_t>(key->ref));
  return memcmp(r + CHT_OFS_OPEN_REQ, ref, sizeof ref) == 0 && r[CHT_OFS_OPEN_REQ + 4] == key->kind;
}

bool cht_intf_draw_done(void) { return cht_intf_get_sts_byte() == 1; }

// Returns -1 for a failed request, 0 for an empty list or no region, else the number of entries
// copied. The caller's array must have room for CHT_LIST_MAX entries. The first entry's name and
// text are cleared up front, so a failure does not leave an old chart there.
int32_t cht_intf_get_chrt_list(const char* apt, uint8_t kind, cht_chrt_ent* out) {
  if (!out) return -1;
  memset(out[0].name, 0, sizeof out[0].name);
  memset(out[0].text, 0, sizeof out[0].text);
  uint8_t m[12] = {};
  put_apt(m, OP_LIST, apt, kind);
  uint8_t reply[4];
  if (!ask_or_log(m, sizeof m, reply, sizeof reply, LINE_LIST)) return -1;
  int32_t count = i32_at(reply);
  const uint8_t* r = rgn();
  if (count <= 0 || !r) return 0;
  if (count > static_cast<int32_t>(CHT_LIST_MAX)) count = CHT_LIST_MAX;
  // A raw copy, so cht_chrt_ent must keep the exact layout of the region's entries.
  memcpy(out, r + CHT_OFS_ENTRIES, sizeof(cht_chrt_ent) * static_cast<uint32_t>(count));
  return count;
}

uint8_t cht_intf_find_chrt(const char* apt, uint8_t kind, const cht_chrt_ent* ent) {
  uint8_t m[49] = {};
  put_apt(m, OP_FIND, apt, kind);
  // Copies the full field, including whatever follows a terminator in the name.
  if (ent) memcpy(m + OFS_QRY_NAME, ent->name, CHT_NAME_LEN);
  uint8_t reply = 0;
  return ask_or_log(m, sizeof m, &reply, 1, LINE_FIND) ? reply : 0;
}

int32_t cht_intf_get_notes(const char* apt, cht_note* out) {
  if (!rgn()) return -1;
  uint8_t m[11] = {};
  put_code(m, OP_NOTES);
  put_text(m + 4, apt, CHT_APT_IDENT);
  uint8_t reply[4];
  if (!ask_or_log(m, sizeof m, reply, sizeof reply, LINE_NOTES)) return -1;
  int32_t count = i32_at(reply);
  // With no output array the count is returned as the chart task gave it, so it may exceed
  // CHT_NOTE_MAX; a filled array is cut to that maximum.
  if (!out || count <= 0) return count;
  const uint8_t* r = rgn();
  if (!r) return -1;
  if (count > static_cast<int32_t>(CHT_NOTE_MAX)) count = CHT_NOTE_MAX;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* n = r + CHT_OFS_NOTES + CHT_NOTE_SIZE * static_cast<uint32_t>(i);
    // The text and its newline fit the 1024 bytes with the terminator.
    copy_text(out[i].text, n, CHT_NOTE_TEXT - 2, CHT_NOTE_TEXT - 1);
    // The copy holds at most 1022 characters, so the newline lands at index 1022 at the latest and
    // the terminator at 1023.
    strcat(out[i].text, "\n");
    out[i].b = n[CHT_NOTE_TEXT];
    // Offset 1026 is not a multiple of 4, so the value is assembled by i32_at rather than read
    // through a cast pointer.
    out[i].a = i32_at(n + 1026);
    out[i].c = i32_at(n + 1030);
  }
  return count;
}

// May block the caller for up to 50 seconds, against one second for the other requests. A result
// of 0 can mean a negative value, a failed request or an answer of 0.
uint8_t cht_intf_rqst_8005(int32_t value) {
  if (value < 0) return 0;
  uint8_t m[8] = {};
  put_code(m, OP_8005);
  utl_put_le32(m + 4, static_cast<uint32_t>(value));
  uint8_t reply = 0;
  return ask_or_log(m, sizeof m, &reply, 1, LINE_8005, MS_8005) ? reply : 0;
}

// Negative values are sent here, unlike in cht_intf_rqst_8005.
uint8_t cht_intf_rqst_8007(int32_t value) {
  uint8_t m[8] = {};
  put_code(m, OP_8007);
  utl_put_le32(m + 4, static_cast<uint32_t>(value));
  uint8_t reply = 0;
  return ask_or_log(m, sizeof m, &reply, 1, LINE_8007) ? reply : 0;
}

void cht_intf_get_txt(const char* apt, uint8_t kind, const char* text11, char* out26) {
  if (!out26) return;
  uint8_t m[49] = {};
  put_apt(m, OP_TXT, apt, kind);
  put_text(m + OFS_QRY_TEXT, text11, CHT_QRY_TEXT);
  uint8_t reply[CHT_NAME_LEN];
  if (!ask_or_log(m, sizeof m, reply, sizeof reply, LINE_TXT)) {
    out26[0] = 0;
    return;
  }
  // The last of the 26 reply bytes gives way to the terminator, so at most 25 characters reach the
  // caller.
  copy_text(out26, reply, CHT_NAME_LEN, CHT_NAME_LEN);
}

int32_t cht_intf_get_idents(const char* apt, uint8_t kind, char (*out)[CHT_IDENT_LEN + 1], const char* name26) {
  if (!out) return -1;
  out[0][0] = 0;
  uint8_t m[49] = {};
  put_apt(m, OP_IDENTS, apt, kind);
  put_text(m + OFS_QRY_NAME, name26, CHT_NAME_LEN);
  uint8_t reply[16];
  if (!ask_or_log(m, sizeof m, reply, sizeof reply, LINE_IDENTS)) return -1;
  // Only the first four of the 16 reply bytes are used; the identifiers themselves come from the
  // region.
  int32_t count = i32_at(reply);
  const uint8_t* r = rgn();
  if (count <= 0 || !r) return 0;
  if (count > static_cast<int32_t>(CHT_IDENT_MAX)) count = CHT_IDENT_MAX;
  for (int32_t i = 0; i < count; ++i)
    copy_text(out[i], r + CHT_OFS_IDENTS + CHT_IDENT_SIZE * static_cast<uint32_t>(i), CHT_IDENT_LEN, CHT_IDENT_LEN + 1);
  return count;
}

void cht_intf_get_chrt_rect(uint8_t* out16, const cht_chrt_hdr* hdr) {
  if (!out16) return;
  // Zeroed before any check, so a header without a chart or a failed request gives an all-zero
  // rectangle.
  memset(out16, 0, 16);
  if (!names_chart(hdr)) return;
  uint8_t m[28] = {};
  put_hdr(m, OP_RECT, hdr);
  uint8_t reply[16];
  if (ask_or_log(m, sizeof m, reply, sizeof reply, LINE_RECT)) memcpy(out16, reply, sizeof reply);
}

uint8_t cht_intf_get_db_sts(void) {
  uint8_t m[5] = {};
  put_code(m, OP_DB_STS);
  uint8_t reply = 0;
  uint32_t sent = 0;
  if (ask(m, sizeof m, &reply, 1, MS_RQST, &sent)) return reply;
  // Keeps a timed-out send (13) apart from every other failure (10); cht_intf_get_avbl turns the
  // two into different results.
  return sent == SEND_TIMED_OUT ? uint8_t{DB_STS_TIMEOUT} : uint8_t{DB_STS_FAIL};
}

uint8_t cht_intf_get_chrt_posn(const cht_chrt_hdr* hdr, const int32_t* abcd, int16_t* out_xy) {
  if (!out_xy) return 0;
  out_xy[0] = out_xy[1] = 0;
  if (!names_chart(hdr) || !abcd) return 0;
  uint8_t m[44] = {};
  put_hdr(m, OP_POSN, hdr);
  // The four words fill bytes 24 to 39, in the form cht_intf_posn_words produces: latitude first,
  // then longitude.
  for (uint32_t i = 0; i < 4; ++i) utl_put_le32(m + 24 + 4 * i, static_cast<uint32_t>(abcd[i]));
  uint8_t reply[24];
  if (!ask_or_log(m, sizeof m, reply, sizeof reply, LINE_POSN)) return 0;
  // The coordinates are signed: 0xFFFF in the reply becomes -1.
  out_xy[0] = static_cast<int16_t>(utl_get_le16(reply + 2));
  out_xy[1] = static_cast<int16_t>(utl_get_le16(reply + 4));
  return reply[0];
}

// Carries the bits of the two doubles unchanged in four words, two for each; no scaling takes
// place. The array must hold four words.
void cht_intf_posn_words(double lat, double lon, int32_t* abcd) {
  if (!abcd) return;
  const double posn[2] = {lat, lon};
  memcpy(abcd, posn, sizeof posn);
}

uint8_t cht_intf_get_chrt_conv(const cht_chrt_hdr* hdr, double* out2, int32_t a) {
  if (!out2) return 0;
  out2[0] = out2[1] = 0.0;
  if (!names_chart(hdr)) return 0;
  uint8_t m[44] = {};
  put_hdr(m, OP_CONV, hdr);
  // The chart point: x in the low half at 40, y in the high half at 42, where the chart task reads it.
  utl_put_le32(m + 40, static_cast<uint32_t>(a));
  uint8_t reply[24];
  if (!ask_or_log(m, sizeof m, reply, sizeof reply, LINE_CONV)) return 0;
  // Both doubles are copied from any well-formed reply, even when its first byte, the result, is
  // 0.
  memcpy(&out2[0], reply + 8, sizeof(double));
  memcpy(&out2[1], reply + 16, sizeof(double));
  return reply[0];
}

uint8_t cht_intf_chk_avbl(void) {
  if (g_avbl) return 1;
  uint8_t m[5] = {};
  put_code(m, OP_AVBL);
  uint8_t reply = 0;
  if (ask_or_log(m, sizeof m, &reply, 1, LINE_AVBL)) g_avbl = reply;
  return g_avbl;
}

void cht_intf_clr_avbl(void) { g_avbl = 0; }

int32_t cht_intf_get_db_info(uint8_t* out152) {
  if (!out152) return CHT_DB_INFO_FAIL;
  uint8_t m[5] = {};
  put_code(m, OP_DB_INFO);
  // The reply goes straight into the caller's buffer, so a failure clears all of it before the
  // markers 0x7FFF and -1 are set.
  if (ask(m, sizeof m, out152, CHT_DB_INFO_SIZE, MS_RQST)) return 0;
  memset(out152, 0, CHT_DB_INFO_SIZE);
  utl_put_le16(out152 + 138, 0x7FFF);
  utl_put_le32(out152 + 140, 0xFFFFFFFFu);
  utl_put_le32(out152 + 144, 0xFFFFFFFFu);
  return CHT_DB_INFO_FAIL;
}

void cht_intf_get_db_pair(int16_t* out16, int32_t* out32) {
  uint8_t m[5] = {};
  put_code(m, OP_DB_PAIR);
  uint8_t reply[10];
  bool ok = ask(m, sizeof m, reply, sizeof reply, MS_RQST);
  // A failure gives the same markers as cht_intf_get_db_info; either output may be null.
  if (out16) *out16 = ok ? static_cast<int16_t>(utl_get_le16(reply)) : int16_t{0x7FFF};
  if (out32) *out32 = ok ? i32_at(reply + 6) : -1;
}

void cht_intf_send_fail(uint8_t flag) {
  uint8_t m[8] = {};
  put_code(m, OP_FAIL);
  m[4] = flag;
  // Goes to the front of the queue, ahead of requests already waiting there.
  send_one_way(m, sizeof m, LINE_FAIL, TSK_MODE_FRONT);
}

// Only a null header is refused; one with a reference of 0 or less is still sent.
void cht_intf_send_800a(const cht_chrt_hdr* hdr, uint8_t b24) {
  if (!hdr) return;
  uint8_t m[28] = {};
  put_hdr(m, OP_800A, hdr);
  m[24] = b24;
  send_one_way(m, sizeof m, LINE_800A);
}

int32_t cht_intf_show_chrt(const cht_chrt_ent* ent) {
  if (!ent) return -1;
  uint8_t m[36] = {};
  put_code(m, OP_SHOW);
  // The 26-byte name ends at 30, where the reference starts; the kind follows at 34.
  memcpy(m + 4, ent->name, CHT_NAME_LEN);
  utl_put_le32(m + 30, static_cast<uint32_t>(ent->ref));
  m[34] = ent->kind;
  send_one_way(m, sizeof m, LINE_SHOW);
  return -1;
}

bool cht_intf_get_shown_ref(int32_t* out) {
  const uint8_t* r = rgn();
  if (!r || !out) return false;
  *out = i32_at(r + CHT_OFS_SHOWN_REF);
  // The output is written even when the result is false, so it may then hold 0 or a negative
  // reference.
  return *out > 0;
}

uint8_t cht_intf_get_sts_byte(void) {
  const uint8_t* r = rgn();
  return r ? r[CHT_OFS_STS] : 0;
}

bool cht_intf_is_shown_chrt(int32_t ref, double scale, uint8_t page, uint8_t kind) {
  const uint8_t* r = rgn();
  if (!r) return false;
  double shown_scale;
  memcpy(&shown_scale, r + CHT_OFS_SHOWN_SCALE, sizeof shown_scale);
  // The scale is compared for exact equality, so pass the value the chart was shown with, not one
  // computed again.
  return ref == i32_at(r + CHT_OFS_SHOWN_REF) && scale == shown_scale && page == r[CHT_OFS_SHOWN_PAGE] &&
         kind == r[CHT_OFS_SHOWN_KIND];
}

uint8_t cht_intf_get_avbl(void) {
  uint8_t sts = cht_intf_get_db_sts();
  // Here 0 means available, the reverse of cht_intf_chk_avbl. A timed-out status of 13 gives 2 and
  // a failed one of 10 gives 1; a status of 3 without a present database header also gives 1.
  if (sts > 5 || adb_hdr_get_state() != ADB_HDR_PRESENT) return sts > 10 ? 2 : 1;
  return cht_intf_chk_avbl() ? 0 : 1;
}

uint8_t cht_intf_get_avail(void) { return cht_intf_get_avbl(); }

}  // extern "C"

// ---- the airport whose charts the pages offer ----

namespace {

enum : uint8_t { RTE_STATE_DTO = 3, NAV_MODE_OBS = 1, RTE_ACTV = 0, PROC_MARK = 0x07, MARK_APPR = 1, MARK_DPRT = 2 };

bool is_apt(uint32_t id) { return id != ADB_WPT_NO_ID && adb_wpt_get_cls(id) == ADB_CLS_APT; }

// The airport of the active route's procedures that leg L belongs to, or that lies ahead of it.
uint8_t rte_apt(uint8_t leg, uint32_t* out) {
  // Works on a copy of the route record. The leg's own procedure mark decides first, then an
  // arrival ahead, then an approach ahead, then the destination. The airport may come back as
  // ADB_WPT_NO_ID, which the caller replaces.
  uint8_t r[RTE_REC_SIZE];
  udb_intf_rte_mem_copy(RTE_ACTV, r);
  const uint32_t appr = r[RTE_REC_APPR_LOADED] != RTE_NONE ? utl_get_le32(r + RTE_REC_APPR_APT) : uint32_t{ADB_WPT_NO_ID};
  const uint8_t mark = udb_intf_get_rte_leg_flags(RTE_ACTV, leg) & PROC_MARK;
  if (mark == MARK_APPR) {
    *out = appr;
    return CHT_APT_APPR;
  }
  if (mark == MARK_DPRT) {
    *out = udb_intf_get_rte_dprt_apt(RTE_ACTV);
    return CHT_APT_DEP;
  }
  // Reached with marks 3 to 7, which all count as the arrival.
  if (mark) {
    *out = udb_intf_get_rte_arvl_apt(RTE_ACTV);
    return CHT_APT_ARR;
  }
  const uint8_t arvl = udb_intf_get_rte_flag4_leg(RTE_ACTV);
  // Ahead includes the leg itself: with leg 4, an arrival at leg 6 or 4 is taken, while one at leg
  // 2 is already behind.
  if (arvl != RTE_NONE && arvl >= leg) {
    *out = udb_intf_get_rte_arvl_apt(RTE_ACTV);
    return CHT_APT_ARR;
  }
  const uint8_t first_appr = udb_intf_get_rte_flag1_leg(RTE_ACTV);
  if (first_appr != RTE_NONE && first_appr >= leg) {
    *out = appr;
    return CHT_APT_APPR;
  }
  // The destination is reported with the CHT_APT_NRST kind, so that kind alone does not prove that
  // the airport is the nearest one.
  const uint32_t dest = udb_intf_get_rte_dest(RTE_ACTV);
  *out = is_apt(dest) ? dest : uint32_t{ADB_WPT_NO_ID};
  return CHT_APT_NRST;
}

}  // namespace

extern "C" uint8_t cht_intf_get_chrt_apt(uint32_t* out_id) {
  NAV_state_type st;
  NAV_get_state(&st);
  const uint8_t mode = NAV_get_mode();
  const uint8_t leg = NAV_get_actv_rte_wpt();
  uint8_t on_grnd = 1;
  // Needs a successful reading that says 0; a failed one counts as on the ground, which leads to
  // the nearest airport.
  const bool airborne = iop_get_on_grnd(&on_grnd) == 1 && on_grnd == 0;
  uint32_t id = ADB_WPT_NO_ID;
  uint8_t kind = CHT_APT_NRST;
  if (airborne) {
    if (st.rte_state == RTE_STATE_DTO && mode != NAV_MODE_OBS) {
      id = is_apt(st.to_wpt) ? st.to_wpt : prx_intf_get_nrst_wpt(0);
    } else if (leg != NAV_LEG_NONE) {
      kind = rte_apt(leg, &id);
    }
  }
  // Without an airport of the route the nearest one is offered.
  if (id == ADB_WPT_NO_ID) {
    id = prx_intf_get_nrst_wpt(0);
    // The kind must be reset too: rte_apt may have returned CHT_APT_APPR, for example, with no
    // airport to go with it.
    kind = CHT_APT_NRST;
  }
  if (out_id) *out_id = id;
  return kind;
}
