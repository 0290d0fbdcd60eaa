// The chart service's process (process 25): its three tasks, the state they share, the request
// messages and regions of the chart protocol, the table of chart-source operations behind the
// requests and the handlers that answer each request from it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cht_mf.h"
#include "gfx.h"
#include "utl.h"

enum : uint32_t {
  CHT_PROC = 25,
  CHT_MAIN_TSK = 17,
  CHT_REND_TSK = 19,
  CHT_BKGD_TSK = 18,
  CHT_MSG_SIZE = 52,
  CHT_START_EVNT = 0x10,
  CHT_TICK_EVNT = 0x1,
  CHT_MSG_EVNT = 0x2,
  CHT_REND_DONE_EVNT = 0x2000000,
  CHT_OPEN_DONE_EVNT = 0x4000000,
  CHT_FAIL_EVNT = 0x8000000,
  CHT_DSPL_TSK = 9,        // the display task that shows charts,
  CHT_TEST_DSPL_TSK = 16,  // and in test mode
  CHT_TEST_MODE = 8,
  CHT_OPEN_DELAY_US = 200000,
  CHT_ARENA_SIZE = 0x600000,
  CHT_VEC_POOL_SIZE = 0x200000,
  CHT_POOL_SMPHR = 7,
  CHT_POOL_WAIT_MS = 1000,
  CHT_DRAW_SMPHR = 3,      // the open chart and the bitmap
  CHT_NOTE_SMPHR = 4,      // the render task's notice to itself
  CHT_QRY_WAIT_MS = 500,   // main-task questions about the open chart
  CHT_SRC_FTR = 61,
  CHT_SLASHED_ZERO_FTR = 86,
  CHT_SRC_VECTOR = 1,
  CHT_SRC_RASTER = 2,
  CHT_BM_W = 3072,
  CHT_BM_H = 2304,
  CHT_REGION_FLAGS = 13,   // owner, created without a work file
  CHT_ONE_DAY_S = 86400,
};

// Request codes.
enum : uint16_t {
  CHT_RQ_LIST = 0x8002,
  CHT_RQ_PROC_EXISTS = 0x8003,
  CHT_RQ_NOTAMS = 0x8004,
  CHT_RQ_GEOREF = 0x8005,
  CHT_RQ_OPEN = 0x8006,
  CHT_RQ_BOX104 = 0x8007,
  CHT_RQ_CHRT_FILE = 0x8008,
  CHT_RQ_PROCS = 0x8009,
  CHT_RQ_RENDER = 0x800A,
  CHT_RQ_REND_DONE = 0x800B,
  CHT_RQ_OPEN_DONE = 0x800C,
  CHT_RQ_EXTENT = 0x800D,
  CHT_RQ_DB_STS = 0x800E,
  CHT_RQ_POSN_TO_PT = 0x800F,
  CHT_RQ_PT_TO_POSN = 0x8010,
  CHT_RQ_OPEN_DB = 0x8011,
  CHT_RQ_SHUTDOWN = 0x8012,
  CHT_RQ_CYCLE = 0x8013,
  CHT_RQ_DB_INFO = 0x8014,
};

// Request fields (byte offsets in the 52-byte message).
enum : uint32_t {
  CHT_RQ_OFS_APT = 4,
  CHT_RQ_APT_LEN = 7,
  CHT_RQ_OFS_KIND = 11,
  CHT_RQ_OFS_PROC = 12,
  CHT_RQ_PROC_LEN = 11,
  CHT_RQ_OFS_PROC_NAME = 23,  // chart file name of 0x8003 and 0x8009
  CHT_RQ_OFS_HANDLE = 4,
  CHT_RQ_OFS_SECTION = 8,
  CHT_RQ_OFS_ZOOM = 12,
  CHT_RQ_OFS_VIEW = 20,
  CHT_RQ_OFS_MODE = 24,
  CHT_RQ_OFS_LAT = 24,
  CHT_RQ_OFS_LON = 32,
  CHT_RQ_OFS_X = 40,
  CHT_RQ_OFS_Y = 42,
  CHT_RQ_OFS_OPEN_NAME = 4,
  CHT_RQ_OFS_OPEN_DATE = 30,
  CHT_RQ_OFS_OPEN_STS = 34,
  CHT_RQ_OFS_REASON = 4,
  CHT_NAME_SIZE = 26,
};

