// The map-database task (process 28 "KVR MDB APP", task 49 "MDB main"): handles through which
// other tasks open a map database, set filters, a box and a resolution, and walk its areas and
// lines; every result is left in the handle's slot of "/shr_mem/mdb_intf.shr".
#pragma once
#include <cstdint>

#include "tsk_types.h"
#include "tsk_usr.h"

enum : uint32_t {
  MDB_PROC = 28,
  MDB_TASK = 49,
  MDB_MSG_SIZE = 136,
  MDB_Q_DEPTH = 8,
  MDB_HNDLS = 10,
  MDB_NO_HNDL = 255,
  MDB_SLOT_SIZE = 4112,
  MDB_RGN_SIZE = MDB_HNDLS * MDB_SLOT_SIZE,
  MDB_RGN_FLAGS = 5,
  MDB_SLOT_DATA = 13,
  MDB_SLOT_DATA_MAX = 4095,
  MDB_PAYLOAD_MAX = 128,
  MDB_CTX_SIZE = 1028,
  MDB_FLTR_TYPES = 20,
};
static_assert(MDB_RGN_SIZE == 41120);

// Request fields.
enum : uint32_t { MDB_RQ_HNDL = 0, MDB_RQ_SUB = 1, MDB_RQ_PAYLOAD = 2, MDB_RQ_LEN = 132 };

// Sub-commands.
enum : uint8_t {
  MDB_SUB_OPEN = 0,
  MDB_SUB_AREA_FLTR = 1,
  MDB_SUB_LINE_FLTR = 2,
  MDB_SUB_BBOX = 3,
  MDB_SUB_RSLTN = 4,
  MDB_SUB_1ST_AREA = 5,
  MDB_SUB_NXT_AREA = 6,
  MDB_SUB_CLOSE = 7,
  MDB_SUB_LBL = 8,
  MDB_SUB_1ST_LINE = 9,
  MDB_SUB_NXT_LINE = 10,
  MDB_SUB_OPEN_HNDL = 11,
  MDB_SUB_CLOSE_HNDL = 12,
};

// Results beside the map-database routines' own.
enum : int32_t {
  MDB_R_HNDL_CHANGED = 4,
  MDB_R_NOT_OWNER = 5,
  MDB_R_BAD_HNDL = 6,
  MDB_R_NO_HNDL = 7,
  MDB_R_BAD_LEN = 8,
  MDB_R_TOO_BIG = 9,
};

// A feature filter as a query sees it.
struct mdb_fltr_ref {
  const uint16_t* types;
  uint16_t cnt;
  uint8_t set;
  const uint8_t* subtypes;   // 4-byte entries, or none
};

// One handle.
struct mdb_hndl {
  int32_t owner;   // -1 free
  uint8_t state;   // 3 free, 0 open
  uint8_t ctx[MDB_CTX_SIZE];
  uint8_t open_prm[104];
  alignas(4) uint8_t fltr[MDB_PAYLOAD_MAX];
  mdb_fltr_ref area_fltr, line_fltr;
  int32_t box[4], lim[4];
};

// The map-database routines a handle's queries call. The iterations fill rec (cap bytes) with one
// area or line record and give its number of points; results are the routines' own, 0 on success.
struct mdb_ses_ops {
  int32_t (*open_db)(mdb_hndl* h, const char* name, const char* sort, uint16_t v);
  void (*close_db)(mdb_hndl* h);
  uint8_t (*set_rsltn)(mdb_hndl* h, uint8_t rsltn);
  int32_t (*get_area)(mdb_hndl* h, bool first, uint16_t limit, uint8_t* rec, uint32_t cap, uint32_t* n_pts);
  int32_t (*get_line)(mdb_hndl* h, bool first, uint16_t limit, uint8_t* rec, uint32_t cap, uint32_t* n_pts);
  int32_t (*get_lbl)(mdb_hndl* h, const uint8_t* ftr, uint8_t opt, uint16_t len, uint32_t v, char* text, uint32_t cap);
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_mdb_hdr;
void mdb_main_task(void);
// The start (region, handles) and one request from the sender.
bool mdb_task_start(void);
void mdb_handle_rqst(const uint8_t* msg, uint32_t sender);
const mdb_hndl* mdb_hndl_get(uint32_t i);
// The routines the handles use (those over the map tile reader when null).
void mdb_ses_set_ops(const mdb_ses_ops* ops);
const mdb_ses_ops* mdb_ses_get_ops(void);
// The routines over the task's map tile reader, one tile context per handle; every context
// closed.
const mdb_ses_ops* mdb_ses_tile_ops(void);
void mdb_ses_tile_reset(void);
// Halves away from zero, then toward zero.
int32_t mdb_round(float x);
}
