// The map task's request task "MPM_ctrl" (task 33): its start-up and loop, the requests 0x8001 to
// 0x8012 of the display applications with their replies, the once-a-second watch of the database
// regions and the refresh causes that turn other tasks' events into redraws. A request it cannot
// serve (an unknown code, a short message, a value out of its range) is logged and answered 3:
// client input never restarts the process.
#include <cstring>

#include "adb_hdr.h"
#include "fil_usr_stubs.h"
#include "hwm_usr.h"
#include "intf_libs.h"
#include "mdb_db_lst.h"
#include "mdb_ftr.h"
#include "mdb_img.h"
#include "mpm.h"
#include "mpm_draw.h"
#include "mpm_nrst.h"
#include "mpm_notify.h"
#include "mpm_ramp.h"
#include "mpm_utl_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tdb_state.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_ctrl_main";
enum : uint32_t {
  LINE_NO_START = 266,
  LINE_BAD_CODE = 665,
  LINE_DB_NAME_SIZE = 563,
  LINE_ATTR_SIZE = 601,
  LINE_SHORT = 680,
  LINE_NOT_SERVED = 690,
  DB_NAME_MAX = 51,
  DB_NAME_RPLY = 56,
  ATTR24_MAX = 140,
  ATTR24_SIZE_AT = 92,
  ATTR24_OPTS_AT = 96,
  ATTR24_REF_AT = 100,
  ATTR24_CODE = 24,
  FTR_REF_AT = 4,
  FTR_CODE_AT = 20,
  FTR_SIZE_AT = 24,
  FTR_OPTS_AT = 28,
  FTR_MSG_MIN = 32,
  FTR_RESULT_SIZE = 4,
  // Four bytes less than a reply can hold, because ftr_attr puts the request's own result in front
  // of the answer.
  FTR_ANSWER_MAX = MPM_CTRL_IO_MAX - FTR_RESULT_SIZE,
  // The label block's state fills bytes 8 to 91 (8 + 84 = 92), so it ends just before the size
  // field at 92; the options at 96 and the reference at 100 stay where the other attribute request
  // has them.
  BLOCK_STATE_AT = 8,
  BLOCK_STATE_SIZE = 84,
  BLOCK_FIRST = 38,
  BLOCK_NEXT = 39,
  ITEM_SIZE = 100,
  TAG_TDB_STATUS = 3139,
  RGN_TERRAIN = 10,
  RETRY_MEMO_MS = 2000,   // the client's five resends fall well inside this
  TASKS = 53,
};

// Causes that this file raises itself; the other values mpm_refresh takes come from clients and
// from the table in mpm_ctrl_events.
enum : uint8_t { CAUSE_REGIONS = 3, CAUSE_CLOSED = 12 };

const uint32_t WATCHED[] = {6, 7, 21, 10, 23, 25};
constexpr uint32_t N_WATCHED = sizeof WATCHED / sizeof WATCHED[0];

struct watch_state {
  bool first_tick;
  bool all_changed;
  // Indexed like WATCHED: last[3] belongs to region 10. A region added to the list gets its slot
  // through N_WATCHED.
  uint16_t last[N_WATCHED];
} g_watch;

uint32_t g_rdrw_count;
uint32_t g_db_reloads;

// The last control request of each sender whose reply was lost: a resend of the same bytes gets
// that reply again without being applied twice.
struct ctrl_memo {
  bool valid;
  // When the request was applied. Handing the record on for a resend leaves it unchanged, so
  // repeated resends do not lengthen the memo's life.
  uint32_t at_ms;
  uint32_t len;
  uint8_t msg[MPM_MSG_SIZE];
  uint8_t rply[MPM_CTRL_IO_MAX];
  uint32_t rply_len;
  int32_t result;
};
ctrl_memo g_memo[TASKS];
// The last control request served per sender, kept until its reply is known to have arrived.
ctrl_memo g_last_ctrl[TASKS];

