// The kernel's services for task-library tests, kept in memory and in a temporary directory.
// Only one thread runs at a time: the test, or the one task it posted to.
#include "krnl_fake.h"

#include <dirent.h>
#include <link.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "fil_pvg.h"
#include "fil_zip.h"
#include "gdi_pvg.h"
#include "hwm_pvg.h"
#include "mem_pvg.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_ftr_pvg.h"
#include "sys_log_pvg.h"
#include "sys_pilot_prof_pvg.h"
#include "sys_pvg.h"
#include "tsk_pvg.h"
#include "tsk_sch_starts.h"
#include "utl_err.h"
#include "utl_rpt.h"

// The vertex and colour arrays last given, whose float vertices and colours a draw copies into its
// record (cleared by reset).
static gdi_array_rec g_vtx_arr{}, g_clr_arr{};

namespace kf {

// The installation's radar test keys (empty after reset).
static std::string g_rdr_test_keys;
namespace {

// A task's queue takes this many messages; the next one is refused with TSK_TIMEOUT at once,
// whatever timeout its sender gave, because nothing here ever waits for room.
constexpr uint32_t QUEUE_DEPTH = 64;
// Bounds the real time post() waits for a task to come back to its wait, so that a task stuck in a
// loop fails the test instead of hanging the whole program.
constexpr auto POST_LIMIT = std::chrono::seconds(20);
// The bound in force: POST_LIMIT unless a test that runs long work in one task run sets more.
std::chrono::seconds g_post_limit = POST_LIMIT;
constexpr uint8_t STALE_FILL = 0xA5;   // bytes of a queue slot beyond what was sent

// One task of the double. Its code runs on a thread of its own, but only between a post() and the
// task's next wait with nothing pending, so test and task take turns and never overlap. An entry
// may also exist without a thread: set_msg_size marks it so, which gives the test thread a queue
// to receive from.
struct task {
  std::thread th;
  void (*entry)() = nullptr;
  uint32_t proc = 0;
  std::string name;
  // Every queue slot has this size, however short the message. A longer message is refused, and
  // TSK_pvg_send_msg, which is given no length, reads exactly this many bytes from its sender.
  uint32_t msg_size = 204;
  // Event bits gathered since the last wait. TSK_pvg_wait_evnt hands them all out in one word and
  // clears them, so two sends of the same bit before a wait are seen as one.
  uint32_t pending = 0;
  // Whose turn it is: post() sets it and waits until it is false again; the task clears it when it
  // waits with nothing pending or ends. It is changed only with g_mu held, since both threads wait
  // on it.
  bool go = false;
  bool ended = false;
  bool exists = false;
  // Set in task_main before the entry runs. end_task jumps to it to leave the entry from however
  // deep a call.
  jmp_buf jb;
  // The three queues below move in step: entry i of each belongs to the same message, so every
  // push and pop must touch all three at the same end.
  std::deque<bytes> queue;
  std::deque<uint32_t> senders;   // the sender of each queued message (0: the receiver itself)
  std::deque<uint32_t> lens;      // the length each sender gave
};

// A change of a process's status planned for a later clock time. It takes effect when
// TSK_pvg_proc_status is next asked at or after that time, not when the clock passes it.
struct sched_status {
  uint32_t idx, v, at;
};

// An open file of the simulated system. The path is the one on the host, under the root: the write
// failures are matched against it and a directory is listed through it.
struct file_h {
  int fd;
  std::string path;
  uint32_t dir_pos = 0;   // directory entries handed out so far
};

// Everything a test can change through the kernel, in one object, so that reset() gets a fresh
// kernel by deleting it and making another. State kept outside it, such as the post limit or the
// radar test keys, has to be put back by hand in reset().
struct state {
  task tasks[TSK_TSK_CNT];
  uint32_t clock = 0;
  std::vector<sent> sends;
  // The result that the next inject_n sends give, events and messages alike, instead of being
  // delivered.
  uint32_t inject_r = 0;
  int inject_n = 0;
  uint32_t status[TSK_PROC_CNT] = {};
  std::vector<sched_status> sched;
  std::vector<kill_rec> kills;
  std::vector<HWM_err_rprt_type> logs;
  uint32_t unbracketed = 0;
  uint32_t suspends = 0;
  // The task holding each semaphore, or -1 when it is free. Zero would name task 0, so reset()
  // fills the array with -1.
  int32_t holder[TSK_SMPHR_CNT];
  std::vector<smphr_rsv> smphr_rsvs;
  void (*on_release)(uint32_t n) = nullptr;
  void (*on_suspend)(uint32_t ms) = nullptr;
  std::map<uint32_t, bytes> reg, reg_dflt;
  // By tag, a result to give and how often. A positive count runs down to 0, which means off; a
  // negative one is never lowered, so the result stands until it is replaced.
  std::map<uint32_t, std::pair<int32_t, int>> reg_rd_inj, reg_wr_inj;
  std::map<uint32_t, uint16_t> reg_ver;
  uint32_t reg_no_xfil = 0;
  bool reg_xfil_on = false;
  std::vector<reg_xfil_tag_info> reg_xfil;
  uint32_t reg_xfil_rd = 0;
  std::vector<reg_wr> reg_writes;
  std::map<uint32_t, uint32_t> reg_stamp;   // word 1 of a tag's header: new at every write
  uint32_t reg_stamp_next = 0;
  // One row per variable number, wide enough for the widest variable (116 bytes). SYS_pvg_var_ctrl
  // copies only the bytes var_width gives for the number.
  uint8_t vars[70][128] = {};
  std::map<uint32_t, uint8_t> ftr;
  std::map<uint32_t, bytes> ftr_bytes;
  uint32_t ftr_refreshes = 0;
  void (*on_log)(const HWM_err_rprt_type&) = nullptr;
  std::map<uint32_t, uint32_t> sim;
  std::vector<uint32_t> sim_rqsts;
  std::vector<std::string> prof_actvtes;
  std::vector<SYS_log_evnt_type> log;   // the event log's slots in use, from slot 0
  std::map<uint32_t, std::pair<bytes, int32_t>> replies;
  int32_t prof_actvte_r = 0;
  uint32_t booting_until = 0;
  std::string root;
  std::map<int32_t, file_h> files;
  // Handles are given out as 4, 8, 12 and so on and not reused before a reset, so a handle used
  // after its close finds no file and gets ERR_BADF instead of reaching a newer one.
  int32_t next_h = 4;
  uint32_t dyn_linker = 0;
  int32_t dirty = 0;   // what FIL_vfs_has_dirty_data answers
  std::string fail_wr_path;
  std::string fail_seq_wr_path;   // plain writes to this file fail
  fil_iattr iattr{};
  int32_t iattr_h = 0;
  std::map<uint32_t, bytes> rgn;
  std::map<uint32_t, int32_t> hw_reg;
  std::map<uint32_t, uint16_t> anlg_outp;   // 0xFFFF unless set
  std::map<uint32_t, uint32_t> anlg_mode;   // the mode of each channel's last setting
  uint32_t out_regs = 5;                    // output registers from 7 on
  std::map<uint32_t, uint16_t> rgn_status;  // given states of regions
  std::vector<uint32_t> rgn_status_asks;
  std::vector<std::pair<uint32_t, uint32_t>> restarts;
  uint32_t restart_result = 0;
  uint32_t keys[3] = {};
  int8_t knobs[20] = {};
  uint16_t run_state[TSK_TSK_CNT] = {};
  std::vector<alert> alerts;
  uint32_t alert_clears = 0;
  std::vector<alert_change> alert_queue;   // queued changes until the next flush
  std::vector<reply_rec> reply_log;   // TSK_pvg_reply_msg calls
  std::map<uint64_t, uint16_t> alert_cnt;
  std::vector<alert_ack> alert_acks;   // SYS_pvg_alrt_ack calls
  uint8_t alert_audio[2][50] = {};     // pending aural requests: [0] stop, [1] play
  uint32_t palette[256] = {};
  uint32_t palette_used = 0;
  uint32_t color_calls = 0;
  std::map<uint32_t, uint32_t> color_calls_by;   // by the calling task
  std::map<std::string, uint32_t> open_calls;    // FIL_vfs_open by simulated path
  std::vector<uint32_t> color_unmaps;
  std::vector<gdi_call> gdi;
  bytes tex_level0;   // the pixels of the last level 0 uploaded
  std::vector<bytes> tex_images;   // every uploaded image's pixels, in order (cleared with the calls)
  window wnds[8];
  int32_t cur_wnd = -1;
  int32_t actv_wnd = -1;
  std::map<std::string, image_rec> images;
  std::vector<std::string> creates;
  int32_t next_tex = 1;
  uint32_t zip_opens = 0;
  std::vector<std::string> zip_open_paths;
  std::map<std::string, int32_t> zip_open_results;
  std::map<uint32_t, replier> repliers;
};

state* g = nullptr;
// Guards the handing over of the turn between the test and a task. The rest of the state is used
// without it, which works because only the side whose turn it is runs.
std::mutex g_mu;
std::condition_variable g_cv;
// Tells each waiting task to end instead of running on. It is true only while stop_all is joining
// the threads.
bool g_stopping = false;
// The task id the test thread calls as. Task threads don't look at it; they go by t_task.
uint32_t g_caller = 0;
thread_local int32_t t_task = -1;   // task id of a task thread
// Counted per thread, so a task inside the kernel doesn't make the test thread's calls look
// bracketed.
thread_local int t_krnl = 0;        // depth of SYS_enter_krnl

// Makes the state on first use, so that a kernel call made before the first reset(), for example
// while a library loads, has something to work on.
state& st() {
  if (!g) g = new state;
  return *g;
}

uint32_t caller() { return t_task >= 0 ? static_cast<uint32_t>(t_task) : g_caller; }

// Counts a service call made outside SYS_enter_krnl and SYS_exit_krnl. The call itself goes on as
// usual; a test finds the slip by reading unbracketed().
void bracketed() {
  if (t_krnl <= 0) ++st().unbracketed;
}

// The body of a task's thread. It waits for the first post() before it touches the entry. The
// entry may return, or end_task may jump back here and make setjmp give 1; both ways reach the end
// below, which marks the task ended and wakes the post() that is waiting for it.
void task_main(uint32_t id) {
  task& t = st().tasks[id];
  {
    std::unique_lock<std::mutex> lk(g_mu);
    g_cv.wait(lk, [&] { return t.go || g_stopping; });
    if (g_stopping) {
      t.ended = true;
      return;
    }
  }
  // Has to come before the entry: from here on caller() answers with this task's id and the wait
  // service accepts the thread.
  t_task = static_cast<int32_t>(id);
  if (setjmp(t.jb) == 0) t.entry();
  std::lock_guard<std::mutex> lk(g_mu);
  t.ended = true;
  t.go = false;
  g_cv.notify_all();
}

// Call it only on the task's own thread and without holding g_mu: the jump lands in task_main,
// which locks g_mu next.
[[noreturn]] void end_task(task& t) { longjmp(t.jb, 1); }

// Ends every task thread and waits for it. The lock is given up before the joins, since each woken
// task needs it to see the flag and to mark its end. The flag is cleared last, or tasks started
// afterwards would end without running.
void stop_all() {
  if (!g) return;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    g_stopping = true;
  }
  g_cv.notify_all();
  for (task& t : g->tasks)
    if (t.th.joinable()) t.th.join();
  g_stopping = false;
}

// Called by nftw for each entry of the tree. A result other than 0 stops the walk, so the first
// entry that can't be removed leaves the rest in place.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// The file root of the last test of the program, removed when the program ends: each reset
// removes the one before it, so no test leaves its root behind in the temporary directory.
void remove_last_root() {
  // FTW_DEPTH gives a directory's entries before the directory, which can be removed only when
  // empty. FTW_PHYS doesn't follow symbolic links, so a link is removed and not what it points to.
  if (g && !g->root.empty()) nftw(g->root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

// Does nothing for an empty name, which the root has when its directory could not be made.
void remove_tree(const std::string& dir) {
  if (dir.empty()) return;
  std::string cmd = "rm -rf '" + dir + "'";
  if (system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
}

// The slots that shared-region mappings were put in, as the kernel keeps them per process: a
// reset is a fresh boot, so each slot that still holds its mapping is emptied and the mapping
// given back. Without it a reader of one test would go on reading the store of an earlier one,
// whose file root is gone, and never map the store its own test builds.
struct filled_slot {
  void** slot;
  void* data;
  uint32_t size;   // the data's size; the header lies before it
};
std::mutex g_filled_mu;
std::vector<filled_slot> g_filled;

// A slot can hold a small negative error code in place of an address. Values from ERR_LAST to -1
// are such codes and, like null, must be neither read through nor unmapped.
bool is_mapping(void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= ERR_LAST);
}

// Keeps one record per slot, with the latest data and size. An earlier mapping of the same slot is
// forgotten here, so whoever replaced it must deal with it.
void record_filled(const mem_usr_share_desc* d, void* data) {
  std::lock_guard<std::mutex> lk(g_filled_mu);
  for (filled_slot& f : g_filled)
    if (f.slot == d->slot) {
      f.data = data;
      f.size = d->data_size;
      return;
    }
  g_filled.push_back({d->slot, data, d->data_size});
}

// Whether p lies in a loaded object's writable segment (a library's or the program's static
// data). Only such slots outlive a test: a slot in a test's own descriptor on the stack or the
// heap may be gone by the reset, so it is neither written nor its mapping taken from under it.
bool in_static_data(const void* p) {
  struct probe {
    uintptr_t addr;
    bool found;
  } pr{reinterpret_cast<uintptr_t>(p), false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* arg) {
        probe* q = static_cast<probe*>(arg);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          // Slots are variables that get written, so only segments loaded as writable can contain
          // them; code and constants are passed over.
          if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_W)) continue;
          // The addresses in the program headers are relative to where the object was loaded, so
          // the load address is added before comparing.
          const uintptr_t lo = info->dlpi_addr + ph.p_vaddr;
          // The size in memory, not in the file, sets the end, because zero-initialised statics,
          // such as a slot that starts as null, take no room in the file. The end itself lies
          // outside.
          if (q->addr >= lo && q->addr < lo + ph.p_memsz) {
            q->found = true;
            // A result other than 0 ends the walk over the loaded objects.
            return 1;
          }
        }
        return 0;
      },
      &pr);
  return pr.found;
}

