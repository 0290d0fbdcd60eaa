// The kernel as task-library tests see it, without the kernel: task bodies on threads that run
// strictly in turn with the test (a post returns once the task waits again or has ended),
// queues with a send log and injectable results, a clock that only sleeps and the test move,
// semaphores, process status, kill and log records, registry tags with defaults, system
// variables, features and host requests, files under a temporary directory with real mappings,
// flash regions, registers, keys, the palette, and the drawing calls with each window's pixels.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fil_pvg.h"
#include "iohub_pkt_intf.h"
#include "reg_pvg.h"
#include "sys_log_pvg.h"
#include "tsk_types.h"
#include "utl_rpt.h"

namespace kf {

using bytes = std::vector<uint8_t>;

// Clears every record and store, ends every task thread and makes a fresh file root; the
// scheduler runs (TSK_sch_running) from the first reset on.
void reset();
// The calling thread's task id for calls made outside task threads (the test's own calls).
void set_caller(uint32_t id);
// The caller id of the test's own calls.
uint32_t caller_id();
// A setting of the kernel's settings file (krnl_setting); null takes it away.
void set_krnl_setting(const char* key, const char* value);
// The result of the loopback test of a serial (ethr false) or Ethernet port (passed unless set),
// the number of loopback tests run, and both back to their start.
void set_lpbk(bool ethr, uint32_t port, bool passes);
int lpbk_runs();
void reset_lpbk();
// The number of Ethernet ports the unit has (4 unless set; reset_lpbk puts it back).
void set_ethr_ports(uint32_t n);

// ---- tasks ----
// Creates task id running entry; it runs first at the first post.
void start_task(uint32_t id, void (*entry)(), uint32_t proc = 2, const char* name = "task", uint32_t msg_size = 204);
// Adds the bits to the task's pending events and lets it run until it waits with nothing
// pending or ends; true while the task lives.
bool post(uint32_t id, uint32_t bits);
// How long post waits for the task before it reports a hang (20 s until reset). A bound of real
// time against a task that never waits again, so work that runs long in one task run on a busy
// machine (a scan of every float pattern) sets it higher.
void set_post_limit(std::chrono::seconds limit);
bool alive(uint32_t id);
void set_task_name(uint32_t id, const char* name);
void set_msg_size(uint32_t id, uint32_t size);

// ---- clock ----
void set_ms(uint32_t ms);
uint32_t ms();

// ---- queues and sends ----
struct sent {
  enum kind_t { EVNT, MSG, MSG_EX } kind;
  uint32_t from, to;
  uint32_t bits;       // events
  uint32_t mode;       // 1 back, 2 front (MSG: at-back flag 1 back, 0 front)
  int32_t timeout;
  bytes data;
  uint16_t op() const { return data.size() >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0; }
  uint32_t u32(size_t at) const;
};
const std::vector<sent>& sends();
void clear_sends();
// The next n sends (of any kind) answer r without queueing anything.
void inject_send(uint32_t r, int n = 1);
// Requests with a reply (tsk_usr_send_msg_ex) to task id are answered at once with the data (its
// length as the reply's size, cut to the caller's room) and the result, and queue nothing.
void reply_set(uint32_t id, const bytes& data, int32_t result);
size_t queued(uint32_t id);
// Every reply a task gave with TSK_pvg_reply_msg: to whom, its result and data.
struct reply_rec {
  uint32_t to;
  int32_t result;
  bytes data;
};
const std::vector<reply_rec>& replies();
// A stand-in of task id that answers requests with reply (mode TSK_MODE_RQST): it gets the
// request's bytes and the reply descriptor, fills the reply and returns the kernel's result of the
// send. Requests to a task without one are queued as before; a null function removes it.
using replier = std::function<uint32_t(const bytes& rqst, tsk_reply_type* reply)>;
void set_replier(uint32_t id, replier fn);
bytes queue_at(uint32_t id, size_t i);
void push_msg(uint32_t id, const bytes& m, bool front = false);
// Queues a message from the sender (the sender TSK_pvg_get_msg gives; push_msg gives the receiver).
void push_msg_from(uint32_t id, uint32_t from, const bytes& m);

// ---- processes, kills and logs ----
void set_proc_status(uint32_t idx, uint32_t v);
// The status becomes v once the clock reaches at_ms.
void set_proc_status_at(uint32_t idx, uint32_t v, uint32_t at_ms);
uint32_t proc_status(uint32_t idx);
struct kill_rec {
  uint32_t idx, flags;
  int32_t code;
  bool has_rec;
  alignas(8) HWM_err_rprt_type rec;   // aligned, so that its fields can be read in place
};
const std::vector<kill_rec>& kills();
const std::vector<HWM_err_rprt_type>& logs();
// Called with every error record logged, after it is kept (null: none).
void on_log(void (*fn)(const HWM_err_rprt_type&));
// Kernel entries made outside SYS_enter_krnl / SYS_exit_krnl by services that must be bracketed.
uint32_t unbracketed();
uint32_t suspends();
// Called at every suspend with its milliseconds, after the clock moved on (null: none).
void on_suspend(void (*fn)(uint32_t ms));

// ---- semaphores ----
int32_t smphr_holder(uint32_t n);   // -1 free
// Makes task `holder` hold semaphore n (-1 frees it), so that other callers' reservations time out.
void smphr_hold(uint32_t n, int32_t holder);
struct smphr_rsv {
  uint32_t n;
  int32_t timeout;
};
// Every reservation asked for so far, with its time-out.
const std::vector<smphr_rsv>& smphr_reserves();
// Called after every release of a semaphore (null: none), so that a test can let another task
// take it between a release and the next reservation.
void smphr_on_release(void (*fn)(uint32_t n));

// ---- registry ----
void reg_set(uint32_t tag, const bytes& v);
bool reg_has(uint32_t tag);
bytes reg_get(uint32_t tag);
// A float tag's value: its first four bytes, -1 when the tag holds fewer.
inline float reg_get_f32(uint32_t tag) {
  const bytes b = reg_get(tag);
  float v = -1;
  if (b.size() >= 4) memcpy(&v, b.data(), 4);
  return v;
}
// The four bytes of a float, as a tag or a reply holds it.
inline bytes f32_bytes(float v) {
  bytes b(4);
  memcpy(b.data(), &v, 4);
  return b;
}
void reg_del(uint32_t tag);
void reg_dflt(uint32_t tag, const bytes& v);
// Reads (or writes) of the tag answer r, n times (-1 always).
void reg_inject_read(uint32_t tag, int32_t r, int n = -1);
void reg_inject_write(uint32_t tag, int32_t r, int n = -1);
struct reg_wr {
  uint32_t tag;
  bytes data;
};
const std::vector<reg_wr>& reg_writes();
// The tags' 16-bit versions: reg_read's header carries it (at 12), a write with a write count
// stores that count, any other write counts one up. Writes without cross-fill are counted.
void reg_version_set(uint32_t tag, uint16_t v);
uint16_t reg_version(uint32_t tag);
uint32_t reg_no_xfil_writes();
// The cross-fill table that reg_get_xfil_tag_data hands out (ERR_INVAL until set), and its reads.
void reg_xfil_set(const std::vector<reg_xfil_tag_info>& tbl);
uint32_t reg_xfil_reads();

// ---- system services ----
void var_set(uint32_t idx, const void* v, uint32_t size);
bytes var_get(uint32_t idx);
void ftr_set(uint32_t item, uint8_t v);
// The installation's four-key access sequence of the radar's TEST key, "a,b,c,d" (empty after reset).
void rdr_test_keys_set(const char* keys);
const char* rdr_test_keys();
// An item of several bytes (a text item), copied whole by SYS_pvg_ftr_get.
void ftr_set_bytes(uint32_t item, const bytes& v);
// Calls of SYS_pvg_ftr_refresh so far.
uint32_t ftr_refreshes();
void sim_answer(uint32_t rqst, uint32_t answer);
// Every host request made so far, in order.
const std::vector<uint32_t>& sim_rqsts();
// The profile paths SYS_pvg_actvte_pilot_prof was asked to activate, and its answer (0 until set).
const std::vector<std::string>& prof_actvtes();
void prof_actvte_answer(int32_t r);
// The event log's entries that SYS_pvg_log_write kept, slot by slot.
const std::vector<SYS_log_evnt_type>& log_entries();
void set_booting_until(uint32_t ms);

// ---- processes created by image name ----
struct image_rec {
  uint32_t proc, task;
  int32_t result;
};
// TSK_pvg_create_process of the image answers result and, on success, {proc, task}; images
// that were not set answer ERR_NOENT.
void image_set(const char* image, uint32_t proc, uint32_t task, int32_t result = 0);
// Every image name asked for, in order.
const std::vector<std::string>& creates();
void clear_creates();
// TSK_pvg_get_run_state of the task (0 unless set).
void run_state_set(uint32_t id, uint16_t v);
// fil_zip_open calls (none opens).
uint32_t zip_opens();
// The paths of the archive opens, and the answer of the opens of one path (ERR_NOENT unless set).
const std::vector<std::string>& zip_open_paths();
void zip_open_answer(const std::string& path, int32_t r);

// ---- files ----
std::string root();                    // host directory of the simulated "/"
std::string host_path(const char* p);  // host path of a simulated path
uint32_t open_files();
// FIL_vfs_open calls made with this simulated path, whether they opened it or not.
uint32_t open_calls(const char* path);
// Writes at an offset into the file of this simulated path fail (ERR_IO).
void fail_write_ofst(const char* path);
// Writes at the position (FIL_vfs_write) into the file of this simulated path fail (ERR_IO).
void fail_write(const char* path);
uint32_t dyn_linker_calls();
// What FIL_vfs_has_dirty_data answers (0 until set).
void dirty_set(int32_t v);
// The record of the last fil_vfs_set_iattr that named an open file (zeros before one), and its
// handle (0 before one). The double applies only the size, to the host file.
fil_iattr last_iattr();
int32_t last_iattr_h();

// ---- hardware ----
void rgn_set(uint32_t rgn, const bytes& v);
// The state HWM_pvg_rgn_status answers for a region from now on (else 0 with data, 1 without),
// with the size of its data when it is 0; a state other than 0 is also what its reads answer.
void rgn_status_set(uint32_t rgn, uint16_t status);
// The regions whose state was asked, in order.
const std::vector<uint32_t>& rgn_status_asks();
// Every TSK_pvg_restart so far {task, flag}, each answered with the given result (0 unless set).
const std::vector<std::pair<uint32_t, uint32_t>>& restarts();
void restart_answer(uint32_t r);
bool rgn_file(uint32_t rgn, const std::string& host_file);
void reg_hw_set(uint32_t reg, int32_t v);
// The analog output of a channel (0xFFFF until set).
void anlg_outp_set(uint32_t ch, uint16_t v);
// The mode of the channel's last HWM_pvg_set_anlg_outp (0xFFFFFFFF before any).
uint32_t anlg_outp_mode(uint32_t ch);
// The number of output registers from 7 on that HWM_pvg_set_reg takes (5 unless set).
void out_regs_set(uint32_t n);
void keys_set(uint32_t w0, uint32_t w1, uint32_t w2);
// Adds steps to knob idx's accumulator (HWM_pvg_read_knobs hands them out once).
void knob_add(uint32_t idx, int8_t step);
// The run state that TSK_pvg_get_run_state answers for the task (0 until set).
void set_run_state(uint32_t id, uint16_t v);

// ---- alerts ----
// The alerts raised and not cleared, newest last: the 84-byte header and the data bytes.
struct alert {
  bytes hdr;
  bytes data;
  bool acked = false;       // SYS_pvg_alrt_ack named it (or every alert)
  uint8_t ack_flags = 0;    // as SYS_pvg_alrt_queue raised it
  bool viewed = false;      // SYS_pvg_alrt_viewed named it
  uint16_t id() const { return static_cast<uint16_t>(hdr[0] | hdr[1] << 8); }
  std::string main_txt() const { return std::string(reinterpret_cast<const char*>(hdr.data() + 2)); }
  std::string desc_txt() const { return std::string(reinterpret_cast<const char*>(hdr.data() + 19)); }
};
const std::vector<alert>& alerts();
uint32_t alert_clears();
// Changes given to SYS_pvg_alrt_queue and not yet applied by SYS_pvg_alrt_queue_flush.
struct alert_change {
  uint16_t id;
  uint8_t ack_flags, set;
};
const std::vector<alert_change>& alert_queue();
// SYS_pvg_alrt_cnt (lvl, acked, mask) answers n for exactly these arguments (0 otherwise).
void alert_cnt_set(uint8_t lvl, int32_t acked, uint8_t mask, uint16_t n);
// Every SYS_pvg_alrt_ack call so far, in order.
struct alert_ack {
  uint8_t mask;
  uint16_t id;
  uint8_t lvl;
};
const std::vector<alert_ack>& alert_acks();
void clear_alert_acks();
// A pending aural request of SYS_pvg_alrt_audio_get (which 0 stop, 1 play) for message msg.
void alert_audio_set(uint32_t which, uint32_t msg, uint8_t on);

// Palette requests (HWM_pvg_get_color) made so far, and the index handed out for an RGB triple
// (-1 when none was). The palette hands out indexes from 0 in order of first request.
uint32_t color_requests();
// Those made by one task (the test's own calls count for its caller id).
uint32_t color_requests_by(uint32_t task);
// The indexes given back with HWM_pvg_unmap_color, in order.
const std::vector<uint32_t>& color_unmaps();
int32_t color_index(uint8_t r, uint8_t g, uint8_t b);

// ---- drawing ----
struct gdi_call {
  std::string name;
  std::vector<int64_t> args;
  std::vector<float> f;   // the float arguments (vertices, texture coordinates, line widths)
};
const std::vector<gdi_call>& gdi_calls();
void clear_gdi_calls();
// The pixels of the last texture level 0 uploaded (width x height, bytes per pixel of its format).
const bytes& last_tex_level0();
// The pixels of every image uploaded since the calls were last cleared, in order.
const std::vector<bytes>& tex_images();
uint32_t gdi_count(const char* name);
struct window {
  bool used = false;
  int32_t kind = 0, option = 0, ident = 0, w = 0, h = 0;
  bytes px;   // w x h, one byte per pixel
};
const window& wnd(int32_t idx);
int32_t current_window();

// ---- I/O process stores, made by owner mapping as their I/O processes make them ----
enum iop_store { IOP_STORE_B, IOP_STORE_C, IOP_STORE_D };
struct iop_pkt {
  uint16_t id;
  uint16_t size;
  uint8_t var = 0;        // 1: variable-size packet of up to size bytes
  uint32_t period = 0;    // ms; the time-out is four periods
  const char* name = nullptr;   // "PKT_<id>" when none
};
// Makes store s and publishes it: every id with a slot (B: all but 53..61, 68, 69, 76, 77, 88,
// 89 and 112; C: all but 22, 23, 54, 862 and 905; D: all but 100..183) in slots by id order, the
// given packets laid out one after the other in the data area (every other packet 0 bytes), all
// enabled. The data pointer.
uint8_t* iop_build_store(iop_store s, const std::vector<iop_pkt>& pkts);
// Marks the store stale, as a restarted I/O process does before it makes its new one.
void iop_drop_store(iop_store s);
// Stores a packet as its I/O process does: the data (its size the current size), the state, the
// store time (now unless given), blocked mark 0 and stored mark 1.
void iop_store_pkt(iop_store s, uint16_t id, const bytes& data, uint8_t state = 1, int64_t at_ms = -1);
// The slot's status row and descriptor in the store, to change them in place.
iohub_pkt_slot_sts* iop_sts(iop_store s, uint16_t id);
iohub_pkt_desc* iop_desc(iop_store s, uint16_t id);
// The configuration manager's region of I/O process B, made and published; the data pointer.
uint8_t* iop_build_cnfg_mngr();
// Any other region of an I/O process (path and data size), made and published by its stand-in
// owner; the data pointer. A region keeps one owner mapping: making it again replaces it.
uint8_t* iop_build_region(const char* path, uint32_t size);

// ---- the navigation and position tasks' regions, made by owner mapping ----
// Little-endian stores into a region's data.
void put_u8(uint8_t* d, uint32_t at, uint8_t v);
void put_u16(uint8_t* d, uint32_t at, uint16_t v);
void put_u32(uint8_t* d, uint32_t at, uint32_t v);
void put_f32(uint8_t* d, uint32_t at, float v);
void put_f64(uint8_t* d, uint32_t at, double v);
// The navigation task's region "/shr_mem/nav_intf.shr", made and published as the task leaves it
// with nothing to navigate: updated now (no fast flag), its state usable (byte 676), no active
// or replaced leg, no missed-approach leg, no waypoints, no legs. The data pointer.
uint8_t* nav_build_region();
// The navigation task's update: its time (u32 at 40) now unless given.
void nav_stamp(int64_t at_ms = -1);
// The position task's region "/shr_mem/pvt_intf.shr", made and published with no solution (fix
// state 1) and its time stamp now and valid. The data pointer.
uint8_t* pvt_build_region();
// ---- high-speed data bus ----
// A frame that a task gave HWM_pvg_hsdb_put: its destination mask, pipe (26 gives 0, 27 gives 1),
// single-frame flag and bytes.
struct hsdb_frame {
  uint32_t mask;
  uint8_t pipe;
  uint8_t single;
  bytes data;
};
// Queues a frame from the source mask for the pipe's next HWM_pvg_hsdb_get.
void hsdb_rx_push(uint8_t pipe, uint32_t src, const bytes& frame);
size_t hsdb_rx_waiting(uint8_t pipe);
const std::vector<hsdb_frame>& hsdb_puts();
void hsdb_clear_puts();
// The counters HWM_pvg_hsdb_get_stats (428 bytes) and HWM_pvg_ethr_get_stats (96 bytes of port 0..3)
// hand out; empty (as until set): they fail.
void hsdb_stats_set(const bytes& v);
void ethr_stats_set(uint32_t port, const bytes& v);
// The units online (HWM_pvg_hsdb_get_lrus_online: the real ones and the simulated ones).
void hsdb_set_online(uint32_t real);
// A router entry for a unit bit with the union of its direct masks (hsdb_set_online clears them;
// a bit without one answers HWM_HSDB_ERR_NO_ENTRY).
void hsdb_set_router(uint32_t unit_bit, uint32_t direct_all);
uint32_t hsdb_sim_online();
// The next n puts (or gets) answer r without sending (or delivering) anything.
void hsdb_inject_put(int32_t r, int n = 1);
void hsdb_inject_get(int32_t r, int n = 1);
// Called with every frame put, after it is logged (a bus stand-in forwards it); null for none.
void hsdb_on_put(void (*fn)(const hsdb_frame&));

}  // namespace kf