// The fewest bytes a request needs before serve may read its fields. For a control request the
// number depends on the channel in the message itself.
uint32_t min_len(uint16_t code, const uint8_t* msg, uint32_t len) {
  switch (code) {
    case MPM_RQ_PTR_SYM: return 5;
    case MPM_RQ_PROP: return 6;
    case MPM_RQ_ITEM: return 5;
    case MPM_RQ_CNFG: return 13;
    case MPM_RQ_CTRL: {
      // The channel at bytes 4 and 5 may be read only once the fixed part is there; returning more
      // than len makes serve refuse the message.
      if (len < MPM_CTRL_ARGS_AT) return MPM_CTRL_ARGS_AT;
      const uint16_t ch = utl_get_le16(msg + 4);
      // An unknown channel asks for the fixed part only, so it passes the length check and is
      // refused by ctrl_rqst as a bad channel, not as a short message.
      return ch < MPM_CTRL_CHNLS ? MPM_CTRL_ARGS_AT + mpm_utl_intf_ctrl_rqst_size(ch) : MPM_CTRL_ARGS_AT;
    }
    case MPM_RQ_CLOSE: return 5;
    case MPM_RQ_REFRESH: return 5;
    case MPM_RQ_OPEN: return 12;
    case MPM_RQ_DB_NAME: return 7;
    case MPM_RQ_TILE_NEXT: return 9;
    case MPM_RQ_TILE_REF: return 6;
    case MPM_RQ_RGN_INFO: return 8;
    case MPM_RQ_ATTR24: return ATTR24_REF_AT + MDB_FTR_REF_SIZE;
    case MPM_RQ_ATTR_KIND: return ATTR24_REF_AT + MDB_FTR_REF_SIZE;
    case MPM_RQ_FTR_ATTR: return FTR_MSG_MIN;
  }
  // Requests without fields, and unknown codes too, need just the two code bytes; an unknown code
  // then reaches the refusal at the end of serve.
  return 2;
}

struct reply {
  uint8_t* data;
  uint32_t len;
  int32_t result;
};

void answer(reply& r, int32_t result, const void* data, uint32_t len) {
  r.result = result;
  r.len = len;
  // Answers without data pass a null pointer, which memcpy must not be given.
  if (len) memcpy(r.data, data, len);
}

void refused(reply& r, uint32_t line, const char* what) {
  UTL_rpt_err(SRC, line, 0, what);
  r.result = MPM_REFUSED;
  r.len = 0;
}

// The name and version of the map database of a region (7 or 25); "None" for any other.
void db_name(reply& r, const uint8_t* msg) {
  const uint16_t size = utl_get_le16(msg + 4);
  if (size > DB_NAME_MAX) return refused(r, LINE_DB_NAME_SIZE, "name size");
  // Flag in byte 0, version in bytes 2 and 3, text from byte 4. The longest name size, 51, ends at
  // byte 54, inside the 56 sent.
  uint8_t out[DB_NAME_RPLY] = {};
  int32_t version = -1;
  char* text = reinterpret_cast<char*>(out + 4);
  // A size of 0 is passed on as 1, so the callee is never offered an empty buffer.
  out[0] = mdb_get_db_name(utl_get_le16(msg + 6), text, size ? size : 1, &version) ? 1 : 0;
  utl_put_le16(out + 2, static_cast<uint16_t>(version));
  answer(r, 0, out, sizeof out);
}

// The first (38) or next (39) text record of a feature's label block, the block's state carried in
// the request's 84 bytes and answered back.
void label_block(reply& r, const uint8_t* msg) {
  const uint32_t kind = utl_get_le32(msg + 4);
  if (kind != BLOCK_FIRST && kind != BLOCK_NEXT) return refused(r, LINE_ATTR_SIZE, "label block request kind");
  mdb_ftr_ref ref;
  memcpy(ref.b, msg + ATTR24_REF_AT, sizeof ref.b);
  uint8_t state[BLOCK_STATE_SIZE];
  memcpy(state, msg + BLOCK_STATE_AT, sizeof state);
  mdb_attr_val val{BLOCK_STATE_SIZE, utl_get_le32(msg + ATTR24_OPTS_AT), state};
  const int32_t res = mdb_ftr_request(&ref, kind, &val);
  answer(r, res, state, sizeof state);
}