void empty_filled() {
  std::lock_guard<std::mutex> lk(g_filled_mu);
  for (const filled_slot& f : g_filled) {
    if (!in_static_data(f.slot)) continue;
    void* expect = f.data;
    // Empties the slot only if it still holds the recorded data. If something else was put there
    // since, neither the slot nor the recorded mapping is touched.
    if (!__atomic_compare_exchange_n(f.slot, &expect, nullptr, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) continue;
    // mem_usr_share_fill_slot records whatever it is given, an error code too. Such a slot is
    // emptied above, but there is nothing to unmap.
    if (!is_mapping(f.data)) continue;
    // The slot points at the data, while the mapping starts with the header before it. munmap
    // needs the mapping's start and the length of both.
    uint8_t* base = static_cast<uint8_t*>(f.data) - MEM_USR_SHARE_HDR_SIZE;
    munmap(base, f.size + MEM_USR_SHARE_HDR_SIZE);
  }
  g_filled.clear();
}

// Uses up one injected result. With none left it returns false and leaves *r as it was, so the
// send goes on to its normal work.
bool take_inject(uint32_t* r) {
  state& s = st();
  if (s.inject_n <= 0) return false;
  --s.inject_n;
  *r = s.inject_r;
  return true;
}

// Puts a message in a task's queue, or says why not. With a message size of 204, an 8-byte message
// takes a 204-byte slot whose other 196 bytes are STALE_FILL, and 8 is kept as its length; a
// receiver that reads past what was sent meets 0xA5 rather than convenient zeros. It sets the
// pending bit but doesn't run the receiver: that takes a post().
uint32_t queue_msg(uint32_t from, uint32_t to, const void* msg, uint32_t len, bool front, uint32_t rec_from = 0) {
  state& s = st();
  if (to >= TSK_TSK_CNT) return TSK_INVALID;
  task& t = s.tasks[to];
  if (!t.exists) return TSK_OK;   // sends to tasks the test does not run are only logged
  if (t.ended) return TSK_DORMANT;
  if (len > t.msg_size) return TSK_INVALID;
  if (t.queue.size() >= QUEUE_DEPTH) return TSK_TIMEOUT;
  bytes slot(t.msg_size, STALE_FILL);
  memcpy(slot.data(), msg, len);
  if (front) {
    t.queue.push_front(slot);
    t.senders.push_front(rec_from);
    t.lens.push_front(len);
  } else {
    t.queue.push_back(slot);
    t.senders.push_back(rec_from);
    t.lens.push_back(len);
  }
  t.pending |= TSK_EVNT_MSG;
  (void)from;
  return TSK_OK;
}

// Applies the planned changes that are due, in the order they were planned, so the later planned
// of two due changes for one process wins. A change planned for 500 is due when the clock reads
// exactly 500.
void apply_sched() {
  state& s = st();
  for (auto it = s.sched.begin(); it != s.sched.end();) {
    if (s.clock >= it->at) {
      s.status[it->idx] = it->v;
      it = s.sched.erase(it);
    } else {
      ++it;
    }
  }
}

// Turns the host's errno into the kernel's error code. Codes without a counterpart in the list
// become ERR_IO, so a test that expects a particular error needs its errno listed here.
int32_t err_of(int e) {
  switch (e) {
    case ENOENT: return ERR_NOENT;
    case EEXIST: return ERR_EXIST;
    case EISDIR: return ERR_ISDIR;
    case ENOTDIR: return ERR_NOTDIR;
    case ENOTEMPTY: return ERR_NOT_EMPTY;
    case EACCES: return ERR_ACCES;
    case ENAMETOOLONG: return ERR_NAMETOOLONG;
    default: return ERR_IO;
  }
}

// Null for a handle that is not open, which the file services answer with ERR_BADF. The pointer
// holds until that handle is closed; opening other files doesn't move it.
file_h* file_of(int32_t h) {
  auto it = st().files.find(h);
  return it == st().files.end() ? nullptr : &it->second;
}

void log_gdi(const char* name, std::vector<int64_t> args = {}, std::vector<float> f = {}) {
  st().gdi.push_back({name, std::move(args), std::move(f)});
}

// The window that pixel drawing goes to, or null when none is current or the current one was
// destroyed. The drawing calls then log themselves and change no pixels.
window* cur_window() {
  state& s = st();
  if (s.cur_wnd < 0 || s.cur_wnd >= 8 || !s.wnds[s.cur_wnd].used) return nullptr;
  return &s.wnds[s.cur_wnd];
}

}  // namespace

// Reads four bytes of a recorded message in the host's byte order. A field that doesn't lie fully
// inside the message reads as 0: at offset 4, the message must have at least 8 bytes.
uint32_t sent::u32(size_t at) const {
  uint32_t v = 0;
  if (at + 4 <= data.size()) memcpy(&v, data.data() + at, 4);
  return v;
}

// Boots a fresh kernel. The order matters: the tasks are stopped first because they use the state
// deleted further down, and the shared-memory slots are emptied while their records still tell
// what they hold. Only then are the files closed, the root removed and the state replaced.
void reset() {
  stop_all();
  empty_filled();
  g_post_limit = POST_LIMIT;
  g_rdr_test_keys.clear();
  g_vtx_arr = gdi_array_rec{};
  g_clr_arr = gdi_array_rec{};
  if (g) {
    for (auto& f : g->files) close(f.second.fd);
    remove_tree(g->root);
    delete g;
    g = nullptr;
  }
  state& s = st();
  for (int32_t& h : s.holder) h = -1;
  char tmpl[] = "/tmp/krnl_fake_XXXXXX";
  // mkdtemp writes the chosen name over the X's of the array, which is why the template is not a
  // constant.
  s.root = mkdtemp(tmpl) ? tmpl : "";
  // Shared regions are named as files in /shr_mem, and opening a file creates no directories, so
  // this one has to be there beforehand.
  mkdir((s.root + "/shr_mem").c_str(), 0755);
  // A static local is initialised once, so the exit handler is registered by the first reset only,
  // however many tests follow.
  static const bool removed_at_exit = std::atexit(remove_last_root) == 0;
  (void)removed_at_exit;
  g_caller = 0;
  TSK_sch_running = 1;
  uint8_t ready = REG_STATE_READY;
  (void)ready;
}

// Changes who the test thread is for the following calls: whose queue it reads, who holds a
// semaphore it reserves, and which sender its messages are logged with.
void set_caller(uint32_t id) { g_caller = id; }
uint32_t caller_id() { return g_caller; }

// Sets the function that answers requests sent to a task; an empty function takes it away. It is
// asked only for sends with TSK_MODE_RQST and goes before an answer given with reply_set.
void set_replier(uint32_t id, replier fn) {
  if (fn)
    st().repliers[id] = std::move(fn);
  else
    st().repliers.erase(id);
}

// Makes the thread but runs none of the entry until the first post(). An id can be started once
// between two resets: assigning to a thread that was not joined ends the program, and the joining
// is done by stop_all.
void start_task(uint32_t id, void (*entry)(), uint32_t proc, const char* name, uint32_t msg_size) {
  task& t = st().tasks[id];
  t.entry = entry;
  t.proc = proc;
  t.name = name;
  t.msg_size = msg_size;
  t.exists = true;
  t.th = std::thread(task_main, id);
}

// Gives the task the event bits and the turn, and returns when it waits again with nothing pending
// or has ended. The result is true only if the task is still there to be posted again. It suits
// tasks made by start_task: an id marked only by set_msg_size has no thread to give the turn back,
// so the wait would run to its limit.
bool post(uint32_t id, uint32_t bits) {
  task& t = st().tasks[id];
  std::unique_lock<std::mutex> lk(g_mu);
  t.pending |= bits;
  if (t.ended || !t.exists) return false;
  t.go = true;
  g_cv.notify_all();
  if (!g_cv.wait_for(lk, g_post_limit, [&] { return !t.go; })) {
    ADD_FAILURE() << "task " << id << " did not wait again";
    return false;
  }
  return !t.ended;
}

void set_post_limit(std::chrono::seconds limit) { g_post_limit = limit; }

bool alive(uint32_t id) { return st().tasks[id].exists && !st().tasks[id].ended; }
void set_task_name(uint32_t id, const char* name) { st().tasks[id].name = name; }
// Besides the size, this marks the task as existing, so messages to it are queued and not only
// logged. FakeKernelTest does so for task 9, as which the test thread then receives.
void set_msg_size(uint32_t id, uint32_t size) {
  st().tasks[id].msg_size = size;
  st().tasks[id].exists = true;
}

// Moves the clock without running anything; a task sees the new time when it is next posted.
void set_ms(uint32_t v) { st().clock = v; }
uint32_t ms() { return st().clock; }

const std::vector<sent>& sends() { return st().sends; }
void clear_sends() { st().sends.clear(); }
// The sends that get the injected result are still logged in sends(), so a test can check both
// that a send was tried and how its failure was handled.
void inject_send(uint32_t r, int n) {
  st().inject_r = r;
  st().inject_n = n;
}
size_t queued(uint32_t id) { return st().tasks[id].queue.size(); }
bytes queue_at(uint32_t id, size_t i) { return st().tasks[id].queue.at(i); }
// The result of the queueing is not passed on: a message that is too long or meets a full queue is
// left out without a word, which queued() shows.
void push_msg(uint32_t id, const bytes& m, bool front) { queue_msg(0, id, m.data(), static_cast<uint32_t>(m.size()), front); }
void push_msg_from(uint32_t id, uint32_t from, const bytes& m) {
  queue_msg(from, id, m.data(), static_cast<uint32_t>(m.size()), false, from);
}

void set_proc_status(uint32_t idx, uint32_t v) { st().status[idx] = v; }
void set_proc_status_at(uint32_t idx, uint32_t v, uint32_t at_ms) { st().sched.push_back({idx, v, at_ms}); }
// The status as last stored. A change planned with set_proc_status_at doesn't show here until
// TSK_pvg_proc_status has been called at a time when it is due.
uint32_t proc_status(uint32_t idx) { return st().status[idx]; }
const std::vector<kill_rec>& kills() { return st().kills; }
const std::vector<HWM_err_rprt_type>& logs() { return st().logs; }
void on_log(void (*fn)(const HWM_err_rprt_type&)) { st().on_log = fn; }
uint32_t unbracketed() { return st().unbracketed; }
uint32_t suspends() { return st().suspends; }
int32_t smphr_holder(uint32_t n) { return st().holder[n]; }
void smphr_hold(uint32_t n, int32_t holder) { st().holder[n] = holder; }
const std::vector<smphr_rsv>& smphr_reserves() { return st().smphr_rsvs; }
void smphr_on_release(void (*fn)(uint32_t n)) { st().on_release = fn; }
void on_suspend(void (*fn)(uint32_t ms)) { st().on_suspend = fn; }

