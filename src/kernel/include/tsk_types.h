// Records of the task kernel that cross library boundaries: the process header that every task
// library exports, its task descriptors, message filters and sender quotas, and the request and
// reply blocks of the message services.
#pragma once
#include <cstdint>

constexpr uint32_t TSK_HDR_MAGIC = 0x55AA0000u;
constexpr int32_t TSK_TSK_CNT = 53;          // task ids 0..52
constexpr int32_t TSK_PROC_CNT = 30;         // process indexes 0..29
constexpr uint32_t TSK_PROC_CALLER = 30;     // process index that names the caller's own process
constexpr int32_t TSK_SMPHR_CNT = 98;        // named semaphores 0..97
constexpr int32_t TSK_STK_ALLOCATE = -15;    // descriptor stack address: let the kernel place the stack
constexpr int32_t TSK_NAME_MAX = 128;        // kernel copy of a task name
constexpr int32_t TSK_RQST_MAX = 200;        // bytes of a synchronous request and its reply
constexpr int32_t TSK_SCHD_EVNT_CNT = 8;     // scheduled-event records per task
constexpr uint32_t TSK_SHARE_UNLIMITED = 10000;

// Event bits owned by the kernel.
enum : uint32_t {
  TSK_EVNT_PERIODIC = 0x1,
  TSK_EVNT_MSG = 0x2,
  TSK_EVNT_SCHED = 0x4,
  TSK_EVNT_WAKE = 0x8,
  TSK_EVNT_START = 0x10,
  TSK_EVNT_PROC_DONE = 0x400,   // to task 37: a process has no live task left
  TSK_EVNT_DSPL_RESTART = 0x800,   // to task 37: the unit model changed, restart the displays
};

// Service mask bits of a descriptor (a missing bit makes the service answer 18).
enum : uint32_t {
  TSK_SVC_SEND_EVNT = 0x1,
  TSK_SVC_WAIT_EVNT = 0x2,
  TSK_SVC_RELEASE_SMPHR = 0x8,
  TSK_SVC_RESERVE_SMPHR = 0x20,
  TSK_SVC_SCHEDULE = 0x40,
  TSK_SVC_SUSPEND = 0x80,
  TSK_SVC_GET_MSG = 0x100,
  TSK_SVC_SEND_MSG = 0x200,
  TSK_SVC_ALL = 0x3FF,
};

// Results of the task services.
constexpr uint32_t TSK_OK = 0;
constexpr uint32_t TSK_NO_MSG = 1;
constexpr uint32_t TSK_SIGNALLED = 2;
constexpr uint32_t TSK_DORMANT = 3;
constexpr uint32_t TSK_RQST_RCVD = 5;
constexpr uint32_t TSK_REPLY_TOO_BIG = 6;
constexpr uint32_t TSK_NOT_ALLOWED = 7;
constexpr uint32_t TSK_NOT_HOLDER = 9;
constexpr uint32_t TSK_BUSY = 10;
constexpr uint32_t TSK_RESTART_SELF = 11;
constexpr uint32_t TSK_NO_SCHD_EVNT = 12;
constexpr uint32_t TSK_NULL_PTR = 14;
constexpr uint32_t TSK_ENDED = 15;
constexpr uint32_t TSK_TIMEOUT = 16;
constexpr uint32_t TSK_NOT_WAITING = 17;
constexpr uint32_t TSK_NOT_PERMITTED = 18;
constexpr uint32_t TSK_INVALID = 20;
constexpr uint32_t TSK_NOT_CREATED = 21;

// Descriptor flags.
enum : uint32_t { TSK_DESC_KRNL = 0x1 };

// One range of a message (or semaphore) filter.
struct tsk_fltr_rng_type {
  uint32_t lo;              // lowest message code
  uint32_t hi;              // highest message code
  uint16_t id_cnt;          // task ids listed
  uint16_t pad;
  uint32_t cls_mask;        // sender classes accepted without the list
  const int32_t* ids;
};

struct tsk_msg_fltr_type {
  uint16_t rng_cnt;
  uint16_t pad;
  uint32_t dflt_mask;       // classes accepted when no range encloses the code
  const tsk_fltr_rng_type* rng;
};