// An attribute request about a map-database feature: the reference, the request code, the answer's
// size and the label options. The answer travels back in the reply behind the request's result
// (an address in another task's message is never written through).
void ftr_attr(reply& r, const uint8_t* msg) {
  // Only the low 16 bits count as the size: 0x10020 asks for 0x20, that is 32 bytes.
  const uint32_t size = utl_get_le32(msg + FTR_SIZE_AT) & 0xFFFF;
  if (size > FTR_ANSWER_MAX) return refused(r, LINE_ATTR_SIZE, "answer size");
  mdb_ftr_ref ref;
  memcpy(ref.b, msg + FTR_REF_AT, sizeof ref.b);
  uint8_t out[FTR_RESULT_SIZE + FTR_ANSWER_MAX] = {};
  mdb_attr_val val{size, utl_get_le32(msg + FTR_OPTS_AT), out + FTR_RESULT_SIZE};
  const int32_t res = mdb_ftr_request(&ref, utl_get_le32(msg + FTR_CODE_AT), &val);
  utl_put_le32(out, static_cast<uint32_t>(res));
  // The reply's own result is 0 even when the feature request failed; the client finds that
  // outcome in the first four bytes. The length follows the size asked for, and bytes left
  // unwritten go out as zeros.
  answer(r, 0, out, FTR_RESULT_SIZE + size);
}

void ctrl_rqst(reply& r, const uint8_t* msg) {
  const uint16_t ch = utl_get_le16(msg + 4);
  const uint8_t id = msg[6];
  uint8_t io[MPM_CTRL_IO_MAX] = {};
  // Must come before the copy below, whose size is looked up by channel.
  if (ch >= MPM_CTRL_CHNLS) return refused(r, LINE_BAD_CODE, "control channel");
  memcpy(io, msg + MPM_CTRL_ARGS_AT, mpm_utl_intf_ctrl_rqst_size(ch));
  // The same buffer carries the arguments in and the reply out, so argument bytes that
  // mpm_view_control leaves alone travel back if they lie within the channel's reply size.
  const uint8_t res = mpm_view_control(ch, id, io);
  answer(r, res, io, mpm_utl_intf_ctrl_rply_size(ch));
}