// Stores a value as if it had been there all along: it gets a new stamp, but no entry in
// reg_writes() and no higher version, which only reg_write gives. The tag is used as given, while
// reads look for the low 16 bits, so pass it without option bits.
void reg_set(uint32_t tag, const bytes& v) {
  st().reg[tag] = v;
  st().reg_stamp[tag] = ++st().reg_stamp_next;
}
bool reg_has(uint32_t tag) { return st().reg.count(tag) != 0; }
bytes reg_get(uint32_t tag) { return st().reg.count(tag) ? st().reg[tag] : bytes{}; }
// Removes the value only. The version and the stamp stay, so a tag written again goes on counting
// from where it was.
void reg_del(uint32_t tag) { st().reg.erase(tag); }
void reg_dflt(uint32_t tag, const bytes& v) { st().reg_dflt[tag] = v; }
// With n = 2 the next two reads of the tag give r; with n = -1 every read does until another call
// changes it, and n = 0 turns it off.
void reg_inject_read(uint32_t tag, int32_t r, int n) { st().reg_rd_inj[tag] = {r, n}; }
void reg_version_set(uint32_t tag, uint16_t v) { st().reg_ver[tag] = v; }
uint16_t reg_version(uint32_t tag) {
  auto it = st().reg_ver.find(tag);
  return it == st().reg_ver.end() ? 0 : it->second;
}
uint32_t reg_no_xfil_writes() { return st().reg_no_xfil; }
// Until this is called, asking for the table fails with ERR_INVAL. An empty table is a different
// case: it is read successfully, with 0 entries.
void reg_xfil_set(const std::vector<reg_xfil_tag_info>& tbl) {
  st().reg_xfil = tbl;
  st().reg_xfil_on = true;
}
uint32_t reg_xfil_reads() { return st().reg_xfil_rd; }
void reg_inject_write(uint32_t tag, int32_t r, int n) { st().reg_wr_inj[tag] = {r, n}; }
const std::vector<reg_wr>& reg_writes() { return st().reg_writes; }

// Overwrites the first size bytes of the variable and leaves the others as they were. Here idx
// must be below 70 and size at most 128.
void var_set(uint32_t idx, const void* v, uint32_t size) { memcpy(st().vars[idx], v, size); }
bytes var_get(uint32_t idx) { return bytes(st().vars[idx], st().vars[idx] + 128); }
void ftr_set(uint32_t item, uint8_t v) { st().ftr[item] = v; }
void rdr_test_keys_set(const char* keys) { g_rdr_test_keys = keys ? keys : ""; }
const char* rdr_test_keys() { return g_rdr_test_keys.c_str(); }
// Goes before a value set with ftr_set for the same item. All of the bytes are copied to whoever
// asks for the item, so give no more than the reader's buffer holds.
void ftr_set_bytes(uint32_t item, const bytes& v) { st().ftr_bytes[item] = v; }
uint32_t ftr_refreshes() { return st().ftr_refreshes; }
void sim_answer(uint32_t rqst, uint32_t answer) { st().sim[rqst] = answer; }
const std::vector<uint32_t>& sim_rqsts() { return st().sim_rqsts; }
const std::vector<std::string>& prof_actvtes() { return st().prof_actvtes; }
const std::vector<SYS_log_evnt_type>& log_entries() { return st().log; }
void prof_actvte_answer(int32_t r) { st().prof_actvte_r = r; }
void reply_set(uint32_t id, const bytes& data, int32_t result) { st().replies[id] = {data, result}; }
void set_booting_until(uint32_t v) { st().booting_until = v; }
void image_set(const char* image, uint32_t proc, uint32_t task, int32_t result) {
  st().images[image] = {proc, task, result};
}
const std::vector<std::string>& creates() { return st().creates; }
void clear_creates() { st().creates.clear(); }
void run_state_set(uint32_t id, uint16_t v) { set_run_state(id, v); }
uint32_t zip_opens() { return st().zip_opens; }
const std::vector<std::string>& zip_open_paths() { return st().zip_open_paths; }
void zip_open_answer(const std::string& path, int32_t r) { st().zip_open_results[path] = r; }

std::string root() { return st().root; }
// Puts a simulated path under the root; "a/b" and "/a/b" give the same host path. Nothing else is
// normalised, so a path given to fail_write must be spelled as the code under test opens it.
std::string host_path(const char* p) { return st().root + (p[0] == '/' ? "" : "/") + p; }
uint32_t open_files() { return static_cast<uint32_t>(st().files.size()); }
uint32_t open_calls(const char* path) {
  auto it = st().open_calls.find(path);
  return it == st().open_calls.end() ? 0 : it->second;
}
void fail_write_ofst(const char* path) { st().fail_wr_path = host_path(path); }
void fail_write(const char* path) { st().fail_seq_wr_path = host_path(path); }
uint32_t dyn_linker_calls() { return st().dyn_linker; }
void dirty_set(int32_t v) { st().dirty = v; }
fil_iattr last_iattr() { return st().iattr; }
int32_t last_iattr_h() { return st().iattr_h; }

void rgn_set(uint32_t rgn, const bytes& v) { st().rgn[rgn] = v; }
void rgn_status_set(uint32_t rgn, uint16_t status) { st().rgn_status[rgn] = status; }
const std::vector<uint32_t>& rgn_status_asks() { return st().rgn_status_asks; }
const std::vector<std::pair<uint32_t, uint32_t>>& restarts() { return st().restarts; }
void restart_answer(uint32_t r) { st().restart_result = r; }
// When the host file can't be opened the region keeps what it had, and the result tells the test
// that the file is not there.
bool rgn_file(uint32_t rgn, const std::string& host_file) {
  std::ifstream in(host_file, std::ios::binary);
  if (!in) return false;
  st().rgn[rgn] = bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return true;
}
void reg_hw_set(uint32_t reg, int32_t v) { st().hw_reg[reg] = v; }
void out_regs_set(uint32_t n) { st().out_regs = n; }
uint32_t anlg_outp_mode(uint32_t ch) {
  auto it = st().anlg_mode.find(ch);
  return it == st().anlg_mode.end() ? 0xFFFFFFFFu : it->second;
}
void anlg_outp_set(uint32_t ch, uint16_t v) { st().anlg_outp[ch] = v; }
void keys_set(uint32_t w0, uint32_t w1, uint32_t w2) {
  st().keys[0] = w0;
  st().keys[1] = w1;
  st().keys[2] = w2;
}

uint32_t color_requests() { return st().color_calls; }
uint32_t color_requests_by(uint32_t task) {
  auto it = st().color_calls_by.find(task);
  return it == st().color_calls_by.end() ? 0 : it->second;
}
const std::vector<uint32_t>& color_unmaps() { return st().color_unmaps; }

// Steps add up until the knobs are read: +2 and then -3 read as -1. Indexes from 20 on are
// ignored.
void knob_add(uint32_t idx, int8_t step) {
  if (idx < 20) st().knobs[idx] = static_cast<int8_t>(st().knobs[idx] + step);
}
void set_run_state(uint32_t id, uint16_t v) {
  if (id < TSK_TSK_CNT) st().run_state[id] = v;
}
const std::vector<alert>& alerts() { return st().alerts; }
uint32_t alert_clears() { return st().alert_clears; }
const std::vector<alert_change>& alert_queue() { return st().alert_queue; }
const std::vector<reply_rec>& replies() { return st().reply_log; }
// Packs the three selectors into one key: the level from bit 40, the acknowledge selector in bits
// 8 to 39, the mask in the low 8 bits. Level 2, acked 1, mask 4 give 0x20000000104. The selector
// can be negative, so it is made unsigned before widening; otherwise its sign bits would run over
// the level.
static uint64_t alert_cnt_key(uint8_t lvl, int32_t acked, uint8_t mask) {
  return uint64_t{lvl} << 40 | uint64_t{static_cast<uint32_t>(acked)} << 8 | mask;
}
void alert_cnt_set(uint8_t lvl, int32_t acked, uint8_t mask, uint16_t n) {
  st().alert_cnt[alert_cnt_key(lvl, acked, mask)] = n;
}

const std::vector<alert_ack>& alert_acks() { return st().alert_acks; }
void clear_alert_acks() { st().alert_acks.clear(); }

void alert_audio_set(uint32_t which, uint32_t msg, uint8_t on) {
  if (which < 2 && msg < 50) st().alert_audio[which][msg] = on;
}

// Looks a colour up without giving it an index and without counting a request, so that checks in a
// test don't disturb what they measure. A colour nobody has asked for gives -1.
int32_t color_index(uint8_t r, uint8_t gg, uint8_t b) {
  const state& s = st();
  uint32_t rgb = uint32_t{r} << 16 | uint32_t{gg} << 8 | b;
  for (uint32_t i = 0; i < s.palette_used; ++i)
    if (s.palette[i] == rgb) return static_cast<int32_t>(i);
  return -1;
}

const std::vector<gdi_call>& gdi_calls() { return st().gdi; }
// Drops the calls and the uploaded images kept with them. The last level 0 image, the texture ids
// and the array pointers last given stay, so drawing can go on across it.
void clear_gdi_calls() {
  st().gdi.clear();
  st().tex_images.clear();
}
const std::vector<bytes>& tex_images() { return st().tex_images; }
const bytes& last_tex_level0() { return st().tex_level0; }
uint32_t gdi_count(const char* name) {
  uint32_t n = 0;
  for (const gdi_call& c : st().gdi) n += c.name == name;
  return n;
}
const window& wnd(int32_t idx) { return st().wnds[idx]; }
int32_t current_window() { return st().cur_wnd; }

}  // namespace kf

using namespace kf;

// ======== the kernel's entries ========