// The interface region "/shr_mem/cht_intf.shr".
enum : uint32_t {
  CHT_RGN_SIZE = 0xA7B0,
  CHT_BM_RGN_SIZE = 0x6C0000,
  CHT_LIST_ENTS = 64,
  CHT_LIST_ENT_SIZE = 142,
  CHT_NOTAM_ENTS = 32,
  CHT_NOTAM_ENT_SIZE = 1034,
  CHT_PROC_ENTS = 64,
  CHT_PROC_ENT_SIZE = 11,
  CHT_DB_INFO_LEN = 152,
  CHT_R_LIST = 0,
  CHT_R_SECTION = 9088,
  CHT_R_OPEN_NAME = 9089,
  CHT_R_MODE = 9115,
  CHT_R_NOTAMS = 9116,
  CHT_R_HANDLE = 42204,
  CHT_R_ZOOM = 42208,
  CHT_R_PROCS = 42216,
  CHT_R_REND_RESULT = 42920,
  CHT_R_OPEN_DATE = 42922,
  CHT_R_OPEN_STS = 42926,
};
static_assert(CHT_R_SECTION == CHT_LIST_ENTS * CHT_LIST_ENT_SIZE);
static_assert(CHT_R_NOTAMS + CHT_NOTAM_ENTS * CHT_NOTAM_ENT_SIZE == CHT_R_HANDLE);
static_assert(CHT_R_PROCS + CHT_PROC_ENTS * CHT_PROC_ENT_SIZE == CHT_R_REND_RESULT);
static_assert(CHT_R_OPEN_STS + 2 == CHT_RGN_SIZE);
static_assert(CHT_BM_RGN_SIZE == CHT_BM_W * CHT_BM_H);

// The database information record (the reply of 0x8014).
enum : uint32_t {
  CHT_DBI_SRC = 0,
  CHT_DBI_CYCLE = 138,
  CHT_DBI_START = 140,
  CHT_DBI_END = 144,
  CHT_DBI_GRACE = 148,
};

enum : uint8_t { CHT_STS_NO_SRC = 10, CHT_STS_USABLE_BELOW = 5 };
enum : int16_t { CHT_CYCLE_UNKNOWN = 0x7FFF };
enum : int32_t { CHT_DATE_UNKNOWN = -1 };
enum : int32_t { CHT_DBI_FAIL = 3 };

struct cht_rect {
  int32_t left, top, right, bottom;
};
struct cht_view {
  int16_t w, h;
};

// The operations of a chart source, in the order of their numbers; any may be empty.
struct cht_ops {
  void (*bkgd)(void);                                                                          // 0
  uint8_t (*draw)(int32_t chart, cht_mf_dc* dc, float scale, const cht_rect* r, uint8_t mode);  // 1
  uint8_t (*is_georef)(int32_t chart);                                                         // 2
  int32_t (*chrt_list)(const char* apt, uint8_t kind, uint8_t* tbl);                           // 3: 64 x 142 bytes
  int32_t (*db_info)(uint8_t* info);                                                           // 4: 152 bytes
  void (*cycle)(int16_t* cycle, int32_t* end);                                                 // 5
  int32_t (*chrt_file)(const char* apt, uint8_t kind, const char* proc, char* out26);          // 6
  uint8_t (*db_sts)(void);                                                                     // 7
  int32_t (*notams)(const char* apt, uint8_t* area);                                           // 8: 32 x 1034 bytes
  void (*extent)(int32_t chart, uint8_t section, double zoom, cht_view view, float* scale, cht_rect* r);  // 9
  int32_t (*procs)(const char* apt, uint8_t kind, uint8_t* out704, const char* name);          // 10
  uint8_t (*proc_exists)(const char* apt, uint8_t kind, const char* name);                     // 11
  uint8_t (*has_box104)(int32_t chart);                                                        // 12
  uint8_t (*open_db)(void);                                                                    // 13
  uint8_t (*is_image)(int32_t chart);                                                          // 14
  uint8_t (*posn_to_pt)(int32_t chart, uint8_t section, double zoom, cht_view view, double lat, double lon,
                        int16_t* x, int16_t* y);                                               // 15
  int32_t (*open_chart)(const char* name, const uint8_t* date4, uint8_t sts);                  // 16
  void (*close)(void);                                                                         // 17
  uint8_t (*db_files_ok)(date_type chart_date);                                                // 18
  uint8_t (*pt_to_posn)(int32_t chart, uint8_t section, double zoom, cht_view view, double* lat, double* lon,
                        int16_t x, int16_t y);                                                 // 19
};

