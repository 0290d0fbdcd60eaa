// Map-database queries to the map task: the query types 24, 38 and 39, the database names, the
// information record and the pair of values the map task keeps.
#include "mdb_intf.h"

#include <cstring>

#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mdb_intf_map";

enum : uint32_t {
  LINE_BAD_TYPE = 231,
  LINE_RQST = 254,
  LINE_INFO_NULL = 390,
  LINE_PAIR_A_NULL = 621,
  LINE_PAIR_B_NULL = 622,
  RQST_MSG_SIZE = 116,
  RQST_PAIR = 92,
  RQST_CTX = 100,
  RQST_BUF = 8,
  FTR_MSG_SIZE = 32,
  FTR_REF = 4,
  FTR_CODE = 20,
  FTR_SIZE = 24,
  FTR_OPTS = 28,
  FTR_RESULT = 4,
  FTR_ANSWER_MAX = 136,
  TYPE_GLYPH = 11,
  NAME_REPLY_SIZE = 56,
  NAME_OFST = 4,
  MS_RQST = 100,
  MS_NAME = 200,
  MS_INFO = 300,
};

enum : uint16_t { OP_FTR = 0x800B, OP_INFO = 0x800C, OP_NAME = 0x800E, OP_MAP_24 = 0x8010, OP_PAIR = 0x8011, OP_MAP_BUF = 0x8012 };

// A request with a reply: true when sent, answered with status 0 and of the expected length.
bool ask(const void* msg, uint32_t size, void* reply, uint32_t want, int32_t ms, int32_t* status = nullptr) {
  tsk_reply_type rp = {reply, want, -1};
  tsk_rqst_type rq = {msg, size, &rp, ms, TSK_MODE_RQST};
  uint32_t r = tsk_usr_send_msg_ex(MDB_MAP_TSK, &rq);
  if (status) *status = r != 0 ? static_cast<int32_t>(r) : rp.result;
  return r == 0 && rp.result == 0 && rp.size == want;
}

void put_pair_ctx(uint8_t* m, const uint32_t* pair, const mdb_map_ctx* ctx) {
  if (pair) {
    utl_put_le32(m + RQST_PAIR, pair[0]);
    utl_put_le32(m + RQST_PAIR + 4, pair[1]);
  }
  if (ctx)
    for (int i = 0; i < 4; ++i) utl_put_le32(m + RQST_CTX + 4 * i, ctx->v[i]);
}

const uint32_t PAIR_NONE = 0xFFFF0000u;   // {0, 0, -1 (i16)}

// A feature attribute request (0x800B): the answer comes back behind the request's result, which
// must be 0.
bool ask_ftr(const mdb_map_ctx* ctx, const mdb_map_query* q) {
  const uint32_t size = q->pair[0] & 0xFFFF;
  if (size > FTR_ANSWER_MAX) return false;
  uint8_t m[FTR_MSG_SIZE] = {};
  utl_put_le16(m, OP_FTR);
  if (ctx)
    for (int i = 0; i < 4; ++i) utl_put_le32(m + FTR_REF + 4 * i, ctx->v[i]);
  utl_put_le32(m + FTR_CODE, q->type);
  utl_put_le32(m + FTR_SIZE, size);
  utl_put_le32(m + FTR_OPTS, q->pair[1]);
  uint8_t rp[FTR_RESULT + FTR_ANSWER_MAX] = {};
  if (!ask(m, sizeof m, rp, FTR_RESULT + size, MS_RQST) || utl_get_le32(rp) != 0) return false;
  memcpy(q->reply, rp + FTR_RESULT, size);
  return true;
}

}  // namespace

extern "C" uint32_t mdb_intf_map_rqst(const mdb_map_ctx* context, const mdb_map_query* query) {
  if (!query || !query->reply || !query->pair ||
      (query->type != TYPE_GLYPH && query->type != 24 && query->type != 38 && query->type != 39)) {
    UTL_rpt_err(SRC, LINE_BAD_TYPE, 0, nullptr);
    return 1;
  }
  uint8_t m[RQST_MSG_SIZE] = {};
  put_pair_ctx(m, query->pair, context);
  bool ok;
  if (query->type == TYPE_GLYPH) {
    ok = ask_ftr(context, query);
  } else if (query->type == 24) {
    utl_put_le16(m, OP_MAP_24);
    ok = ask(m, sizeof m, query->reply, query->pair[0] & 0xFFFF, MS_RQST);
  } else {
    utl_put_le16(m, OP_MAP_BUF);
    utl_put_le32(m + 4, query->type);
    memcpy(m + RQST_BUF, query->reply, MDB_RQST_BUF_SIZE);
    ok = ask(m, sizeof m, query->reply, MDB_RQST_BUF_SIZE, MS_RQST);
  }
  if (!ok) {
    UTL_rpt_err(SRC, LINE_RQST, 0, nullptr);
    return 1;
  }
  return 0;
}

extern "C" int32_t mdb_intf_map_get_db_name(uint16_t db, char* out, uint16_t n, int16_t* value) {
  uint8_t m[8] = {};
  utl_put_le16(m, OP_NAME);
  utl_put_le16(m + 4, n);
  utl_put_le16(m + 6, db);
  uint8_t rp[NAME_REPLY_SIZE] = {};
  if (!ask(m, sizeof m, rp, sizeof rp, MS_NAME)) {
    if (out && n) UTL_strncpy(out, "None", n);
    if (value) *value = -1;
    return -1;
  }
  if (out && n) {
    rp[sizeof rp - 1] = 0;   // the name is bounded by the reply
    UTL_strncpy(out, reinterpret_cast<const char*>(rp + NAME_OFST), n);
  }
  if (value) *value = static_cast<int16_t>(utl_get_le16(rp + 2));
  return rp[0];
}

extern "C" uint32_t mdb_intf_map_get_info(uint8_t* out, uint32_t value) {
  if (!out) {
    UTL_rpt_err(SRC, LINE_INFO_NULL, UTL_RPT_FATAL, nullptr);
    return 1;
  }
  uint8_t m[8] = {};
  utl_put_le16(m, OP_INFO);
  utl_put_le32(m + 4, value);
  int32_t status = 0;
  if (!ask(m, sizeof m, out, MDB_INFO_SIZE, MS_INFO, &status)) {
    out[0] = 0;
    if (status == 0) status = 1;   // a reply of the wrong length
  }
  out[MDB_INFO_SIZE - 1] = 0;
  return static_cast<uint32_t>(status);
}

extern "C" void mdb_intf_map_get_pair(uint32_t* a, uint32_t* b) {
  if (!a) {
    UTL_rpt_err(SRC, LINE_PAIR_A_NULL, UTL_RPT_FATAL, nullptr);
    return;
  }
  if (!b) {
    UTL_rpt_err(SRC, LINE_PAIR_B_NULL, UTL_RPT_FATAL, nullptr);
    return;
  }
  uint8_t m[2] = {};
  utl_put_le16(m, OP_PAIR);
  uint8_t rp[8];
  if (!ask(m, sizeof m, rp, sizeof rp, MS_RQST)) {
    *a = *b = PAIR_NONE;
    return;
  }
  *a = utl_get_le32(rp);
  *b = utl_get_le32(rp + 4);
}