extern "C" {
// As on the kernel, libraries loaded with the program see the scheduler stopped; it runs from the
// first reset on.
std::atomic<uint8_t> TSK_sch_running{0};
// The fake never starts a scheduler: its libraries fill their per-run state on the flag alone.
std::atomic<uint32_t> TSK_sch_starts{0};
uint8_t reg_state = REG_STATE_READY;

// Pairs may nest; calls count as bracketed until the outermost pair is closed.
void SYS_enter_krnl(void) { ++t_krnl; }
void SYS_exit_krnl(void) { --t_krnl; }

uint32_t TSK_pvg_get_id(void) {
  bracketed();
  return caller();
}

uint32_t TSK_pvg_get_timer(void) {
  bracketed();
  return st().clock;
}

// Derived from the millisecond clock, so it moves in steps of 1000 and wraps at 32 bits, after
// 4294967 ms.
uint32_t TSK_pvg_get_us_timer(void) { return st().clock * 1000; }

// Copies a task's name: the caller's own for kind 0, that of the given id for kind 1. The result
// counts the closing NUL, so the name "pn" gives 3 and needs a size of at least 3. On any refusal
// the result is 0 and the buffer is untouched.
uint32_t TSK_pvg_get_tsk_info(void* buf, uint32_t kind, uint32_t id, uint32_t size) {
  bracketed();
  if (!buf || (kind != 0 && kind != 1)) return 0;
  if (kind == 0) id = caller();
  if (id >= TSK_TSK_CNT) return 0;
  const std::string& n = st().tasks[id].name;
  if (n.size() + 1 > size) return 0;
  memcpy(buf, n.c_str(), n.size() + 1);
  return static_cast<uint32_t>(n.size() + 1);
}

// The send is logged before anything can refuse it. The bits are only left pending; a receiver
// whose turn it isn't sees them when the test posts it. Sends to tasks that don't exist succeed
// and show in the log alone.
uint32_t TSK_pvg_send_evnt(uint32_t id, uint32_t bits) {
  bracketed();
  st().sends.push_back({sent::EVNT, caller(), id, bits, 0, 0, {}});
  uint32_t r;
  if (take_inject(&r)) return r;
  if (id >= TSK_TSK_CNT) return TSK_INVALID;
  if (st().tasks[id].exists) st().tasks[id].pending |= bits;
  return TSK_OK;
}

// The point where a task gives the turn back. With bits already pending it returns at once and the
// task keeps running inside the same post(). After post(id, 0) it returns with a word of 0. A null
// pointer still uses up the pending bits before TSK_NULL_PTR is returned.
uint32_t TSK_pvg_wait_evnt(uint32_t* bits) {
  bracketed();
  if (t_task < 0) return TSK_NOT_PERMITTED;
  task& t = st().tasks[t_task];
  std::unique_lock<std::mutex> lk(g_mu);
  if (!t.pending) {
    t.go = false;
    g_cv.notify_all();
    g_cv.wait(lk, [&] { return t.go || g_stopping; });
    if (g_stopping) {
      // The jump out of here doesn't run the lock's destructor, so it is unlocked by hand;
      // task_main would otherwise wait for ever on a mutex its own thread still holds.
      lk.unlock();
      end_task(t);
    }
  }
  if (bits) *bits = t.pending;
  t.pending = 0;
  return bits ? TSK_OK : TSK_NULL_PTR;
}

// Takes no length: the receiver's message size says how many bytes are read from msg, or 204 for
// an id out of range. Note the sense of append: 0 puts the message at the front of the queue, any
// other value at the end.
uint32_t TSK_pvg_send_msg(uint32_t id, const void* msg, int32_t timeout, uint32_t append) {
  bracketed();
  uint32_t len = id < TSK_TSK_CNT ? st().tasks[id].msg_size : 204;
  sent s{sent::MSG, caller(), id, 0, append, timeout, {}};
  if (msg) s.data.assign(static_cast<const uint8_t*>(msg), static_cast<const uint8_t*>(msg) + len);
  st().sends.push_back(s);
  uint32_t r;
  if (take_inject(&r)) return r;
  if (!msg) return TSK_NULL_PTR;
  return queue_msg(caller(), id, msg, len, append == 0);
}

// The answer is looked for in a fixed order: an injected result, the check for a null message, a
// replier if the send is a request, a reply given with reply_set, and last the receiver's queue.
// The first that applies decides, so a message that was answered is never queued as well.
uint32_t TSK_pvg_send_msg_ex(uint32_t id, tsk_rqst_type* rq) {
  bracketed();
  if (!rq) return TSK_NULL_PTR;
  sent s{sent::MSG_EX, caller(), id, 0, rq->mode, rq->timeout, {}};
  if (rq->msg) s.data.assign(static_cast<const uint8_t*>(rq->msg), static_cast<const uint8_t*>(rq->msg) + rq->size);
  st().sends.push_back(s);
  uint32_t r;
  if (take_inject(&r)) return r;
  if (!rq->msg) return TSK_NULL_PTR;
  auto rr = st().repliers.find(id);
  if ((rq->mode & TSK_MODE_RQST) && rr != st().repliers.end()) return rr->second(s.data, rq->reply);
  auto rp = st().replies.find(id);
  if (rp != st().replies.end() && rq->reply) {
    const bytes& d = rp->second.first;
    // Copies no more than the caller's buffer takes, but then reports the reply's full size. A
    // 10-byte reply into a 4-byte buffer copies 4 bytes and gives size 10, so the caller can tell
    // it was cut.
    if (rq->reply->buf && !d.empty()) memcpy(rq->reply->buf, d.data(), std::min<size_t>(d.size(), rq->reply->size));
    rq->reply->size = static_cast<uint32_t>(d.size());
    rq->reply->result = rp->second.second;
    return TSK_OK;
  }
  // Here the end of the queue is the normal case and the front has to be asked for, the opposite
  // of a 0 passed to TSK_pvg_send_msg.
  return queue_msg(caller(), id, rq->msg, rq->size, (rq->mode & TSK_MODE_FRONT) != 0);
}

// Takes the oldest message of the caller's own queue and never waits for one. The whole slot is
// copied, so buf must have room for the task's full message size, even if the length reported is
// shorter. With a null buffer the message stays in the queue.
uint32_t TSK_pvg_get_msg_len(void* buf, uint32_t* sender, uint32_t* len) {
  bracketed();
  uint32_t id = caller();
  task& t = st().tasks[id];
  if (t.queue.empty()) return TSK_NO_MSG;
  if (!buf) return TSK_NULL_PTR;
  memcpy(buf, t.queue.front().data(), t.queue.front().size());
  t.queue.pop_front();
  uint32_t from = t.senders.empty() ? 0 : t.senders.front();
  if (!t.senders.empty()) t.senders.pop_front();
  uint32_t n = t.lens.empty() ? t.msg_size : t.lens.front();
  if (!t.lens.empty()) t.lens.pop_front();
  // A recorded sender of 0 is reported as the receiver's own id. To have another one reported, a
  // test queues the message with push_msg_from.
  if (sender) *sender = from ? from : id;
  if (len) *len = n;
  return TSK_OK;
}

uint32_t TSK_pvg_get_msg(void* buf, uint32_t* sender) { return TSK_pvg_get_msg_len(buf, sender, nullptr); }

// Never waits: a semaphore held by another task gives TSK_TIMEOUT at once, since nobody could
// release it while the caller has the turn. The attempt and its timeout are logged first, even for
// a bad number. The holder may reserve again, but reservations are not counted, so one release
// frees it.
uint32_t TSK_pvg_reserve_smphr(uint32_t n, int32_t timeout) {
  bracketed();
  st().smphr_rsvs.push_back({n, timeout});
  if (n >= TSK_SMPHR_CNT) return TSK_INVALID;
  int32_t& h = st().holder[n];
  if (h >= 0 && h != static_cast<int32_t>(caller())) return TSK_TIMEOUT;
  h = static_cast<int32_t>(caller());
  return TSK_OK;
}

uint32_t TSK_pvg_reserve_avbl_smphr(uint32_t n) { return TSK_pvg_reserve_smphr(n, 0); }

// A release by anyone but the holder fails the test on the spot, besides returning the kernel's
// error, so it can't go unnoticed in code that ignores the result.
uint32_t TSK_pvg_release_smphr(uint32_t n) {
  bracketed();
  if (n >= TSK_SMPHR_CNT) return TSK_INVALID;
  int32_t& h = st().holder[n];
  if (h != static_cast<int32_t>(caller())) {
    ADD_FAILURE() << "semaphore " << n << " released by task " << caller() << ", which does not hold it";
    return TSK_NOT_HOLDER;
  }
  h = -1;
  // Called when the semaphore is already free, so the hook can act as another task that takes it
  // at this moment.
  if (st().on_release) st().on_release(n);
  return TSK_OK;
}

// Doesn't sleep: it moves the clock forward by the given time, so loops that wait for a timeout
// end quickly. No other task runs meanwhile; the hook, called with the clock already moved, is the
// place to change something during the wait.
uint32_t TSK_pvg_suspend(uint32_t ms_) {
  bracketed();
  st().clock += ms_;
  ++st().suspends;
  if (st().on_suspend) st().on_suspend(ms_);
  return TSK_OK;
}

// Starts nothing. It answers from what image_set gave for the image: the chosen error, or the
// process and task numbers in out[0] and out[1]. The request is logged even if the image is
// unknown, which gives ERR_NOENT.
int32_t TSK_pvg_create_process(const char* image, uint32_t, uint32_t* out) {
  bracketed();
  if (!image || !*image) return ERR_INVAL;
  st().creates.push_back(image);
  auto it = st().images.find(image);
  if (it == st().images.end()) return ERR_NOENT;
  if (it->second.result != ERR_OK) return it->second.result;
  if (out) {
    out[0] = it->second.proc;
    out[1] = it->second.task;
  }
  return ERR_OK;
}

uint32_t TSK_pvg_reply_msg(uint32_t id, const tsk_reply_type* r) {
  bracketed();
  if (r) {
    reply_rec rec{id, r->result, {}};
    if (r->buf) rec.data.assign(static_cast<const uint8_t*>(r->buf), static_cast<const uint8_t*>(r->buf) + r->size);
    st().reply_log.push_back(rec);
  }
  return TSK_NOT_WAITING;   // requests with a reply are answered by their repliers
}

uint32_t TSK_pvg_restart(uint32_t id, uint32_t start) {
  bracketed();
  st().restarts.push_back({id, start});
  return st().restart_result;
}

// Logs the request. If a task kills its own process, named by number or as TSK_PROC_CALLER, the
// call doesn't return, as on a real kernel; only the calling task's thread ends. From the test
// thread, or for another process, it returns ERR_OK and nothing is stopped.
int32_t TSK_pvg_kill_process(uint32_t idx, uint32_t restart, int32_t err, const void* rec) {
  bracketed();
  kill_rec k{idx, restart, err, rec != nullptr, {}};
  if (rec) memcpy(&k.rec, rec, sizeof k.rec);
  st().kills.push_back(k);
  if (t_task >= 0) {
    task& t = st().tasks[t_task];
    if (idx == TSK_PROC_CALLER || idx == t.proc) {
      // The jump skips the SYS_exit_krnl calls that would have brought the depth back to 0.
      t_krnl = 0;
      end_task(t);
    }
  }
  return ERR_OK;
}

uint32_t TSK_pvg_proc_status(uint32_t idx) {
  bracketed();
  apply_sched();
  return idx < TSK_PROC_CNT ? st().status[idx] : 0;
}

// A task sets the status of its own process. The test thread belongs to none and sets that of
// process 0, whatever id it calls as.
void TSK_pvg_set_proc_status(uint32_t value) {
  bracketed();
  uint32_t proc = t_task >= 0 ? st().tasks[t_task].proc : 0;
  st().status[proc] = value;
}

// The fake runs no task threads and no process end: the hooks are taken and never run.
uint32_t TSK_pvg_at_task_end(tsk_end_hook_type) { return TSK_OK; }
uint32_t TSK_pvg_at_proc_exit(tsk_end_hook_type fn) { return fn ? TSK_OK : TSK_INVALID; }

int32_t HWM_pvg_log_err(const void* rec) {
  if (!rec) return ERR_FAULT;
  HWM_err_rprt_type r;
  memcpy(&r, rec, sizeof r);
  st().logs.push_back(r);
  if (st().on_log) st().on_log(r);
  return ERR_OK;
}

// ---- memory checks of the kernel's library code ----
uint32_t mem_copy_from_user(void* dst, const void* src, uint32_t n) {
  if (!dst || !src) return n;
  memcpy(dst, src, n);
  return 0;
}
uint32_t mem_copy_to_user(void* dst, const void* src, uint32_t n) { return mem_copy_from_user(dst, src, n); }
bool mem_access_ok(int, const void* p, uint32_t) { return p != nullptr; }
int32_t mem_get_user_u32(uint32_t* v, const void* p) {
  if (!v || !p) return ERR_FAULT;
  memcpy(v, p, 4);
  return ERR_OK;
}
int32_t mem_strlen_user(const char* p) { return p ? static_cast<int32_t>(strlen(p)) : ERR_FAULT; }

// Takes a 32-bit address, which is enough for what FIL_vfs_mmap returns, since that maps in the
// low part of the address space.
int32_t mem_unmap(uint32_t addr, uint32_t len) {
  if (!addr || !len) return ERR_INVAL;
  munmap(reinterpret_cast<void*>(static_cast<uintptr_t>(addr)), len);
  return ERR_OK;
}

// ---- registry ----
int32_t reg_read(uint32_t tag, void* buf, uint32_t size, void* hdr) {
  state& s = st();
  uint32_t t = tag & 0xFFFF;
  // The header is filled before any of the checks, so the caller gets the version, in bytes 12 and
  // 13, even when the read itself fails.
  if (hdr) {
    memset(hdr, 0, 16);
    auto v = s.reg_ver.find(t);
    const uint16_t ver = v == s.reg_ver.end() ? 0 : v->second;
    memcpy(static_cast<uint8_t*>(hdr) + 12, &ver, 2);
  }
  auto inj = s.reg_rd_inj.find(t);
  if (inj != s.reg_rd_inj.end() && inj->second.second != 0) {
    if (inj->second.second > 0) --inj->second.second;
    return inj->second.first;
  }
  if (!buf) return ERR_FAULT;
  auto it = s.reg.find(t);
  if (it != s.reg.end()) {
    // Copies the shorter of the two sizes and reports success either way. If the stored value is
    // shorter than the buffer, the rest of the buffer keeps its old content.
    memcpy(buf, it->second.data(), std::min<size_t>(size, it->second.size()));
    return ERR_OK;
  }
  auto d = s.reg_dflt.find(t);
  if ((tag & REG_OPT_ACCEPT_DFLT) && d != s.reg_dflt.end()) {
    memcpy(buf, d->second.data(), std::min<size_t>(size, d->second.size()));
    return ERR_USING_DEFAULTS;
  }
  return ERR_NOENT;
}

// The write is logged before an injected result can refuse it, so reg_writes() shows attempts as
// well; a refused one changes neither value, version nor stamp.
int32_t reg_write(uint32_t tag, const void* data, uint32_t size, const uint16_t* write_cnt) {
  state& s = st();
  uint32_t t = tag & 0xFFFF;
  if (tag & REG_OPT_NO_XFIL) ++s.reg_no_xfil;
  s.reg_writes.push_back({t, bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)});
  auto inj = s.reg_wr_inj.find(t);
  if (inj != s.reg_wr_inj.end() && inj->second.second != 0) {
    if (inj->second.second > 0) --inj->second.second;
    return inj->second.first;
  }
  s.reg[t] = s.reg_writes.back().data;
  // A caller that passes a count sets the version to it; otherwise it goes up by one and wraps
  // from 65535 to 0.
  s.reg_ver[t] = write_cnt ? *write_cnt : static_cast<uint16_t>(s.reg_ver[t] + 1);
  s.reg_stamp[t] = ++s.reg_stamp_next;
  return ERR_OK;
}