// A sender that may queue messages to a task, and how many at once.
struct tsk_quota_type {
  int32_t tsk_id;
  uint8_t allowance;
  uint8_t pad[3];
};
static_assert(sizeof(tsk_quota_type) == 8);

typedef void (*tsk_entry_type)(void);

// Everything the kernel needs to run one task. Field order is the unit's; pointers are native.
struct tsk_desc_type {
  tsk_entry_type entry;
  int32_t stk_addr;         // TSK_STK_ALLOCATE, or 0x60000000..0x61A80000
  uint32_t stk_size;
  uint32_t data_addr;       // private data region in simulated memory
  uint32_t data_size;
  uint8_t* queue;           // filled by the kernel
  uint32_t msg_size;        // bytes per message; 0 = no queue
  uint32_t q_depth;         // slots, a power of two; 0 = no queue
  uint8_t* allowance;       // filled by the kernel: 53 bytes
  uint8_t* queued;          // filled by the kernel: 53 bytes
  const tsk_msg_fltr_type* fltr;
  const tsk_quota_type* quotas;
  uint8_t quota_cnt;
  uint8_t prio;             // 0 highest
  uint8_t ovr_prio;         // priority while the CPU budget is spent
  uint8_t rsvd;
  uint32_t rsvd_word;
  uint32_t flags;           // TSK_DESC_KRNL
  uint32_t cpu_share;       // 1/10000 of the window; 10000 = unlimited
  int32_t longest_run;      // ms between two waits, -1 = no check
  uint32_t phase;           // ms
  uint32_t period;          // ms of the periodic event; 0 = none
  uint32_t window;          // ms of the budget window
  uint32_t cls;             // privilege class bit: 2, 4 or 8
  uint32_t svc_mask;        // TSK_SVC_*
  const char* name;
};

// Process header exported by every task library.
struct tsk_hdr_type {
  uint32_t magic;           // TSK_HDR_MAGIC
  uint32_t proc_idx;        // 0..29
  uint32_t tsk_cnt;         // only the low byte counts
  uint32_t main_tsk;        // receives the start event when the process is created
  const int32_t* tsk_ids;
  const tsk_desc_type* descs;
  const char* sw_vrsn;
  const char* part_nmbr;
  char name[20];
};

// Request block of TSK_pvg_send_msg_ex.
enum : uint32_t {
  TSK_MODE_APPEND = 0x1,
  TSK_MODE_FRONT = 0x2,
  TSK_MODE_RQST = 0x4,
  TSK_MODE_TAKEN = 0x8,
  TSK_MODE_REPLIED = 0x10,
  TSK_MODE_NO_FIT = 0x20,
};

struct tsk_reply_type {
  void* buf;
  uint32_t size;            // in: capacity; out: bytes of the reply
  int32_t result;           // out: the receiver's result
};

struct tsk_rqst_type {
  const void* msg;
  uint32_t size;
  tsk_reply_type* reply;
  int32_t timeout;          // ms, -1 forever, 0 no wait
  uint32_t mode;
};

// Monitor record of one task (32 words).
struct tsk_mon_type {
  uint32_t w[22];
  char name[40];
};
static_assert(sizeof(tsk_mon_type) == 128);

enum {
  TSK_MON_WAITS_SEM_QFULL = 0,
  TSK_MON_WAITS_RPLY_END = 1,
  TSK_MON_WAITED_SEM_RPLY = 2,
  TSK_MON_WAITED_QFULL_END = 3,
  TSK_MON_DISPATCHES = 4,
  TSK_MON_MAX_LOOP_MS = 5,
  TSK_MON_MAX_RUN_US = 6,
  TSK_MON_MAX_WQ_US = 7,
  TSK_MON_MAX_EVNT_US = 8,
  TSK_MON_CPU_MS = 9,
  TSK_MON_OVERRUNS = 10,
  TSK_MON_BORROWED = 11,
  TSK_MON_LENT = 12,
  TSK_MON_CPU_US = 13,
  TSK_MON_STK_TOP = 14,
  TSK_MON_STK_SIZE = 15,
  TSK_MON_STK_USE = 16,
  TSK_MON_DATA_USE = 17,
  TSK_MON_TCB = 18,
  TSK_MON_PRIO = 19,
  TSK_MON_OVR_BUDGET = 20,
  TSK_MON_ID = 21,
};
