// The map-database task's start and its requests: the map-database library with its database
// list, the handle table, the region of result slots made as owner, and one answer per request
// (a bad handle, another task's handle, a payload of the wrong length or an unknown sub-command
// answer their error at once and change no handle).
#include <cstring>

#include "fil_usr_stubs.h"
#include "mapdb.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mem_pvg.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mdb_main";
enum : uint32_t {
  LINE_NO_RGN = 722,
  EVNT_MSG = 0x2,
  QUEUE_ROUNDS = 64,
  STATE_FREE = 3,
  STATE_OPEN = 0,
  REC_HEAD = 40,
  REC_CAP = 32 + 8 * 2048,
  AREA_BASE = 32,
  LINE_BASE = 36,
  OPEN_LEN = 104,
  FLTR_LEN = 128,
  BBOX_LEN = 16,
  RSLTN_LEN = 1,
  WALK_LEN = 2,
  LBL_LEN = 72,
};

// Slot fields.
enum : uint32_t { SL_OWNER = 0, SL_SUB = 4, SL_LEN = 8, SL_VALID = 12 };

void* g_rgn = nullptr;
const mem_usr_share_desc g_desc = {"/shr_mem/mdb_intf.shr", MDB_RGN_FLAGS, MDB_RGN_SIZE, 0, &g_rgn};
mdb_hndl g_hndl[MDB_HNDLS];
uint8_t g_rec[REC_CAP];

bool mapped(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return v != 0 && v < static_cast<uintptr_t>(-60);
}

uint8_t* slot(uint32_t h) { return mapped(g_rgn) ? static_cast<uint8_t*>(g_rgn) + MDB_SLOT_SIZE * h : nullptr; }

void slot_hdr(uint32_t h, int32_t owner, uint8_t sub, uint32_t len, uint8_t valid) {
  uint8_t* s = slot(h);
  if (!s) return;
  utl_put_le32(s + SL_OWNER, static_cast<uint32_t>(owner));
  s[SL_SUB] = sub;
  utl_put_le32(s + SL_LEN, len);
  s[SL_VALID] = valid;
}

void slot_set_len(uint32_t h, uint32_t len, uint8_t valid) {
  uint8_t* s = slot(h);
  if (!s) return;
  utl_put_le32(s + SL_LEN, len);
  s[SL_VALID] = valid;
}

void free_hndl(mdb_hndl* h) {
  // A map left open on the handle is closed with it: the next owner starts without it.
  if (h->state == STATE_OPEN) mdb_ses_get_ops()->close_db(h);
  memset(h, 0, sizeof *h);
  h->owner = -1;
  h->state = STATE_FREE;
}

void reply(uint32_t to, int32_t result, const void* data, uint32_t size) {
  tsk_reply_type r{const_cast<void*>(data), size, result};
  tsk_usr_reply_msg(to, &r);
}

void set_fltr(mdb_hndl* h, mdb_fltr_ref* f, const uint8_t* p) {
  memcpy(h->fltr, p, FLTR_LEN);
  f->types = reinterpret_cast<const uint16_t*>(h->fltr);
  f->cnt = utl_get_le16(h->fltr + 40);
  f->set = 1;
  f->subtypes = h->fltr[124] ? nullptr : h->fltr + 44;
}

// One walk step of areas or lines into the slot.
int32_t walk(uint32_t i, uint8_t sub, const uint8_t* p) {
  mdb_hndl* h = &g_hndl[i];
  const mdb_ses_ops* ops = mdb_ses_get_ops();
  const bool area = sub == MDB_SUB_1ST_AREA || sub == MDB_SUB_NXT_AREA;
  const bool first = sub == MDB_SUB_1ST_AREA || sub == MDB_SUB_1ST_LINE;
  memset(g_rec, 0, REC_HEAD);
  uint32_t n = 0;
  const uint16_t limit = utl_get_le16(p);
  const int32_t r = area ? ops->get_area(h, first, limit, g_rec, sizeof g_rec, &n)
                         : ops->get_line(h, first, limit, g_rec, sizeof g_rec, &n);
  const uint32_t base = area ? AREA_BASE : LINE_BASE;
  const uint64_t len = n == 0 ? base + 8 : base + 8ull * n;
  if (len > MDB_SLOT_DATA_MAX || len > sizeof g_rec) {
    slot_set_len(i, 0, 0);
    return MDB_R_TOO_BIG;
  }
  uint8_t* s = slot(i);
  if (!s) return MDB_R_BAD_HNDL;
  memcpy(s + MDB_SLOT_DATA, g_rec, static_cast<size_t>(len));
  slot_set_len(i, static_cast<uint32_t>(len), 1);
  return r;
}