// One header per tag of the range: valid when the tag holds a value, its stamp as word 1.
int32_t reg_get_tag_hdr(reg_xfil_tag_info* out, uint32_t first, uint32_t last) {
  // out must have room for every tag from first to last, both included: 10 to 12 fills three
  // headers and returns 3.
  if (!out || last < first) return ERR_INVAL;
  state& s = st();
  for (uint32_t t = first; t <= last; ++t) {
    reg_xfil_tag_info& h = out[t - first];
    auto it = s.reg.find(t);
    h.valid = it != s.reg.end();
    h.tag = static_cast<uint16_t>(t);
    // The stamp stands in for a checksum: it changes at each write, even of the same value, which
    // is enough for code that looks for changed tags. A tag never written has 0.
    h.crc = s.reg_stamp.count(t) ? s.reg_stamp[t] : 0;
    h.write_cnt = static_cast<uint16_t>(h.crc);
    h.size = it != s.reg.end() ? static_cast<uint16_t>(it->second.size()) : 0;
  }
  return static_cast<int32_t>(last - first + 1);
}
// The size of a tag that holds a value; ERR_INVAL for others.
int32_t reg_get_tag_info(uint32_t tag, char*) {
  auto it = st().reg.find(tag);
  return it == st().reg.end() ? ERR_INVAL : static_cast<int32_t>(it->second.size());
}
// No backup archive is written on the double.
int32_t reg_bkup_to_xml_arch(uint32_t, const char*, const char*) { return ERR_IO; }
// Copies at most max entries and returns how many, so a table that is larger than the caller's
// buffer is cut without an error.
int32_t reg_get_xfil_tag_data(reg_xfil_tag_info* out, uint32_t max) {
  state& s = st();
  if (!s.reg_xfil_on) return ERR_INVAL;
  if (!out) return ERR_FAULT;
  ++s.reg_xfil_rd;
  const uint32_t n = std::min<uint32_t>(max, static_cast<uint32_t>(s.reg_xfil.size()));
  if (n) memcpy(out, s.reg_xfil.data(), n * sizeof(reg_xfil_tag_info));
  return static_cast<int32_t>(n);
}
int32_t reg_xfil_tags(uint32_t, int32_t) { return ERR_INVAL; }

// ---- system services ----
static uint32_t var_width(uint32_t idx) {
  switch (idx) {
    case 0: case 38: return 2;
    case 1: case 39: return 40;
    case 5: case 16: return 116;
    case 37: case 69: return 12;
    case 4: case 9: case 17: case 18: case 19: case 23: case 25: case 31: case 35:
    case 42: case 45: case 50: case 51: case 52: case 56: case 58: case 64: case 67: return 4;
    default: return 1;
  }
}

// One service for both directions: numbers below SYS_VAR_SET_FIRST read into p, those from it up
// to 69 write from p. A write is kept under its own number and, where the table below names a
// partner, also under the number that reads it back, so a test can look at either.
int32_t SYS_pvg_var_ctrl(uint32_t idx, void* p) {
  bracketed();
  if (idx >= 70) return ERR_INVAL;
  if (!p) return ERR_FAULT;
  uint32_t w = var_width(idx);
  if (idx < SYS_VAR_SET_FIRST) {
    memcpy(p, st().vars[idx], w);
  } else if (idx == 39) {
    // Number 39 takes a text: at most 39 characters are kept and the rest of its 40 bytes is
    // zeroed, so it always ends in a NUL and nothing of a longer earlier text remains. Reading
    // stops at the caller's NUL, so a short string needn't fill 40 bytes.
    size_t n = strnlen(static_cast<const char*>(p), w - 1);
    memset(st().vars[idx], 0, w);
    memcpy(st().vars[idx], p, n);
  } else {
    memcpy(st().vars[idx], p, w);
    // The write numbers of the kernel's variable table: the variable that the number writes
    // reads the value back (64 stamps the clock into variable 31).
    static const uint8_t GET_OF_SET[32] = {0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 14, 17, 18, 19, 20,
                                           21, 22, 23, 255, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37};
    // 255 marks a write number without a partner to read it back. For number 64 the entry is 31.
    uint8_t get = GET_OF_SET[idx - SYS_VAR_SET_FIRST];
    if (idx == SYS_VAR_SET_BOOT_DONE) {
      uint32_t now = st().clock;
      memcpy(st().vars[get], &now, 4);
    } else if (get != 255 && idx != 39) {
      memcpy(st().vars[get], p, var_width(get));
    }
  }
  return ERR_OK;
}

// True while the clock is below either bound, the one set by the test or the one passed in. With
// no bound set and ms_ = 500, the unit is booting up to 499 and no longer at 500.
bool SYS_pvg_is_booting(uint32_t ms_) {
  bracketed();
  return st().clock < st().booting_until || st().clock < ms_;
}

int32_t SYS_pvg_ftr_refresh(void) {
  bracketed();
  ++st().ftr_refreshes;
  return ERR_OK;
}

// A one-byte item, as ftr_set keeps it.
int32_t SYS_pvg_ftr_set(uint32_t item, const void* value) {
  bracketed();
  if (!value) return ERR_FAULT;
  st().ftr[item] = *static_cast<const uint8_t*>(value);
  return ERR_OK;
}

// Bytes given with ftr_set_bytes are copied whole; otherwise a single byte is written, 0 for an
// item nobody has set. An unset item is therefore not an error.
int32_t SYS_pvg_ftr_get(uint32_t item, void* out) {
  bracketed();
  if (!out) return ERR_FAULT;
  auto b = st().ftr_bytes.find(item);
  if (b != st().ftr_bytes.end()) {
    memcpy(out, b->second.data(), b->second.size());
    return ERR_OK;
  }
  auto it = st().ftr.find(item);
  *static_cast<uint8_t*>(out) = it == st().ftr.end() ? 0 : it->second;
  return ERR_OK;
}

uint32_t SIM_proc_rqst(uint32_t rqst) {
  st().sim_rqsts.push_back(rqst);
  auto it = st().sim.find(rqst);
  return it == st().sim.end() ? 0 : it->second;
}

// Works directly on the variable table, so the date can be set equally with var_set or
// SYS_set_date_time. The validity byte is returned whether or not dt is null.
uint8_t SYS_get_date_time(uint32_t* dt) {
  if (dt) memcpy(dt, st().vars[SYS_VAR_DATE_TIME], 4);
  return st().vars[SYS_VAR_DATE_VALID][0];
}

void SYS_set_date_time(uint32_t dt, uint8_t valid) {
  memcpy(st().vars[SYS_VAR_DATE_TIME], &dt, 4);
  st().vars[SYS_VAR_DATE_VALID][0] = valid;
}

int32_t SYS_get_utc_time_ofst(void) {
  int32_t v = 0, dflt = 0;
  REG_read_or_write_dflt(3012, &v, sizeof v, &dflt);
  return v;
}

// The event log as the kernel keeps it: type 0 only (another is the kernel's fatal report), the
// first 100 bytes of the data, slots taken from 0 on.
int32_t SYS_pvg_log_write(SYS_log_entry_type type, const void* data, uint32_t size) {
  if (type != SYS_LOG_ENTRY_SW_UPDATE) {
    UTL_rpt_err("sys_log", 139, UTL_RPT_FATAL, "bad log entry type");
    return ERR_INVAL;
  }
  if (size && !data) return ERR_INVAL;
  if (st().log.size() >= SYS_LOG_SLOT_CNT) return ERR_NOSPC;
  SYS_log_evnt_type e{};
  e.valid = 1;
  e.type = type;
  // Longer data is cut to the slot's size without an error. Shorter data leaves zeros behind it,
  // as the entry starts out cleared.
  if (size) memcpy(e.data, data, size < SYS_LOG_DATA_SIZE ? size : SYS_LOG_DATA_SIZE);
  st().log.push_back(e);
  return ERR_OK;
}

// Returns the slot number itself when the slot is in use, so a caller can walk the log by asking
// for the result plus one until ERR_NOENT. out may be null to ask only whether there is an entry.
int32_t SYS_pvg_log_search(uint32_t first, uint32_t options, SYS_log_evnt_type* out) {
  if (first >= SYS_LOG_SLOT_CNT || options != 0) return ERR_INVAL;
  if (first >= st().log.size()) return ERR_NOENT;
  if (out) *out = st().log[first];
  return static_cast<int32_t>(first);
}

int32_t SYS_pvg_actvte_pilot_prof(const char* path, uint8_t) {
  st().prof_actvtes.push_back(path ? path : "");
  return st().prof_actvte_r;
}

// ---- files ----
int32_t FIL_vfs_open(const char* path, uint32_t flags, uint32_t) {
  if (!path) return ERR_FAULT;
  // The longest path accepted has 127 characters, which leaves room for the NUL in 128.
  if (strlen(path) >= 128) return ERR_NAMETOOLONG;
  int of = 0;
  if (flags & 0x100)
    of = O_RDONLY | O_DIRECTORY;
  else if ((flags & 0x6) == 0x6)
    of = O_RDWR;
  else if (flags & 0x2)
    of = O_WRONLY;
  else
    of = O_RDONLY;
  if (flags & 0x8) of |= O_CREAT;
  if (flags & 0x40) of |= O_APPEND;
  // Counted before the host is asked, so attempts that fail are included. The key is the path as
  // the caller spelled it.
  ++st().open_calls[path];
  std::string hp = host_path(path);
  int fd = open(hp.c_str(), of, 0644);
  if (fd < 0) return err_of(errno);
  int32_t h = st().next_h;
  st().next_h += 4;
  st().files[h] = {fd, hp};
  return h;
}

int32_t FIL_vfs_close(int32_t h) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  close(f->fd);
  st().files.erase(h);
  return ERR_OK;
}

int32_t FIL_vfs_read(int32_t h, void* buf, uint32_t count) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  ssize_t n = read(f->fd, buf, count);
  return n < 0 ? err_of(errno) : static_cast<int32_t>(n);
}

// Leaves the file's position where it was, unlike FIL_vfs_read. A null offset reads from the
// start.
int32_t FIL_vfs_read_ofst(int32_t h, void* buf, uint32_t count, const int64_t* ofst) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  ssize_t n = pread(f->fd, buf, count, ofst ? *ofst : 0);
  return n < 0 ? err_of(errno) : static_cast<int32_t>(n);
}

// The kernel's check of a held file: the double keeps no expected values, so it refuses every
// file, as the kernel refuses a bad handle or a mismatch.
int32_t utl_file_crc_check(int32_t, uint32_t) { return ERR_INTEGRITY; }

int32_t FIL_vfs_write(int32_t h, const void* buf, uint32_t count) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  // Only plain writes fail here; writes at an offset have their own switch. A test can so break
  // one way of writing to a file and leave the other working.
  if (f->path == st().fail_seq_wr_path) return ERR_IO;
  ssize_t n = write(f->fd, buf, count);
  return n < 0 ? err_of(errno) : static_cast<int32_t>(n);
}

int32_t FIL_vfs_write_ofst(int32_t h, const void* buf, uint32_t count, const int64_t* ofst) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  if (f->path == st().fail_wr_path) return ERR_IO;
  ssize_t n = pwrite(f->fd, buf, count, ofst ? *ofst : 0);
  return n < 0 ? err_of(errno) : static_cast<int32_t>(n);
}

int64_t FIL_vfs_seek(int32_t h, int64_t ofst, uint32_t whence) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  off_t r = lseek(f->fd, ofst, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
  return r < 0 ? err_of(errno) : r;
}

// The request is kept for the test before the size is applied, so last_iattr() shows it even if
// the truncation fails. Of the attributes, only the size has an effect on the file.
int32_t fil_vfs_set_iattr(int32_t h, const fil_iattr* a) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  if (!a) return ERR_FAULT;
  st().iattr = *a;
  st().iattr_h = h;
  if ((a->valid & FIL_ATTR_SIZE) && ftruncate(f->fd, static_cast<off_t>(a->size)) != 0) return ERR_INVAL;
  return ERR_OK;
}

// The kernel's file checksum: the reflected CRC-32 register from 0xFFFFFFFF over start..end
// (the whole file from start when end is 0, which must then leave 0), without final inversion.
int32_t FIL_vfs_crc32(int32_t h, uint32_t start, uint32_t end, uint32_t* crc) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  struct stat sb;
  if (fstat(f->fd, &sb) != 0) return err_of(errno);
  const uint64_t size = static_cast<uint64_t>(sb.st_size);
  const uint64_t stop = end ? end : size;
  // Refuses an empty or backward range and, for a whole file, one of 5 bytes or fewer.
  if ((end && start >= end) || (!end && size <= 5)) return ERR_INVAL;
  uint32_t r = 0xFFFFFFFFu;
  uint8_t buf[4096];
  for (uint64_t pos = start; pos < stop;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof buf, stop - pos));
    // A range that reaches past the end of the file reads short and gives ERR_IO, not a checksum
    // of what there was.
    if (pread(f->fd, buf, n, static_cast<off_t>(pos)) != static_cast<ssize_t>(n)) return ERR_IO;
    for (size_t i = 0; i < n; ++i) {
      r ^= buf[i];
      // One bit per round without a branch: 0 - 1 is all ones and keeps the polynomial, 0 - 0 is 0
      // and drops it.
      for (int k = 0; k < 8; ++k) r = (r >> 1) ^ (0xEDB88320u & (0u - (r & 1u)));
    }
    pos += n;
  }
  if (!crc) return ERR_FAULT;
  *crc = r;
  // Running the register over its own value, lowest byte first, gives 0. A file that ends in the
  // checksum of what precedes it therefore leaves 0, and any other remainder means its content
  // doesn't match. For a given range the caller does the comparing, and the value is stored in
  // both cases.
  return !end && r != 0 ? ERR_INTEGRITY : ERR_OK;
}

int32_t FIL_vfs_size(int32_t h) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  struct stat sb;
  if (fstat(f->fd, &sb) != 0) return err_of(errno);
  return static_cast<int32_t>(sb.st_size);
}