void serve(const uint8_t* msg, uint32_t len, reply& r) {
  const uint16_t code = utl_get_le16(msg);
  // Every case below reads its fields without checking the length again, so a new request code
  // with fields needs its entry in min_len.
  if (len < min_len(code, msg, len)) return refused(r, LINE_SHORT, "request shorter than its fields");
  uint8_t out[MPM_CTRL_IO_MAX] = {};
  switch (code) {
    case MPM_RQ_PTR_SYM:
      mpm_pointer_symbol_all(msg[4]);
      return answer(r, 0, nullptr, 0);
    case MPM_RQ_PROP: {
      uint32_t size = 0;
      const uint8_t res = mpm_view_property(msg[4], msg[5], out, &size);
      return answer(r, res, out, res == MPM_DONE ? size : 0);
    }
    case MPM_RQ_ITEM: {
      mpm_view* v = mpm_view_get(msg[4]);
      // MPM_ALL_IDS has to be refused by name: mpm_view_get answers it with the start of the view
      // list, as the loops over all views rely on, and not with null.
      if (!v || msg[4] == MPM_ALL_IDS) return refused(r, LINE_NOT_SERVED, "item of a closed view");
      uint8_t item[ITEM_SIZE] = {};
      if (!mpm_nrst_get(msg[4], item)) return refused(r, LINE_NOT_SERVED, "item of a closed view");
      return answer(r, 0, item, sizeof item);
    }
    case MPM_RQ_CNFG: {
      const uint8_t res = mpm_view_config(utl_get_le32(msg + 4), utl_get_le32(msg + 8), msg[12]);
      return answer(r, res, &res, 1);
    }
    case MPM_RQ_CTRL: return ctrl_rqst(r, msg);
    case MPM_RQ_CLOSE: {
      const uint8_t res = mpm_view_close_rqst(msg[4]);
      // The close status travels as the reply's data while the result stays 0, so an unknown view
      // shows up in the byte and not in the result.
      return answer(r, 0, &res, 1);
    }
    case MPM_RQ_REFRESH:
      mpm_refresh(msg[4]);
      return answer(r, 0, nullptr, 0);
    case MPM_RQ_OPEN: {
      // The id starts as MPM_NO_ID, so an open that sets none answers with that.
      uint8_t rply[2] = {MPM_REFUSED, MPM_NO_ID};
      rply[0] = mpm_view_open(msg[4], msg[5], utl_get_le32(msg + 8), &rply[1]);
      return answer(r, 0, rply, sizeof rply);
    }
    case MPM_RQ_DB_NAME: return db_name(r, msg);
    case MPM_RQ_TILE_NEXT: {
      uint8_t next[2];
      utl_put_le16(next, mdb_tile_next(utl_get_le16(msg + 4), utl_get_le32(msg + 8)));
      return answer(r, 0, next, sizeof next);
    }
    case MPM_RQ_ATTR24: {
      const uint16_t size = utl_get_le16(msg + ATTR24_SIZE_AT);
      if (size > ATTR24_MAX) return refused(r, LINE_ATTR_SIZE, "reply size");
      mdb_ftr_ref ref;
      memcpy(ref.b, msg + ATTR24_REF_AT, sizeof ref.b);
      uint8_t text[ATTR24_MAX] = {};
      mdb_attr_val val{size, utl_get_le32(msg + ATTR24_OPTS_AT), text};
      const int32_t res = mdb_ftr_request(&ref, ATTR24_CODE, &val);
      return answer(r, res, text, size);
    }
    case MPM_RQ_TILE_REF: {
      mdb_ftr_ref ref{};
      mdb_ftr_ref_of_tile(utl_get_le16(msg + 4), &ref);
      return answer(r, 0, ref.b, sizeof ref.b);
    }
    case MPM_RQ_RGN_INFO: {
      char info[MDB_IMG_DESC_LEN] = {};
      const int32_t res = mdb_req_rgn_info(info, utl_get_le16(msg + 6));
      // Ends the text inside the buffer, however much of it was filled.
      info[MDB_IMG_DESC_LEN - 1] = 0;
      return answer(r, res, info, sizeof info);
    }
    case MPM_RQ_RGN25_DATES: {
      mdb_date a, b;
      mdb_get_rgn25_dates(&a, &b);
      uint8_t d[8] = {a.month, a.day, 0, 0, b.month, b.day, 0, 0};
      utl_put_le16(d + 2, static_cast<uint16_t>(a.year));
      utl_put_le16(d + 6, static_cast<uint16_t>(b.year));
      return answer(r, 0, d, sizeof d);
    }
    case MPM_RQ_ATTR_KIND: return label_block(r, msg);
    case MPM_RQ_FTR_ATTR: return ftr_attr(r, msg);
  }
  // Reached only by codes without a case, since each case returns.
  refused(r, LINE_BAD_CODE, "message code");
}

bool same_ctrl(const ctrl_memo& m, const uint8_t* msg, uint32_t len) {
  // The whole message must match, not just its channel. A record 2000 ms old still counts; at 2001
  // ms the request is applied again.
  return m.valid && m.len == len && memcmp(m.msg, msg, len) == 0 &&
         tsk_usr_get_timer() - m.at_ms <= RETRY_MEMO_MS;
}

// Refusals are kept as well, with a reply length of 0. The caller must have cut len to
// MPM_MSG_SIZE, the size of the copy.
void keep(ctrl_memo& m, const uint8_t* msg, uint32_t len, const reply& r) {
  m.valid = true;
  m.at_ms = tsk_usr_get_timer();
  m.len = len;
  memcpy(m.msg, msg, len);
  memcpy(m.rply, r.data, r.len);
  m.rply_len = r.len;
  m.result = r.result;
}

void reload_db(void) {
  const uint8_t mode = SYS_get_mode();
  // In these modes nothing is reloaded or counted, but mpm_refresh still goes on to its redraws.
  if (mode == SYS_CONFIG || mode == SYS_TEST) return;
  ++g_db_reloads;
  adb_init_hdr_cache();
  intf_libs_init();
  tdb_read_hdrs();
  // The views' tiles are closed before the containers are mounted again, which closes every
  // handle of a volume.
  for (mpm_view* v = mpm_view_get(MPM_ALL_IDS); v; v = mpm_view_next(v->id)) mdb_tile_close(&v->tile_ctx);
  mdb_img_updt_rgn_status();
  mdb_db_init();
  mpm_ramp_build();
  // Disabled views are included here, whereas the loop in mpm_refresh skips them.
  for (mpm_view* v = mpm_view_get(MPM_ALL_IDS); v; v = mpm_view_next(v->id)) {
    v->map_area_id = -1;
    mpm_rdrw_rqst(v);
  }
}

}  // namespace