// The sub-command's work on handle i with a payload of its own length; the result.
int32_t run_sub(uint32_t i, uint8_t sub, const uint8_t* p, uint32_t len) {
  mdb_hndl* h = &g_hndl[i];
  const mdb_ses_ops* ops = mdb_ses_get_ops();
  static const uint8_t WANT[13] = {OPEN_LEN, FLTR_LEN, FLTR_LEN, BBOX_LEN, RSLTN_LEN, WALK_LEN, WALK_LEN, 0,
                                   LBL_LEN,  WALK_LEN, WALK_LEN, 0,        0};
  const bool any_len = sub == MDB_SUB_CLOSE || sub == MDB_SUB_CLOSE_HNDL;
  if (!any_len && len != WANT[sub]) {
    slot_set_len(i, 0, 0);
    return MDB_R_BAD_LEN;
  }
  switch (sub) {
    case MDB_SUB_OPEN: {
      memcpy(h->open_prm, p, OPEN_LEN);
      char name[51] = {}, sort[51] = {};
      memcpy(name, p, 50);
      memcpy(sort, p + 51, 50);
      return ops->open_db(h, p[50] == 0 ? name : nullptr, p[101] == 1 ? nullptr : sort, utl_get_le16(p + 102));
    }
    case MDB_SUB_AREA_FLTR: set_fltr(h, &h->area_fltr, p); return 0;
    case MDB_SUB_LINE_FLTR: set_fltr(h, &h->line_fltr, p); return 0;
    case MDB_SUB_BBOX:
      for (uint32_t k = 0; k < 4; ++k) h->box[k] = static_cast<int32_t>(utl_get_le32(p + 4 * k));
      h->lim[0] = h->lim[2] = static_cast<int32_t>(0xBFFFFFFFu);
      h->lim[1] = h->lim[3] = 0x7FFFFFFF;
      return 0;
    case MDB_SUB_RSLTN: {
      const uint8_t v = ops->set_rsltn(h, p[0]);
      slot(i)[MDB_SLOT_DATA] = v;
      slot_set_len(i, 1, 1);
      return 0;
    }
    case MDB_SUB_CLOSE: ops->close_db(h); return 0;
    case MDB_SUB_LBL: {
      char* text = reinterpret_cast<char*>(slot(i) + MDB_SLOT_DATA);
      const uint16_t cap = utl_get_le16(p + 66);
      const uint32_t room = cap < uint32_t{MDB_SLOT_DATA_MAX} ? cap : uint32_t{MDB_SLOT_DATA_MAX};
      const int32_t r = ops->get_lbl(h, p, p[64], static_cast<uint16_t>(room), utl_get_le32(p + 68), text, room);
      slot_set_len(i, static_cast<uint32_t>(room ? strnlen(text, room) : 0), 1);
      return r;
    }
    case MDB_SUB_CLOSE_HNDL: free_hndl(h); return MDB_R_HNDL_CHANGED;
    default: return walk(i, sub, p);
  }
}

void open_hndl(uint32_t sender) {
  for (uint32_t i = 0; i < MDB_HNDLS; ++i) {
    if (g_hndl[i].state != STATE_FREE) continue;
    free_hndl(&g_hndl[i]);
    g_hndl[i].owner = static_cast<int32_t>(sender);
    g_hndl[i].state = STATE_OPEN;
    const uint8_t b = static_cast<uint8_t>(i);
    reply(sender, MDB_R_HNDL_CHANGED, &b, 1);
    return;
  }
  const uint8_t none = MDB_NO_HNDL;
  reply(sender, MDB_R_NO_HNDL, &none, 1);
}

void drain_queue() {
  uint8_t m[MDB_MSG_SIZE];
  for (uint32_t i = 0; i < QUEUE_ROUNDS; ++i) {
    memset(m, 0, sizeof m);
    uint32_t sender = 0;
    // A request (its sender waits for the reply) is taken like a message.
    const uint32_t got = tsk_usr_get_msg(m, &sender);
    if (got != TSK_OK && got != TSK_RQST_RCVD) return;
    mdb_handle_rqst(m, sender);
  }
}

}  // namespace

extern "C" const mdb_hndl* mdb_hndl_get(uint32_t i) { return i < MDB_HNDLS ? &g_hndl[i] : nullptr; }

extern "C" bool mdb_task_start(void) {
  mdb_img_updt_rgn_status();
  // The map-database library afresh: its tile contexts closed, its database list built.
  mdb_ses_tile_reset();
  mdb_db_init();
  g_rgn = nullptr;
  void* p = mem_usr_share_owner_map(&g_desc);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, LINE_NO_RGN, UTL_RPT_FATAL, "map-database region not created");
    return false;
  }
  g_rgn = p;
  mem_usr_share_is_valid(&g_desc);
  for (mdb_hndl& h : g_hndl) free_hndl(&h);
  return true;
}

extern "C" void mdb_handle_rqst(const uint8_t* m, uint32_t sender) {
  const uint8_t hndl = m[MDB_RQ_HNDL], sub = m[MDB_RQ_SUB];
  const uint32_t len = utl_get_le32(m + MDB_RQ_LEN);
  if (sub == MDB_SUB_OPEN_HNDL) {
    open_hndl(sender);
    return;
  }
  // Handles 10..254 lie outside the table and are answered as 255 is.
  if (hndl >= MDB_HNDLS || !slot(hndl)) {
    reply(sender, MDB_R_BAD_HNDL, nullptr, 0);
    return;
  }
  if (g_hndl[hndl].owner != static_cast<int32_t>(sender)) {
    reply(sender, MDB_R_NOT_OWNER, nullptr, 0);
    return;
  }
  if (len > MDB_PAYLOAD_MAX) {
    reply(sender, MDB_R_BAD_LEN, nullptr, 0);
    return;
  }
  if (sub > MDB_SUB_CLOSE_HNDL) {
    // An unknown sub-command is answered at once: its slot no longer belongs to anyone.
    slot_hdr(hndl, -1, sub, 0, 0);
    reply(sender, MDB_R_BAD_LEN, nullptr, 0);
    return;
  }
  slot_hdr(hndl, static_cast<int32_t>(sender), sub, 0, 1);
  reply(sender, run_sub(hndl, sub, m + MDB_RQ_PAYLOAD, len), nullptr, 0);
}

extern "C" void mdb_main_task(void) {
  fil_usr_dyn_linker();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  mdb_task_start();
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & EVNT_MSG) drain_queue();
  }
}
