// The running unit's files read for the test's thread. The kernel's file calls take their locks
// (the page cache's among them) only on the scheduler's tasks, so a call from the test's thread
// while the unit runs would race with the unit's own tasks. While the scheduler runs, the open and
// the read are therefore made on a task of the test program's own process: unit_reader_main as
// that process's body, or unit_reader_serve called from a fixture's own loop. The test's thread
// hands a request over by its number and waits for the answer of that number, running the
// window's events meanwhile; with the scheduler stopped it opens and reads directly.
#pragma once
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "host_test_proc.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

namespace host_test {

// How often the reader's own process looks for a request, and how long the test's thread waits
// for an answer (the reader is one of the unit's lowest tasks: a slowed unit answers late).
constexpr uint32_t UNIT_READER_LOOK_MS = 10;
constexpr int UNIT_READER_WAIT_MS = 20000;

// One request and its answer. The test's thread writes the request's fields, then its number;
// the reader's task reads them once it sees the number, and writes the answer's fields, then the
// answer's number. Neither side touches the fields while the other may.
struct unit_read {
  std::string path;
  uint32_t flags = FIL_O_READ;
  uint32_t len = 0;        // bytes to read; 0 asks for the size only
  bool exact = true;       // the file's size must be len
  bool ok = false;         // opened (and, for a read, read whole)
  int64_t size = 0;        // the file's size, or the open's error
  std::vector<uint8_t> data;
};

struct unit_reader_state {
  unit_read rq;
  std::atomic<uint32_t> asked{0};
  std::atomic<uint32_t> answered{0};
};

inline unit_reader_state& unit_reader() {
  static unit_reader_state s;
  return s;
}

// The kernel's own open, in no process's file table, so that no task's handles are touched; the
// read from the file's start.
inline void unit_read_now(unit_read* r) {
  int32_t err = 0;
  fil_file* f = fil_vfs_open_krnl(r->path.c_str(), r->flags, &err);
  r->ok = f != nullptr;
  r->size = f ? int64_t{fil_vfs_size_krnl(f)} : int64_t{err};
  r->data.clear();
  if (f && r->len) {
    r->data.resize(r->len);
    r->ok = (!r->exact || r->size == r->len) && fil_vfs_read_krnl(f, r->data.data(), r->len, 0) == static_cast<int32_t>(r->len);
  }
  if (f) fil_vfs_close_krnl(f);
}

// On a task of the test program's process: answers the request waiting, if there is one.
inline void unit_reader_serve() {
  unit_reader_state& s = unit_reader();
  const uint32_t no = s.asked.load(std::memory_order_acquire);
  if (no == s.answered.load(std::memory_order_relaxed)) return;
  unit_read_now(&s.rq);
  s.answered.store(no, std::memory_order_release);
}

// On a task of the test program's process: suspends it for ms, answering requests meanwhile.
inline void unit_reader_suspend(uint32_t ms) {
  for (uint32_t t = 0; t < ms; t += UNIT_READER_LOOK_MS) {
    unit_reader_serve();
    TSK_pvg_suspend(UNIT_READER_LOOK_MS);
  }
}

// The body of a test process that only reads the unit's files for the test's thread: it reports
// itself running (the start goes on only once every process runs) and looks for requests.
inline void unit_reader_main() {
  TSK_pvg_set_proc_status(5);
  for (;;) unit_reader_suspend(UNIT_READER_LOOK_MS);
}

// The request made where it is safe: directly on one of the unit's tasks (a test process's own
// code) or with the scheduler stopped, else by a reader's task for the test's thread. False when
// a reader's task did not answer in time (a request left unanswered is answered before the next
// one is asked).
inline bool unit_read_safely(unit_read* r) {
  if (!TSK_sch_running || tsk_caller_is_sched_task()) {
    unit_read_now(r);
    return true;
  }
  unit_reader_state& s = unit_reader();
  auto answered = [&s] { return s.answered.load(std::memory_order_acquire) == s.asked.load(std::memory_order_relaxed); };
  // A wait ends early when the unit stops: its tasks are gone with the scheduler.
  auto waited = [](auto done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(UNIT_READER_WAIT_MS);
    while (!done() && TSK_sch_running && std::chrono::steady_clock::now() < end) QTest::qWait(1);
    return done();
  };
  if (!waited(answered)) return false;
  s.rq = *r;
  s.asked.store(s.asked.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  if (!waited(answered)) return false;
  *r = s.rq;
  return true;
}

// A file of the running unit: its size in *size (or the open's error); false when it does not
// open.
inline bool unit_file_size(const char* path, int64_t* size, uint32_t flags = FIL_O_READ) {
  unit_read r;
  r.path = path;
  r.flags = flags;
  const bool answered = unit_read_safely(&r);
  *size = r.size;
  return answered && r.ok;
}

// The first len bytes of a file of the running unit; false when it does not open or reads short,
// or (exact) when its size is not len.
inline bool read_unit_file(const char* path, void* buf, uint32_t len, bool exact = true) {
  unit_read r;
  r.path = path;
  r.len = len;
  r.exact = exact;
  if (!unit_read_safely(&r) || !r.ok) return false;
  memcpy(buf, r.data.data(), len);
  return true;
}

}  // namespace host_test

// The reader as the test program's I/O process D (process 12, task 28), which the trainer does not
// carry: at file scope in a test program that has no process of its own there.
#define HOST_UNIT_READER_AS_IOHUB_D()                                                                      \
  namespace {                                                                                              \
  const int32_t UNIT_READER_IDS[] = {28};                                                                  \
  const tsk_desc_type UNIT_READER_DESCS[] = {host_test::test_proc_desc(host_test::unit_reader_main,        \
                                                                       "FILE READER", 16384, 4)};          \
  }                                                                                                        \
  extern "C" {                                                                                             \
  extern const tsk_hdr_type tsk_iohub_d_hdr;                                                               \
  const tsk_hdr_type tsk_iohub_d_hdr = {TSK_HDR_MAGIC, 12, 1, 28, UNIT_READER_IDS, UNIT_READER_DESCS,      \
                                        "8.20au", "TEST", "FILE READER"};                                 \
  }
