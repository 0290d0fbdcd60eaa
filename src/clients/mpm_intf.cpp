// The map task's client: every view request goes to the map task's control thread with a reply
// block and a short time-out, and is taken only when the send, the reply's status and its length
// are what was asked; a failure is logged with the request's line and gives the request's failure
// value. The view bitmap is copied out of the map task's region without a lock.
#include "mpm_intf.h"

#include <cstring>

#include "gfx.h"
#include "mpm_notify.h"
#include "mpm_utl_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_intf";

enum : uint32_t {
  REC_MSG = 22,
  VAL_MSG = 12,
  OFS_A = 4,
  OFS_REC = 6,
  OFS_VAL = 8,
  VAL_REPLY = 2,
  // View request layouts.
  PROP_MSG = 6, ITEM_MSG = 5, OPTS_MSG = 16, RESET_MSG = 5, OPEN_MSG = 12, REFRESH_MSG = 204,
  OFS_ARG = 4, OFS_PROP_VIEW = 5, OFS_OPTS2 = 8, OFS_OPTS_VIEW = 12, OFS_CTRL_VALUE = 6,
  OFS_OPEN_DEPTH = 5, OFS_OPEN_OWNER = 8, OPEN_REPLY = 2, PROP_REPLY_MAX = 32,
  // Report lines.
  LINE_PROP_SEND = 315, LINE_PROP_RPLY = 324, LINE_ITEM = 396, LINE_OPTS = 476, LINE_CTRL_NULL = 609,
  LINE_CTRL_BUSY = 637, LINE_CTRL = 654, LINE_RESET = 749, LINE_REFRESH = 805, LINE_OPEN_SEND = 900,
  LINE_OPEN_RPLY = 910,
};

void* g_mpm = nullptr;

// One request with reply: the kernel's result, the reply's status and its length.
struct answer {
  uint32_t sent;
  int32_t status;
  uint32_t size;
  bool whole(uint32_t want) const { return sent == TSK_OK && status == 0 && size == want; }
};

// Sends the request with a fresh reply block of room bytes at reply.
answer send_rqst(const uint8_t* msg, uint32_t size, void* reply, uint32_t room, int32_t ms) {
  tsk_reply_type rp = {reply, room, 0};
  tsk_rqst_type rq = {msg, size, &rp, ms, TSK_MODE_RQST};
  const uint32_t r = tsk_usr_send_msg_ex(MPM_TSK, &rq);
  return {r, rp.result, rp.size};
}

answer send_view_rqst(const uint8_t* msg, uint32_t size, void* reply, uint32_t room) {
  return send_rqst(msg, size, reply, room, MPM_VIEW_MS);
}

// Sends the request; true when it went, the status is 0 and the reply has exactly want bytes.
bool ask(const uint8_t* msg, uint32_t size, void* reply, uint32_t want) {
  return send_rqst(msg, size, reply, want, MPM_RQST_MS).whole(want);
}

void report(uint32_t line) { UTL_rpt_err(SRC, line, 0, nullptr); }

// Channels whose change the other map clients learn of before it is sent.
bool is_shared_setting(uint16_t ch) {
  switch (ch) {
    case 7: case 13: case 14: case 15: case 16: case 22: case 23: case 24: case 25: case 26: case 27:
    case 30: case 31: case 34: case 35: case 36: case 37: case 41: case 45: case 47: case 48: case 49:
    case 50: case 51: case 52: case 53: case 54: case 55: case 57: case 58: case 59: case 63: case 66:
      return true;
    default:
      return false;
  }
}

const uint8_t* view_pixels() { return mpm_intf_attach() ? static_cast<const uint8_t*>(g_mpm) : nullptr; }

}  // namespace