int32_t FIL_vfs_truncate(int32_t h, uint32_t size, uint32_t) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  return ftruncate(f->fd, size) == 0 ? ERR_OK : err_of(errno);
}

int32_t FIL_vfs_fstat(int32_t h, fil_stat* out) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  struct stat sb;
  if (fstat(f->fd, &sb) != 0) return err_of(errno);
  memset(out, 0, sizeof *out);
  out->size = static_cast<uint32_t>(sb.st_size);
  return ERR_OK;
}

int32_t FIL_vfs_ioctl(int32_t, uint32_t, uintptr_t, uint32_t) { return ERR_NOT_SUPPORTED; }

// MAP_32BIT keeps the address in the low 2 GB, so it fits the result as a positive number and
// can't be taken for an error code. The mapping is shared, so writes reach the file and its other
// mappings. The offset must be a multiple of the page size.
int32_t FIL_vfs_mmap(int32_t h, uint32_t, uint32_t len, uint32_t ofst, uint32_t prot, uint32_t) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  int p = PROT_READ | ((prot & 2) ? PROT_WRITE : 0);
  void* a = mmap(nullptr, len, p, MAP_SHARED | MAP_32BIT, f->fd, ofst);
  if (a == MAP_FAILED) return ERR_NOMEM;
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(a));
}

int32_t FIL_vfs_mkdir(const char* path, uint32_t) {
  return mkdir(host_path(path).c_str(), 0755) == 0 ? ERR_OK : err_of(errno);
}
int32_t FIL_vfs_rmdir(const char* path) { return rmdir(host_path(path).c_str()) == 0 ? ERR_OK : err_of(errno); }
int32_t FIL_vfs_delete(const char* path) { return unlink(host_path(path).c_str()) == 0 ? ERR_OK : err_of(errno); }
int32_t FIL_vfs_rename(const char* from, const char* to) {
  return rename(host_path(from).c_str(), host_path(to).c_str()) == 0 ? ERR_OK : err_of(errno);
}
// The target is put under the root as well, so that the link leads to the simulated file and not
// to a path of the host.
int32_t FIL_vfs_symlink(const char* target, const char* link) {
  return symlink(host_path(target).c_str(), host_path(link).c_str()) == 0 ? ERR_OK : err_of(errno);
}

// Copies from the source's current position to its end, to wherever the target stands. Both
// positions move, so a source that was read before must be set back to the start first.
int32_t FIL_vfs_copy(int32_t dst, int32_t src) {
  file_h* d = file_of(dst);
  file_h* s = file_of(src);
  if (!d || !s) return ERR_BADF;
  char buf[4096];
  for (;;) {
    ssize_t n = read(s->fd, buf, sizeof buf);
    if (n < 0) return err_of(errno);
    if (n == 0) return ERR_OK;
    if (write(d->fd, buf, n) != n) return ERR_IO;
  }
}

int32_t FIL_vfs_memmove_swi(const fil_memmove_args*) { return ERR_NOT_SUPPORTED; }
// Directory records as the file layer writes them: the 24-byte head (next position, record
// length, size, time, mode) and the name with its NUL, each record padded to 4 bytes; "." and
// ".." first, then the entries by name. The bytes written, 0 at the end.
int32_t FIL_vfs_read_dir_cnt(int32_t h, void* buf, uint32_t size, int32_t max_cnt) {
  file_h* f = file_of(h);
  if (!f) return ERR_BADF;
  if (!buf) return ERR_FAULT;
  std::vector<std::string> names = {".", ".."};
  // The directory is listed anew at each call and dir_pos counts in the sorted list, which makes
  // the order the same on every host. Adding or removing entries between two calls shifts what the
  // position refers to.
  if (DIR* d = opendir(f->path.c_str())) {
    std::vector<std::string> rest;
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) rest.push_back(e->d_name);
    closedir(d);
    std::sort(rest.begin(), rest.end());
    names.insert(names.end(), rest.begin(), rest.end());
  } else {
    return ERR_NOTDIR;
  }
  uint8_t* out = static_cast<uint8_t*>(buf);
  uint32_t used = 0;
  int32_t cnt = 0;
  while (f->dir_pos < names.size() && (max_cnt < 0 || cnt < max_cnt)) {
    const std::string& n = names[f->dir_pos];
    // Room for the head, the name and its NUL, rounded up to 4: a 3-character name takes 24 + 3 +
    // 1 = 28 bytes, one of 4 characters 29, rounded to 32.
    const uint32_t len = (24 + static_cast<uint32_t>(n.size()) + 1 + 3) & ~3u;
    // A record is never split. One that doesn't fit stays for the next call, as dir_pos hasn't
    // moved past it.
    if (used + len > size) break;
    struct stat sb = {};
    stat((f->path + "/" + n).c_str(), &sb);
    fil_dirent e = {};
    e.next_pos = f->dir_pos + 1;
    e.rec_len = len;
    e.size = static_cast<uint64_t>(sb.st_size);
    e.mode = S_ISDIR(sb.st_mode) ? 0x1000 : 0x2000;
    // Clears the padding too, so the caller gets no leftover bytes after the name.
    memset(out + used, 0, len);
    memcpy(out + used, &e, sizeof e);
    memcpy(out + used + 24, n.c_str(), n.size() + 1);
    used += len;
    ++cnt;
    ++f->dir_pos;
  }
  return static_cast<int32_t>(used);
}
int32_t FIL_vfs_sync_all(void) { return ERR_OK; }
int32_t FIL_vfs_has_dirty_data(void) { return st().dirty; }
int32_t FIL_vfs_get_nr_errs(void) { return 0; }
int32_t FIL_vfs_dyn_linker(void) {
  ++st().dyn_linker;
  return ERR_OK;
}

// No archive opens here: the zip library is the kernel's; the opens are counted, their paths
// kept and answered as the test set them (ERR_NOENT by default).
int32_t fil_zip_open(const char* path, uint32_t, fil_zip_arch*, const char*) {
  ++st().zip_opens;
  st().zip_open_paths.push_back(path ? path : "");
  auto it = st().zip_open_results.find(path ? path : "");
  return it == st().zip_open_results.end() ? ERR_NOENT : it->second;
}
int32_t fil_zip_close(fil_zip_arch*) { return ERR_INVAL; }
int32_t fil_zip_find_entry(fil_zip_arch*, const char*, int32_t) { return ERR_NOENT; }
int32_t fil_zip_open_entry(fil_zip_arch*, const char*, uint32_t, const fil_zip_open_prm*) { return ERR_NOENT; }
const char* fil_zip_sys_files_password(void) { return "system"; }
const char* fil_zip_splash_password(void) { return "splash"; }
const char* fil_zip_chart_password(void) { return "chart"; }
const char* SYS_get_rdr_test_keys(void) { return kf::rdr_test_keys(); }
int32_t fil_zip_verify_range(fil_zip_arch*, int32_t, int32_t) { return ERR_OK; }
int32_t fil_zip_open_entry_idx(fil_zip_arch*, int32_t, uint32_t, const fil_zip_open_prm*) { return ERR_NOENT; }
int32_t fil_zip_close_ent(fil_zip_ent*) { return ERR_BADF; }
int32_t fil_zip_write(fil_zip_ent*, const void*, uint32_t) { return ERR_BADF; }
int32_t fil_zip_use_cd_file(fil_zip_arch*, int32_t) { return ERR_INVAL; }
int32_t fil_zip_verify_arch(const char*, const char*) { return ERR_NOENT; }
int32_t fil_zip_extract_named(const char*, const char*, const char*, const char*, const char*) { return ERR_NOENT; }

// No zip entries are ever open here.
int32_t fil_zip_close_hndl(int32_t) { return ERR_BADF; }
int32_t fil_zip_fstat(int32_t, fil_stat*) { return ERR_BADF; }
fil_zip_ent* fil_zip_hndl_to_ent(int32_t) { return nullptr; }
bool fil_zip_verify_ent(int32_t, uint32_t*) { return false; }
bool fil_zip_ent_check(fil_zip_ent*, uint32_t*) { return false; }
int32_t fil_zip_extract(int32_t, int32_t, void*, uint32_t) { return ERR_BADF; }
int32_t fil_zip_read(fil_zip_ent*, void*, uint32_t) { return ERR_BADF; }
int32_t zip_entry_read_ofst(int32_t, void*, uint32_t, int32_t) { return ERR_BADF; }
int32_t zip_entry_seek(int32_t, int32_t, uint32_t) { return ERR_BADF; }

// ---- shared memory: the kernel's attach over the library's mapping ----
bool mem_usr_share_attach(const mem_usr_share_desc* d) {
  if (!d || !d->slot) return false;
  auto usable = [](void* p) {
    intptr_t v = reinterpret_cast<intptr_t>(p);
    return p && !(v < 0 && v >= ERR_LAST);
  };
  void* cur = *d->slot;
  if (usable(cur) && mem_usr_share_hdr_of(cur)->not_valid == 0) return true;
  for (int tries = 0; tries < 2; ++tries) {
    void* fresh = mem_usr_share_map(d);
    // Nothing has been swapped yet, so a failed mapping leaves the slot as it was.
    if (!usable(fresh)) return false;
    // The new mapping is in the slot before the old one is unmapped below, so the slot never
    // points at memory that is gone.
    void* old = __atomic_exchange_n(d->slot, fresh, __ATOMIC_ACQ_REL);
    record_filled(d, fresh);
    if (usable(old)) mem_usr_share_unmap(d, old);
    if (mem_usr_share_hdr_of(fresh)->not_valid == 0) return true;
  }
  return false;
}

// The slot takes the new mapping, which the next reset gives back.
void* mem_usr_share_fill_slot(const mem_usr_share_desc* d, void* data) {
  // Whatever was in the slot goes back to the caller; it is not unmapped here.
  void* before = __atomic_exchange_n(d->slot, data, __ATOMIC_ACQ_REL);
  record_filled(d, data);
  return before;
}

// A producer publishes its store; a reader learns whether its store is published.
bool mem_usr_share_is_valid(const mem_usr_share_desc* d) {
  if (!d || !d->slot) return false;
  void* cur = *d->slot;
  intptr_t v = reinterpret_cast<intptr_t>(cur);
  if (!cur || (v < 0 && v >= ERR_LAST)) return false;
  mem_usr_share_hdr* h = mem_usr_share_hdr_of(cur);
  // Only a producer may clear the mark, so its call succeeds whenever its slot is mapped. A
  // reader's call leaves the header alone and reports it.
  if (d->flags & MEM_USR_SHARE_PRODUCER) h->not_valid = 0;
  return h->not_valid == 0;
}

// ---- hardware ----
uint16_t HWM_pvg_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf) {
  bracketed();
  auto given = st().rgn_status.find(rgn);
  if (given != st().rgn_status.end() && given->second != 0) return given->second;
  auto it = st().rgn.find(rgn);
  // The sum is made in 64 bits: an offset of 0xFFFFFFFF with length 2 would wrap to 1 in 32 bits
  // and pass the check.
  if (it == st().rgn.end() || !buf || uint64_t{ofst} + len > it->second.size()) return 1;
  memcpy(buf, it->second.data() + ofst, len);
  return 0;
}

// Each ask is logged, whatever the answer. size is written only with an answer of 0 for a region
// that has content, so a caller shouldn't rely on it otherwise.
uint16_t HWM_pvg_rgn_status(uint32_t rgn, uint32_t* size, uint8_t* kind) {
  auto it = st().rgn.find(rgn);
  if (kind) *kind = 2;
  st().rgn_status_asks.push_back(rgn);
  auto given = st().rgn_status.find(rgn);
  if (given != st().rgn_status.end()) {
    // A region given state 0 answers its size, as one that was never given a state does.
    if (given->second == 0 && it != st().rgn.end() && size) *size = static_cast<uint32_t>(it->second.size());
    return given->second;
  }
  if (it == st().rgn.end()) return 1;
  if (size) *size = static_cast<uint32_t>(it->second.size());
  return 0;
}

int32_t HWM_pvg_read_reg(uint32_t reg) {
  auto it = st().hw_reg.find(reg);
  return it == st().hw_reg.end() ? 0 : it->second;
}
// The output registers 7 on, as many as the unit has: each reads back 1 when set, else 0.
int32_t HWM_pvg_set_reg(uint32_t reg, uint32_t value) {
  // With the usual 5 output registers, 7 to 11 are accepted. The first test must stay first: for a
  // number below 7 the subtraction would wrap to a huge value.
  if (reg < 7 || reg - 7 >= st().out_regs) return ERR_INVAL;
  st().hw_reg[reg] = value ? 1 : 0;
  return ERR_OK;
}
uint32_t HWM_pvg_out_reg_cnt(void) { return st().out_regs; }

bool HWM_pvg_read_keys(uint32_t* keys) {
  if (keys) memcpy(keys, st().keys, sizeof st().keys);
  return st().keys[0] || st().keys[1] || st().keys[2];
}