// A reply: its bytes, their number and the result word.
struct cht_answer {
  uint8_t data[CHT_DB_INFO_LEN];
  uint32_t size;
  int32_t result;
};

// What the three tasks share.
struct cht_state {
  int32_t pool = -1;
  int32_t pool2 = -1;
  uint8_t* intf = nullptr;  // the interface region
  uint8_t* bm = nullptr;    // the chart bitmap region
  GFX_bm bm_desc{};
  cht_mf_dc dc{};
  date_type date{};         // the chart date
  int32_t date_diff = 0;
  uint8_t db_open = 0;
  const cht_ops* ops = nullptr;
  uint8_t pend_msg[CHT_MSG_SIZE]{};
  bool pending = false;
  uint32_t pend_us = 0;
  uint8_t last_mode = 3;
};

extern "C" {
cht_state& cht_st(void);
// Forgets everything (a process start).
void cht_st_reset(void);

// Tasks and start-up.
void chartsvc_task(void);
void cht_rend_main(void);
void cht_bkgd_main(void);
int32_t cht_init(void);
void cht_start(void);
bool cht_bm_init(cht_view size);
uint8_t cht_get_src_type(void);
int32_t cht_def_select(void);
void cht_shutdown(uint8_t reason);
// The chart drawing layer's failure: the display task is told (0x8000000), then the process ends
// with reason 1.
void cht_os_fatal_stop(void);
// The 1000 ms date check of the main task.
void cht_date_check(void);
// Sends the pending chart open to the render task when it has waited long enough.
void cht_open_release(void);
// The task that shows charts (16 in test mode, else 9).
uint32_t cht_dspl_task(void);

// The sources (the vector and the raster chart database).
const cht_ops* cht_vec_get_ops(void);
void cht_vec_reset(void);
const cht_ops* cht_rst_get_ops(void);
int32_t cht_rst_init(void);

// Request handling in the main task: the reply to a request (a full 52-byte message); false for a
// code without a reply.
bool cht_rqst_answer(const uint8_t* msg, cht_answer* out);

// Handlers. Texts in: the airport identifier as the request carries it (7 bytes).
int32_t cht_get_chrt_list(const uint8_t* apt7, uint8_t kind);
uint8_t cht_proc_exists(const uint8_t* apt7, uint8_t kind, const char* name);
int32_t cht_get_notams(const uint8_t* apt7);
uint8_t cht_is_georef(int32_t chart);
uint8_t cht_has_box104(int32_t chart);
void cht_get_chrt_file(const uint8_t* apt7, uint8_t kind, const char* proc, char* out26);
int32_t cht_get_procs(const uint8_t* apt7, uint8_t kind, const char* name);
void cht_chrt_extent(int32_t chart, uint8_t section, double zoom, cht_view view, float* scale, cht_rect* r);
// The extent as the main task answers 0x800D: the open chart held; false when it is busy.
bool cht_chrt_extent_qry(int32_t chart, uint8_t section, double zoom, cht_view view, float* scale, cht_rect* r);
uint8_t cht_get_db_sts(void);
uint8_t cht_posn_to_pt(int32_t chart, uint8_t section, double zoom, cht_view view, double lat, double lon, int16_t* x,
                       int16_t* y);
uint8_t cht_pt_to_posn(int32_t chart, uint8_t section, double zoom, cht_view view, double* lat, double* lon,
                       int16_t x, int16_t y);
uint8_t cht_db_do_open(void);
void cht_get_cycle(int16_t* cycle, int32_t* end);
int32_t cht_get_db_info(uint8_t* out152);
int32_t cht_open_chart(const char* name, const uint8_t* date4, uint8_t sts);
uint8_t cht_is_image(int32_t chart);
uint8_t cht_db_files_ok(void);
bool cht_db_sts_ok(void);

// The render step of the render task (semaphore 3 held by the caller).
uint8_t cht_rend_chart(int32_t chart, uint8_t section, double zoom, cht_view view, uint8_t mode);
void cht_pal_invert_grey(uint16_t* map256);
uint32_t cht_isqrt(uint32_t value);
// The identifier as the sources look it up: cut to 7 characters, one blank added when shorter
// than 4; false for the empty identifier "____".
bool cht_apt_ident(const uint8_t* apt7, char* out8);
}