extern "C" {

uint32_t mpm_rdrw_count(void) { return g_rdrw_count; }
uint32_t mpm_db_reloads(void) { return g_db_reloads; }

// A redraw request for the drawing task (counted).
void mpm_rdrw_rqst(mpm_view* v) {
  mpm_rqst_redraw(0, v);
  ++g_rdrw_count;
}

bool mpm_ctrl_serve(const uint8_t* msg, uint32_t len, uint32_t sender, uint8_t* rply, uint32_t* rply_len,
                    int32_t* result) {
  reply r{rply, 0, 0};
  // Keeps the memo's copy and comparison within their message buffers.
  len = len > MPM_MSG_SIZE ? MPM_MSG_SIZE : len;
  const uint16_t code = len >= 2 ? utl_get_le16(msg) : 0;
  // Senders index the memo tables, so only 0 to 52 have a record; requests from higher numbers are
  // served without one.
  const bool is_ctrl = code == MPM_RQ_CTRL && sender < TASKS;
  if (is_ctrl && same_ctrl(g_memo[sender], msg, len)) {
    // A resend of a request that was applied but whose reply was lost.
    const ctrl_memo& m = g_memo[sender];
    memcpy(rply, m.rply, m.rply_len);
    *rply_len = m.rply_len;
    *result = m.result;
    // Copied before the memo is cleared, while its valid flag is still set. If this repeated reply
    // is lost too, mpm_ctrl_reply_lost can arm it once more.
    g_last_ctrl[sender] = m;
    g_memo[sender].valid = false;
    return true;
  }
  // Any other request, or a resend that came too late, ends the memo; otherwise a later control
  // request with the same bytes could get an old reply without being applied.
  if (sender < TASKS) g_memo[sender].valid = false;
  if (len < 2)
    refused(r, LINE_SHORT, "request shorter than its fields");
  else
    serve(msg, len, r);
  if (is_ctrl) keep(g_last_ctrl[sender], msg, len, r);
  *rply_len = r.len;
  *result = r.result;
  // False for the two requests answered without data. take_messages ignores this and replies
  // according to how the message arrived.
  return code != MPM_RQ_PTR_SYM && code != MPM_RQ_REFRESH;
}

void mpm_ctrl_reply_lost(uint32_t sender) {
  // The range check comes first because sender indexes the table.
  if (sender >= TASKS || !g_last_ctrl[sender].valid) return;
  // Moves the record to where mpm_ctrl_serve looks for resends.
  g_memo[sender] = g_last_ctrl[sender];
  g_last_ctrl[sender].valid = false;
}

void mpm_ctrl_reset(void) {
  g_watch = {};
  // Set after the clearing, which would undo it. It makes the first tick record the region states
  // without reloading the databases.
  g_watch.first_tick = true;
  memset(g_memo, 0, sizeof g_memo);
  memset(g_last_ctrl, 0, sizeof g_last_ctrl);
}

uint8_t mpm_view_close_rqst(uint8_t id) {
  mpm_view_closed_flag = 1;
  // An unknown id closes and redraws nothing, though the closed flag above is already set.
  if (mpm_view_find(id) < 0) return MPM_REFUSED;
  mpm_ctrl_hold_main();
  mpm_view_close(id);
  mpm_ctrl_done();
  mpm_refresh(CAUSE_CLOSED);
  return MPM_DONE;
}

// Returns MPM_DONE when at least one enabled view was asked to redraw. For the region cause the
// reload comes first, so those redraws are requested after the databases are mounted again.
uint8_t mpm_refresh(uint8_t cause) {
  if (cause == CAUSE_REGIONS) reload_db();
  bool any = false;
  for (mpm_view* v = mpm_view_get(MPM_ALL_IDS); v; v = mpm_view_next(v->id)) {
    if (!v->enabled) continue;
    switch (cause) {
      case 0: case 4: case 6: case 3: break;
      case 9: mpm_view_recompute_ranges(v); v->recentre = 1; break;
      case 2: case 7: case 8: case 10: case 11: case 12: v->recentre = 1; break;
      // This continues the loop over the views, not the switch, so the redraw below is skipped.
      // Event 0x400 ends here, as it maps to cause 5.
      default: continue;   // 1, 5 and above 12: nothing
    }
    mpm_rdrw_rqst(v);
    any = true;
  }
  return any ? MPM_DONE : MPM_REFUSED;
}

void mpm_rgn_watch_tick(void) {
  bool any = false;
  for (uint32_t i = 0; i < N_WATCHED; ++i) {
    uint32_t size = 0;
    uint8_t kind[2] = {};
    const uint16_t st = hwm_usr_rgn_status(WATCHED[i], &size, kind);
    const bool changed = g_watch.first_tick || g_watch.all_changed || st != g_watch.last[i];
    // Stored before the unchanged regions are skipped, so each change is seen by one tick only.
    g_watch.last[i] = st;
    if (!changed) continue;
    any = true;
    // Other states leave the last written value standing. The first tick passes here too, so a
    // listed state is published at start-up even though no refresh follows.
    if (WATCHED[i] == RGN_TERRAIN && (st == 0 || st == 1 || st == 6 || st == 12)) {
      const int16_t v = static_cast<int16_t>(st);
      REG_write(TAG_TDB_STATUS, &v, sizeof v);
      mpm_notify_evnt(0);
    }
  }
  if (any && !g_watch.first_tick) {
    // However many regions changed, there is one reload per tick, done between hold and done.
    mpm_ctrl_hold_main();
    mpm_refresh(CAUSE_REGIONS);
    mpm_ctrl_done();
  }
  g_watch.first_tick = false;
  g_watch.all_changed = false;
}

void mpm_ctrl_events(uint32_t bits) {
  static const struct {
    uint32_t bit;
    uint8_t cause;
  } CAUSES[] = {{0x200, 4}, {0x400, 5}, {0x800, 2}, {0x1000, 9}};
  // Causes run in table order, each with its own redraw requests: bits 0x1800 give cause 2, then
  // cause 9.
  for (const auto& c : CAUSES)
    if (bits & c.bit) mpm_refresh(c.cause);
  // Only marks the regions; the next tick then treats all six as changed and reloads once, even if
  // no state differs.
  if (bits & 0x2000) g_watch.all_changed = true;
}

// Takes every queued message and answers each request before the next one is taken.
static void take_messages(void) {
  static uint8_t msg[MPM_MSG_SIZE];
  static uint8_t rply[MPM_CTRL_IO_MAX];
  // At most 64 messages per call, after which the main loop gets back to its other events.
  for (uint32_t i = 0; i < 64; ++i) {
    uint32_t from = 0, len = 0;
    // Bytes beyond a message's length must read as zero and not as the previous message: a name
    // request of 7 bytes passes min_len, yet its region is read from bytes 6 and 7.
    memset(msg, 0, sizeof msg);
    const uint32_t got = tsk_usr_get_msg_len(msg, &from, &len);
    if (got != TSK_OK && got != TSK_RQST_RCVD) return;
    uint32_t rply_len = 0;
    int32_t result = 0;
    mpm_ctrl_serve(msg, len, from, rply, &rply_len, &result);
    // Plain messages are served like requests, but nobody waits for their reply.
    if (got != TSK_RQST_RCVD) continue;
    tsk_reply_type rp{rply, rply_len, result};
    if (tsk_usr_reply_msg(from, &rp) != TSK_OK) mpm_ctrl_reply_lost(from);
  }
}

void mpm_proc_start(void) {
  fil_usr_dyn_linker();   // its result is not needed
  mpm_lib_init();
}

void mpm_ctrl_main_task(void) {
  mpm_ctrl_reset();
  mpm_proc_start();
  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  // The first wait must bring the start event, or the task ends. Other bits that arrive with it
  // are kept and handled in the first pass of the loop.
  if (!(bits & MPM_EVNT_START)) {
    UTL_rpt_err(SRC, LINE_NO_START, UTL_RPT_FATAL, "start event");
    return;
  }
  for (;;) {
    // The tick runs before mpm_ctrl_events, so a 0x2000 bit arriving together with a tick takes
    // effect at the following tick.
    if (bits & MPM_EVNT_TICK) mpm_rgn_watch_tick();
    if (bits & MPM_EVNT_MSG) take_messages();
    mpm_ctrl_events(bits);
    // Cleared so that no bit already handled can carry over into the next pass.
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}

}  // extern "C"