extern "C" {

const mem_usr_share_desc mpm_intf_desc = {MPM_INTF_PATH, MPM_INTF_FLAGS, MPM_INTF_SIZE, 0, &g_mpm};

void mpm_intf_rec_rqst(uint16_t a, uint8_t* rec16) {
  if (!rec16) return;
  uint8_t m[REC_MSG] = {};
  utl_put_le16(m, MPM_RQST_REC);
  utl_put_le16(m + OFS_A, a);
  memcpy(m + OFS_REC, rec16, MPM_REC_SIZE);
  uint8_t reply[MPM_REC_SIZE] = {};
  if (ask(m, sizeof m, reply, sizeof reply)) {
    memcpy(rec16, reply, sizeof reply);
    return;
  }
  utl_put_le32(rec16, 0);
  utl_put_le32(rec16 + 4, 0xFFFFFFFF);
  rec16[8] = 0;
}

uint16_t mpm_intf_val_rqst(uint16_t a, uint32_t value) {
  uint8_t m[VAL_MSG] = {};
  utl_put_le16(m, MPM_RQST_VAL);
  utl_put_le16(m + OFS_A, a);
  utl_put_le32(m + OFS_VAL, value);
  uint8_t reply[VAL_REPLY] = {};
  return ask(m, sizeof m, reply, sizeof reply) ? utl_get_le16(reply) : uint16_t{MPM_NO_VAL};
}

uint8_t mpm_intf_open_view(uint8_t* view, uint8_t kind, uint8_t depth, uint32_t owner) {
  if (view) *view = MPM_NO_VIEW;
  uint8_t m[OPEN_MSG] = {};
  utl_put_le16(m, MPM_RQST_OPEN);
  m[OFS_ARG] = kind;
  m[OFS_OPEN_DEPTH] = depth;
  utl_put_le32(m + OFS_OPEN_OWNER, owner);
  uint8_t reply[OPEN_REPLY] = {};
  const answer a = send_view_rqst(m, sizeof m, reply, sizeof reply);
  if (a.sent == MPM_BUSY) return MPM_BUSY_RSLT;
  if (a.sent != TSK_OK) {
    report(LINE_OPEN_SEND);
    return MPM_FAIL;
  }
  if (!a.whole(OPEN_REPLY)) {
    report(LINE_OPEN_RPLY);
    return MPM_BAD_RPLY;
  }
  if (reply[0] == MPM_OK && view) *view = reply[1];
  return reply[0];
}

uint8_t mpm_intf_set_view_opts(uint32_t opts1, uint32_t opts2, uint8_t view) {
  uint8_t m[OPTS_MSG] = {};
  utl_put_le16(m, MPM_RQST_OPTS);
  utl_put_le32(m + OFS_ARG, opts1);
  utl_put_le32(m + OFS_OPTS2, opts2);
  m[OFS_OPTS_VIEW] = view;
  uint8_t result = 0xFF;
  const answer a = send_view_rqst(m, sizeof m, &result, sizeof result);
  // The map task's status is not looked at here: its result byte says it.
  if (a.sent == TSK_OK && a.size == sizeof result && result == 0) return MPM_OK;
  report(LINE_OPTS);
  return MPM_BAD_RPLY;
}

uint32_t mpm_intf_send_ctrl(uint16_t channel, uint8_t value, void* args) {
  const uint32_t n = mpm_utl_intf_ctrl_rqst_size(channel);
  const uint32_t m = mpm_utl_intf_ctrl_rply_size(channel);
  if (channel >= MPM_CTRL_CHANNELS) return MPM_FAIL;   // reported by the size tables
  if (is_shared_setting(channel)) mpm_notify_evnt(4);
  uint8_t msg[MPM_CTRL_HDR + MPM_CTRL_ARGS_MAX] = {};
  utl_put_le16(msg, MPM_RQST_CTRL);
  utl_put_le16(msg + OFS_ARG, channel);
  msg[OFS_CTRL_VALUE] = value;
  if (n > 0) {
    if (!args) {
      UTL_rpt_err(SRC, LINE_CTRL_NULL, UTL_RPT_FATAL, nullptr);
      return MPM_FAIL;
    }
    memcpy(msg + MPM_CTRL_HDR, args, n);
  }
  // A channel without arguments may come without a block; its reply then has room of its own.
  uint8_t spare[MPM_CTRL_ARGS_MAX];
  void* reply = args ? args : spare;
  answer a = send_view_rqst(msg, MPM_CTRL_HDR + n, reply, m);
  for (uint32_t sends = 1; a.sent == MPM_BUSY && sends < MPM_CTRL_SENDS; ++sends) {
    report(LINE_CTRL_BUSY);
    a = send_view_rqst(msg, MPM_CTRL_HDR + n, reply, m);
  }
  if (a.whole(m)) return MPM_OK;
  report(LINE_CTRL);
  return MPM_FAIL;
}

uint32_t mpm_intf_get_view_prop(uint8_t type, uint8_t view, void* out) {
  const uint32_t want = mpm_utl_intf_prop_size(type);
  if (want == 0) return MPM_FAIL;   // reported by the size table
  if (!out) {
    report(LINE_PROP_SEND);
    return MPM_FAIL;
  }
  uint8_t m[PROP_MSG] = {};
  utl_put_le16(m, MPM_RQST_PROP);
  m[OFS_ARG] = type;
  m[OFS_PROP_VIEW] = view;
  const answer a = send_view_rqst(m, sizeof m, out, want);
  if (a.sent != TSK_OK) {
    report(LINE_PROP_SEND);
    return MPM_FAIL;
  }
  if (!a.whole(want)) {
    report(LINE_PROP_RPLY);
    return MPM_BAD_RPLY;
  }
  return MPM_OK;
}

bool mpm_intf_get_nrst_item(uint8_t view, uint8_t* out100) {
  uint8_t m[ITEM_MSG] = {};
  utl_put_le16(m, MPM_RQST_ITEM);
  m[OFS_ARG] = view;
  uint8_t item[MPM_ITEM_SIZE] = {};
  if (!out100 || !send_view_rqst(m, sizeof m, item, sizeof item).whole(sizeof item)) {
    report(LINE_ITEM);
    return false;
  }
  item[MPM_ITEM_TEXT_END] = 0;
  memcpy(out100, item, sizeof item);
  return true;
}

uint8_t mpm_intf_reset_view(uint8_t view) {
  uint8_t m[RESET_MSG] = {};
  utl_put_le16(m, MPM_RQST_RESET);
  m[OFS_ARG] = view;
  uint8_t result = MPM_BAD_RPLY;
  if (send_view_rqst(m, sizeof m, &result, sizeof result).whole(sizeof result)) return result;
  report(LINE_RESET);
  return MPM_BAD_RPLY;
}

uint8_t mpm_intf_rqst_refresh(uint8_t cause) {
  uint8_t m[REFRESH_MSG] = {};
  utl_put_le16(m, MPM_RQST_REFRESH);
  m[OFS_ARG] = cause;
  if (tsk_usr_send_msg(MPM_TSK, m, MPM_REFRESH_MS, 0) == TSK_OK) return MPM_OK;
  report(LINE_REFRESH);
  return MPM_BAD_RPLY;
}

bool mpm_intf_attach(void) { return mem_usr_share_attach(&mpm_intf_desc); }

void mpm_intf_rst_ptr(void) { __atomic_store_n(&g_mpm, nullptr, __ATOMIC_RELEASE); }

uint32_t mpm_intf_view_stride(int16_t w) { return w > 0 ? (uint32_t(w) * 8 + 31) / 32 * 4 : 0; }

uint8_t mpm_intf_draw_view(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h) {
  const uint8_t* px = view_pixels();
  if (!px) return MPM_BAD_RPLY;
  if (w <= 0 || h <= 0) return MPM_OK;   // nothing to copy
  const uint32_t stride = mpm_intf_view_stride(w);
  // A view that the region cannot hold would be read beyond its end.
  if (stride * uint32_t(h) > MPM_INTF_SIZE || !ctx) return MPM_BAD_RPLY;
  GFX_bm bm = {const_cast<uint8_t*>(px), h, w, 8, 0, static_cast<uint16_t>(stride)};
  GFX_blt_bm(ctx, &bm, 0, 0, static_cast<int16_t>(x + ctx->org_x), static_cast<int16_t>(y + ctx->org_y), w, h);
  return MPM_OK;
}

}  // extern "C"