bool HWM_pvg_peek_keys(uint32_t* keys) { return HWM_pvg_read_keys(keys); }

// Hands out the steps gathered since the last read and clears them, so that each step is acted on
// once. They are cleared even if acc is null.
bool HWM_pvg_read_knobs(int8_t* acc) {
  bool any = false;
  for (int8_t v : st().knobs) any = any || v != 0;
  if (acc) memcpy(acc, st().knobs, sizeof st().knobs);
  memset(st().knobs, 0, sizeof st().knobs);
  return any;
}

uint16_t TSK_pvg_get_run_state(uint32_t id) {
  bracketed();
  return id < TSK_TSK_CNT ? st().run_state[id] : 0;
}

// ---- alerts ----
static uint16_t alert_id(const void* hdr) {
  const uint8_t* h = static_cast<const uint8_t*>(hdr);
  return static_cast<uint16_t>(h[0] | h[1] << 8);
}

// Raises an alert. One with the same id is removed first and the new one goes to the end, so there
// is one entry per id, the list runs from oldest to newest, and marks made on the old entry are
// not carried over. hdr must point to 84 bytes.
void SYS_pvg_alrt_set_data(const void* hdr, const void* data, uint32_t size) {
  bracketed();
  if (!hdr) return;
  alert a;
  a.hdr.assign(static_cast<const uint8_t*>(hdr), static_cast<const uint8_t*>(hdr) + 84);
  if (data) a.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  auto& v = st().alerts;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->id() == a.id()) {
      v.erase(it);
      break;
    }
  v.push_back(a);
}

void SYS_pvg_alrt_set(const void* hdr) { SYS_pvg_alrt_set_data(hdr, nullptr, 0); }

void SYS_pvg_alrt_clr(uint16_t id) {
  bracketed();
  // Counts the calls, also those for an alert that isn't raised.
  ++st().alert_clears;
  auto& v = st().alerts;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->id() == id) {
      v.erase(it);
      return;
    }
}

bool SYS_pvg_alrt_is_set(const void* hdr) {
  bracketed();
  if (!hdr) return false;
  for (const alert& a : st().alerts)
    if (a.id() == alert_id(hdr)) return true;
  return false;
}

// An alert raised with these data bytes (the unit-specific alerts carry the raising unit).
bool SYS_pvg_alrt_is_set_data(const void* hdr, const void* data, uint32_t size) {
  bracketed();
  if (!hdr) return false;
  for (const alert& a : st().alerts)
    if (a.id() == alert_id(hdr) && a.data.size() == size && (!size || memcmp(a.data.data(), data, size) == 0))
      return true;
  return false;
}

bool SYS_pvg_alrt_is_set_text(const char* main_txt) {
  bracketed();
  if (!main_txt) return false;
  for (const alert& a : st().alerts)
    if (a.main_txt() == main_txt) return true;
  return false;
}

bool SYS_pvg_alrt_get_hdr_text(void* out, const char* main_txt) {
  bracketed();
  if (!out || !main_txt) return false;
  for (const alert& a : st().alerts)
    if (a.main_txt() == main_txt) {
      memcpy(out, a.hdr.data(), a.hdr.size());
      return true;
    }
  return false;
}

bool SYS_pvg_alrt_id_is_set(const void* hdr, void* out) {
  bracketed();
  if (!hdr) return false;
  for (const alert& a : st().alerts)
    if (a.id() == alert_id(hdr)) {
      if (out) memcpy(out, a.hdr.data(), a.hdr.size());
      return true;
    }
  return false;
}

// The n-th raised alert, whatever the selectors.
// The n-th newest alert of the class (5: every class) and acknowledge state (negative: either)
// with notify bit 0, followed by its acknowledged and viewed bytes, as the kernel answers.
bool SYS_pvg_alrt_get(uint32_t n, uint8_t lvl, int32_t acked, void* out) {
  bracketed();
  if (!out) return false;
  const std::vector<alert>& v = st().alerts;
  // The list is in order of raising, so walking it backwards meets the newest alert first.
  for (size_t i = v.size(); i-- > 0;) {
    const alert& a = v[i];
    // Byte 70 of the header is compared with the class, and bit 0 of byte 71 must be set. An alert
    // raised through the queue has zeros in both and is passed over here.
    if (a.hdr.size() < 84 || (lvl != 5 && a.hdr[70] != lvl) || !(a.hdr[71] & 1)) continue;
    if (acked >= 0 && static_cast<int32_t>(a.acked) != acked) continue;
    // Counts matching alerts only: with n = 1 the first match is skipped and the second returned.
    if (n-- != 0) continue;
    // out needs 86 bytes, the header's 84 and the two marks after it.
    uint8_t* o = static_cast<uint8_t*>(out);
    memcpy(o, a.hdr.data(), 84);
    o[84] = a.acked ? 1 : 0;
    o[85] = a.viewed ? 1 : 0;
    return true;
  }
  return false;
}

// For a single id the result says whether the alert is raised, even if it was acknowledged before.
// For 0xFFFF every alert is acknowledged and the result says whether one of them was still open.
// The mask and the level are only logged and select nothing.
bool SYS_pvg_alrt_ack(uint8_t mask, uint16_t id, uint8_t lvl) {
  bracketed();
  st().alert_acks.push_back({mask, id, lvl});
  bool any = false;
  for (alert& a : st().alerts)
    if (a.id() == id || id == 0xFFFF) {
      any = any || !a.acked;
      a.acked = true;
      if (id != 0xFFFF) return true;
    }
  return any;
}

void SYS_pvg_alrt_queue(uint16_t id, uint8_t state, uint8_t set) {
  bracketed();
  st().alert_queue.push_back({id, state, set});
}

void SYS_pvg_alrt_queue_flush(void) {
  bracketed();
  // The changes are taken out before they are applied, so the queue is already empty while the
  // alert services run.
  const std::vector<alert_change> q = std::move(st().alert_queue);
  st().alert_queue.clear();
  for (const alert_change& c : q) {
    // A queued change carries only an id, so the alert is raised with a header that is zero apart
    // from it: no text, class 0.
    uint8_t hdr[84] = {};
    hdr[0] = static_cast<uint8_t>(c.id);
    hdr[1] = static_cast<uint8_t>(c.id >> 8);
    if (!c.set) {
      SYS_pvg_alrt_clr(c.id);
      continue;
    }
    // An alert that is already up is left alone, which keeps its header, its marks and its place
    // in the order.
    if (SYS_pvg_alrt_is_set(hdr)) continue;
    SYS_pvg_alrt_set(hdr);
    // Relies on a newly raised alert being put at the end of the list.
    st().alerts.back().ack_flags = c.ack_flags;
  }
}

// What the state will be after the next flush: it starts from the raised alerts, and each queued
// change of the id overrides what came before. A raised alert with a clear and then a set queued
// counts as set.
bool SYS_pvg_alrt_is_set_queued(uint16_t id) {
  bracketed();
  bool set = false;
  for (const alert& a : st().alerts) set = set || a.id() == id;
  for (const alert_change& c : st().alert_queue)
    if (c.id == id) set = c.set != 0;
  return set;
}

bool SYS_pvg_alrt_is_acked(uint16_t id) {
  bracketed();
  for (const alert& a : st().alerts)
    if (a.id() == id) return a.acked;
  return false;
}

void SYS_pvg_alrt_viewed(uint16_t id) {
  bracketed();
  for (alert& a : st().alerts)
    if (a.id() == id) a.viewed = true;
}

// Hands out the pending requests of the kind and clears them, as the kernel does.
void SYS_pvg_alrt_audio_get(uint32_t which, void* out) {
  bracketed();
  if (!out) return;
  uint8_t* f = st().alert_audio[which ? 1 : 0];
  memcpy(out, f, 50);
  memset(f, 0, 50);
}

// Answers what alert_cnt_set gave for exactly these three selectors, else 0. The raised alerts are
// not counted, so a test has to set the numbers its code asks for.
uint16_t SYS_pvg_alrt_cnt(uint8_t lvl, int32_t acked, uint8_t mask) {
  bracketed();
  auto it = st().alert_cnt.find(alert_cnt_key(lvl, acked, mask));
  return it == st().alert_cnt.end() ? 0 : it->second;
}

int32_t CPU_pvg_empty_trace(const void* rec) { return rec ? 0 : -12; }

int32_t HWM_pvg_unmap_color(uint32_t index) {
  st().color_unmaps.push_back(index);
  return 0;
}

// Gives each new colour the next free index: the first colour asked for gets 0, the second 1, and
// a repeated one its earlier index. Each call is counted, in total and per task. Once 256 colours
// are taken, a new one gets 0.
uint8_t HWM_pvg_get_color(uint8_t r, uint8_t gg, uint8_t b) {
  state& s = st();
  ++s.color_calls;
  ++s.color_calls_by[caller()];
  uint32_t rgb = uint32_t{r} << 16 | uint32_t{gg} << 8 | b;
  for (uint32_t i = 0; i < s.palette_used; ++i)
    if (s.palette[i] == rgb) return static_cast<uint8_t>(i);
  if (s.palette_used >= 256) return 0;
  s.palette[s.palette_used] = rgb;
  return static_cast<uint8_t>(s.palette_used++);
}

int32_t HWM_pvg_get_rgb(uint32_t index, uint8_t* r, uint8_t* gg, uint8_t* b) {
  if (index > 255) return ERR_INVAL;
  uint32_t v = st().palette[index];
  if (r) *r = static_cast<uint8_t>(v >> 16);
  if (gg) *gg = static_cast<uint8_t>(v >> 8);
  if (b) *b = static_cast<uint8_t>(v);
  return ERR_OK;
}

// A level is kept as the channel's (0xFFFE, off, reads back 0xFFFF), with the mode it was set in.
int32_t HWM_pvg_set_anlg_outp(uint32_t ch, uint32_t level, uint32_t mode) {
  if (ch > 3 || (level > 10000 && level != 0xFFFE)) return ERR_INVAL;
  st().anlg_outp[ch] = level == 0xFFFE ? uint16_t(0xFFFF) : uint16_t(level);
  st().anlg_mode[ch] = mode;
  return ERR_OK;
}
uint16_t HWM_pvg_get_anlg_outp(uint32_t ch) {
  auto it = st().anlg_outp.find(ch);
  return it == st().anlg_outp.end() ? 0xFFFF : it->second;
}

// The formatted analog inputs: the channel number itself, so that a reader shows which it took.
int16_t HWM_pvg_get_frmt_adc(uint32_t channel) {
  return static_cast<int16_t>(channel);
}

// The photocell level: the mean of the photocell inputs as the double gives them.
uint32_t hwm_get_photo_lvl(void) { return uint32_t(HWM_pvg_get_frmt_adc(0) + HWM_pvg_get_frmt_adc(1)) / 2; }

// ---- drawing ----
int32_t gdi_pvg_init(void) {
  log_gdi("init");
  for (window& w : st().wnds) w = window{};
  st().cur_wnd = st().actv_wnd = -1;
  return 0;
}

// Takes the lowest free of the eight windows and returns its index, or -1 if the settings are out
// of range or none is free. Each pixel is one byte, a palette index, and starts as 0. The call is
// logged before the checks, so refused ones can be seen as well.
int32_t gdi_pvg_create_window(const gdi_pvg_wdw_cfg* c) {
  log_gdi("create_window", {c->buf_cnt, c->depth, c->height, c->format, c->tex_mem_size, c->width});
  if (c->buf_cnt < 1 || c->buf_cnt > 2 || c->depth < 0 || c->depth > 1 || !c->height || !c->width) return -1;
  for (int32_t i = 0; i < 8; ++i) {
    window& w = st().wnds[i];
    if (w.used) continue;
    w.used = true;
    w.kind = c->buf_cnt;
    w.option = c->depth;
    w.ident = c->format;
    w.w = c->width;
    w.h = c->height;
    w.px.assign(static_cast<size_t>(w.w) * w.h, 0);
    return i;
  }
  return -1;
}

int32_t gdi_pvg_destroy_window(int32_t idx) {
  log_gdi("destroy_window", {idx});
  if (idx >= 0 && idx < 8) st().wnds[idx] = window{};
  return 0;
}

// Only remembers the index. Drawing goes to the current window, which the next function sets.
int32_t gdi_pvg_make_window_active(int32_t idx) {
  log_gdi("make_window_active", {idx});
  st().actv_wnd = idx;
  return 0;
}

int32_t gdi_pvg_make_window_current(int32_t idx) {
  log_gdi("make_window_current", {idx});
  st().cur_wnd = idx;
  return 0;
}

int32_t gdi_pvg_draw_pixels(const gdi_pvg_pixel_rec* r) {
  log_gdi("draw_pixels", {r->format, r->height, r->type, r->width, r->x, r->y, st().cur_wnd});
  window* w = cur_window();
  if (!w || !r->pixels) return 0;
  const uint8_t* src = static_cast<const uint8_t*>(r->pixels);
  for (int32_t y = 0; y < r->height; ++y)
    for (int32_t x = 0; x < r->width; ++x) {
      int32_t dx = r->x + x, dy = r->y + y;
      // Clips pixel by pixel: a picture placed at x = -2 loses its first two columns and the rest
      // lands at 0. Source rows follow each other at the picture's full width, so clipping doesn't
      // shift them.
      if (dx < 0 || dy < 0 || dx >= w->w || dy >= w->h) continue;
      w->px[static_cast<size_t>(dy) * w->w + dx] = src[static_cast<size_t>(y) * r->width + x];
    }
  return 0;
}

int32_t gdi_pvg_bitblt(const gdi_pvg_copy_rec* r) {
  log_gdi("bitblt", {r->dst_x, r->dst_y, r->height, r->src, r->src_x, r->src_y, r->width, st().cur_wnd});
  window* d = cur_window();
  if (!d || r->src < 0 || r->src >= 8 || !st().wnds[r->src].used) return 0;
  // Works from a copy, because source and target may be the same window: with overlapping areas,
  // pixels written early would otherwise be read again as source.
  bytes src = st().wnds[r->src].px;
  const window& s = st().wnds[r->src];
  for (int32_t y = 0; y < r->height; ++y)
    for (int32_t x = 0; x < r->width; ++x) {
      int32_t sx = r->src_x + x, sy = r->src_y + y, dx = r->dst_x + x, dy = r->dst_y + y;
      if (sx < 0 || sy < 0 || sx >= s.w || sy >= s.h || dx < 0 || dy < 0 || dx >= d->w || dy >= d->h) continue;
      d->px[static_cast<size_t>(dy) * d->w + dx] = src[static_cast<size_t>(sy) * s.w + sx];
    }
  return 0;
}

int32_t gdi_pvg_update_display_wdw(void) {
  log_gdi("update_display_wdw");
  return 0;
}

// The video input is recorded, never shown (as the kernel's: ERR_INVAL).
int32_t gdi_pvg_enable_video_input(const gdi_pvg_video_rec* r) {
  if (!r) return ERR_INVAL;
  log_gdi("enable_video_input", {r->input, r->mode, r->brightness, r->contrast, r->saturation, r->x, r->width, r->y,
                                 r->height});
  return ERR_INVAL;
}
int32_t gdi_pvg_disable_video_input(void) {
  log_gdi("disable_video_input");
  return ERR_INVAL;
}

// Defines a call without arguments that logs its own name without the prefix: gdi_pvg_flush is
// logged as "flush".
#define KF_GDI0(name) \
  int32_t gdi_pvg_##name(void) { \
    log_gdi(#name); \
    return 0; \
  }
KF_GDI0(end)
KF_GDI0(flush)
KF_GDI0(load_identity)
KF_GDI0(pop_matrix)
KF_GDI0(push_matrix)
KF_GDI0(pop_attrib)
#undef KF_GDI0
int32_t gdi_pvg_begin(int32_t k) { log_gdi("begin", {k}); return 0; }
int32_t gdi_pvg_bind_texture(int32_t t, uint32_t id) { log_gdi("bind_texture", {t, id}); return 0; }
int32_t gdi_pvg_blend_func(int32_t s, int32_t d) { log_gdi("blend_func", {s, d}); return 0; }
int32_t gdi_pvg_clear(uint32_t m) { log_gdi("clear", {m}); return 0; }
int32_t gdi_pvg_clear_color(float, float, float, float) { log_gdi("clear_color"); return 0; }
int32_t gdi_pvg_color_pointer(const gdi_array_rec* r) {
  // Copies the record, not the array it points to. The colours are read when something is drawn,
  // so the array must still be there then.
  g_clr_arr = *r;
  log_gdi("color_pointer", {r->components, r->count});
  return 0;
}
int32_t gdi_pvg_color_u32(uint32_t c) { log_gdi("color_u32", {c}); return 0; }
int32_t gdi_pvg_disable(int32_t c) { log_gdi("disable", {c}); return 0; }
int32_t gdi_pvg_disable_client_state(int32_t a) { log_gdi("disable_client_state", {a}); return 0; }
int32_t gdi_pvg_draw_arrays(int32_t k, int32_t f, int32_t c) {
  // The drawn vertices' coordinates, then their colours, of float arrays.
  std::vector<float> v;
  // All vertices come first and then all colours: two vertices of 3 components with colours of 4
  // give 6 floats followed by 8. An array that is skipped adds nothing, so a reader must know
  // which arrays were given.
  for (const gdi_array_rec* a : {&g_vtx_arr, &g_clr_arr}) {
    // Only what the array holds: a draw past its count copies nothing of it.
    if (!a->ptr || a->type != GDI_FLOAT || f < 0 || c <= 0 || f + c > a->count) continue;
    // A stride of 0 means tightly packed: 3 float components make 12 bytes from one element to the
    // next.
    const int32_t stride = a->stride ? a->stride : a->components * 4;
    for (int32_t i = f; i < f + c; ++i) {
      const float* p = reinterpret_cast<const float*>(static_cast<const uint8_t*>(a->ptr) + static_cast<size_t>(i) * stride);
      v.insert(v.end(), p, p + a->components);
    }
  }
  log_gdi("draw_arrays", {k, f, c}, v);
  return 0;
}
int32_t gdi_pvg_enable(int32_t c) { log_gdi("enable", {c}); return 0; }
int32_t gdi_pvg_depth_func(int32_t f) { log_gdi("depth_func", {f}); return 0; }
int32_t gdi_pvg_alpha_func(int32_t f, float ref) { log_gdi("alpha_func", {f}, {ref}); return 0; }
int32_t gdi_pvg_front_face(int32_t w) { log_gdi("front_face", {w}); return 0; }
int32_t gdi_pvg_cull_face(int32_t f) { log_gdi("cull_face", {f}); return 0; }
// Indexed drawing: kind, count, index type and, for 32-bit indexes, the first two.
int32_t gdi_pvg_draw_elements(int32_t k, int32_t n, int32_t t, const void* idx) {
  // The indexes are read only for type 17 and with at least two of them; in all other cases the
  // log has -1 in their place, so the argument list keeps its length.
  const auto* i = static_cast<const uint32_t*>(idx);
  const bool two = t == 17 && i && n >= 2;
  log_gdi("draw_elements", {k, n, t, two ? int64_t(i[0]) : -1, two ? int64_t(i[1]) : -1});
  return 0;
}
int32_t gdi_pvg_enable_client_state(int32_t a) { log_gdi("enable_client_state", {a}); return 0; }
int32_t gdi_pvg_line_width(float w) { log_gdi("line_width", {}, {w}); return 0; }
int32_t gdi_pvg_matrix_mode(int32_t m) { log_gdi("matrix_mode", {m}); return 0; }
int32_t gdi_pvg_ortho(const gdi_proj_rec* r) {
  // The bounds in the block's order (top, far, left, near, right, bottom), as whole numbers.
  log_gdi("ortho", {int64_t(r->top), int64_t(r->zfar), int64_t(r->left), int64_t(r->znear), int64_t(r->right),
                    int64_t(r->bottom)});
  return 0;
}
int32_t gdi_pvg_push_attrib(uint32_t m) { log_gdi("push_attrib", {m}); return 0; }
int32_t gdi_pvg_rotatef(float d, float x, float y, float z) { log_gdi("rotatef", {}, {d, x, y, z}); return 0; }
int32_t gdi_pvg_tex_coord2f(float u, float v) { log_gdi("tex_coord2f", {}, {u, v}); return 0; }
// Array pointers: components, count, type, stride and the data's address.
// The first coordinate of every element is kept as well, so that each drawn text can be read back.
int32_t gdi_pvg_tex_coord_pointer(const gdi_array_rec* r) {
  std::vector<float> u;
  // Copies at most 4096 elements, and none when the stride is below the size of a float, so a
  // packed array given with stride 0 logs its arguments without coordinates.
  if (r->ptr && r->stride >= 4)
    for (int32_t i = 0; i < r->count && i < 4096; ++i) {
      float v;
      memcpy(&v, static_cast<const uint8_t*>(r->ptr) + size_t(i) * size_t(r->stride), 4);
      u.push_back(v);
    }
  log_gdi("tex_coord_pointer", {r->components, r->count, r->type, r->stride, int64_t(reinterpret_cast<intptr_t>(r->ptr))},
          std::move(u));
  return 0;
}
int32_t gdi_pvg_tex_envf(int32_t t, int32_t n, float) { log_gdi("tex_envf", {t, n}); return 0; }
int32_t gdi_pvg_translatef(float x, float y, float z) { log_gdi("translatef", {}, {x, y, z}); return 0; }
int32_t gdi_pvg_scalef(float x, float y, float z) { log_gdi("scalef", {}, {x, y, z}); return 0; }
int32_t gdi_pvg_scissor(int32_t x, int32_t y, int32_t w, int32_t h) { log_gdi("scissor", {x, y, w, h}); return 0; }
int32_t gdi_pvg_color4f(float r, float g, float b, float a) { log_gdi("color4f", {}, {r, g, b, a}); return 0; }
// The frustum's bounds in the record's order.
int32_t gdi_pvg_frustum(const gdi_proj_rec* r) {
  log_gdi("frustum", {}, {r->top, r->zfar, r->left, r->znear, r->right, r->bottom});
  return 0;
}
int32_t gdi_pvg_vertex3f(float x, float y, float z) { log_gdi("vertex3f", {}, {x, y, z}); return 0; }
// The call's arguments, then each vertex's x and y as they were at the call.
int32_t gdi_pvg_vertex_pointer(const gdi_array_rec* r) {
  // Kept for the draws that follow, which read the vertices again at that time. The copy made
  // below shows them as they were at this call, so a test can tell whether the array was changed
  // in between.
  g_vtx_arr = *r;
  std::vector<float> xy;
  if (r->ptr && r->components >= 2 && r->stride >= 8)
    for (int32_t i = 0; i < r->count && i < 4096; ++i) {
      float v[2];
      memcpy(v, static_cast<const uint8_t*>(r->ptr) + size_t(i) * size_t(r->stride), sizeof v);
      xy.push_back(v[0]);
      xy.push_back(v[1]);
    }
  log_gdi("vertex_pointer", {r->components, r->count, r->type, r->stride, int64_t(reinterpret_cast<intptr_t>(r->ptr))},
          std::move(xy));
  return 0;
}
int32_t gdi_pvg_viewport(int32_t x, int32_t y, int32_t w, int32_t h) { log_gdi("viewport", {x, y, w, h}); return 0; }
int32_t gdi_pvg_gen_textures(int32_t n, int32_t* ids) {
  log_gdi("gen_textures", {n});
  // Ids count up from 1 and go on across gdi_pvg_init; 0 is never given out, so it can't be
  // mistaken for a generated texture.
  for (int32_t i = 0; i < n; ++i) ids[i] = st().next_tex++;
  return 0;
}
int32_t gdi_pvg_tex_parameteri(int32_t t, int32_t n, int32_t v) { log_gdi("tex_parameteri", {t, n, v}); return 0; }
int32_t gdi_pvg_tex_image_2d(const gdi_tex_image_rec* r) {
  // The call's arguments, then the first pixel's bytes (four at most).
  std::vector<int64_t> a = {r->target, r->level, r->internal_format, r->width, r->height, r->format, r->type};
  const auto* px = static_cast<const uint8_t*>(r->pixels);
  // Without pixels the argument list ends after the type, which tells an upload of data from one
  // that only reserves the texture.
  for (int i = 0; px && i < (r->format == GDI_RGBA ? 4 : 1); ++i) a.push_back(px[i]);
  log_gdi("tex_image_2d", a);
  // Every level with pixels is kept here, in order of upload. Rows are taken as packed without
  // padding, with 4 bytes per pixel for GDI_RGBA and 1 for any other format, so the caller's
  // buffer must hold that much.
  if (px && r->width > 0 && r->height > 0)
    st().tex_images.emplace_back(px, px + static_cast<size_t>(r->width) * r->height * (r->format == GDI_RGBA ? 4 : 1));
  if (r->level == 0 && px && r->width > 0 && r->height > 0)
    st().tex_level0.assign(px, px + static_cast<size_t>(r->width) * r->height * (r->format == GDI_RGBA ? 4 : 1));
  return 0;
}
int32_t gdi_pvg_mngr_init(void) { log_gdi("mngr_init"); return 0; }
int32_t gdi_pvg_mngr_push_alloc(int32_t p) { log_gdi("mngr_push_alloc", {p}); return 0; }
int32_t gdi_pvg_mngr_pop_dealloc(int32_t p) { log_gdi("mngr_pop_dealloc", {p}); return 0; }
int32_t gdi_pvg_mngr_set_onscreen(int32_t i) { log_gdi("mngr_set_onscreen", {i}); return 0; }
int32_t gdi_pvg_copy_buffers(void) { log_gdi("copy_buffers"); return 0; }
int32_t gdi_pvg_swap_buffers(void) { log_gdi("swap_buffers"); return 0; }
}
