// What the whole-host trainer tests share: the kernel's screen capture and its areas, waits on
// the window's events bounded in tries and in time, bezel keys and knob keys held by the
// kernel's clock as well as by the window's, the trainer's nonvolatile memory made from a demo
// unit, the fault lines of the error output, and areas of a capture compared by ImageMagick with
// their reviewed reference pictures, and the running unit's files read for the test's thread
// (host_unit_reader.h).
#pragma once
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "CSimulatorWnd.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "host_files.h"
#include "host_page_turn.h"
#include "host_power_key.h"
#include "host_test_env.h"
#include "host_unit_reader.h"
#include "plat_thread.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

namespace host_test {

constexpr int SCR_W = CAP_W, SCR_H = CAP_H, BMP_HDR = 54;
// How often a wait looks, how long a bezel key and a knob's key are held (a knob's less than the
// twelve key reads after which a held knob repeats), and how long a key waits for the kernel's
// clock to pass its hold.
constexpr int POLL_MS = 20, KEY_HOLD_MS = 300, KNOB_HOLD_MS = 100, HOLD_BOUND_MS = 5000;
// The bound on holding ENT until the power-up page has ended: a unit slowed by a sanitizer beside
// another trainer can take many seconds to read the key and end the page. A bound, not a timing:
// the hold ends as soon as the page has.
constexpr int PWRP_END_BOUND_MS = 60000;

struct scrn_rect {
  int x, y, w, h;
  bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The kernel's screen capture: a bottom-up 24-bit bitmap of the 1024 x 768 screen.
struct capture {
  std::vector<uint8_t> bytes;
  // Blue, green, red of a screen pixel (y from the top).
  const uint8_t* at(int x, int y) const {
    return bytes.data() + BMP_HDR + static_cast<size_t>(SCR_H - 1 - y) * SCR_W * 3 + static_cast<size_t>(x) * 3;
  }
  uint32_t rgb(int x, int y) const {
    const uint8_t* p = at(x, y);
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  // The pixels of an area, row by row from its top.
  std::vector<uint32_t> area(const scrn_rect& r) const {
    std::vector<uint32_t> v;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) v.push_back(rgb(x, y));
    return v;
  }
  // An area as RGBA rows from its top.
  std::vector<uint8_t> rgba(const scrn_rect& r) const {
    std::vector<uint8_t> v(static_cast<size_t>(r.w) * r.h * 4);
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        const uint8_t* p = at(r.x + x, r.y + y);
        uint8_t* o = v.data() + (static_cast<size_t>(y) * r.w + x) * 4;
        o[0] = p[2];
        o[1] = p[1];
        o[2] = p[0];
        o[3] = 255;
      }
    return v;
  }
};

inline bool take_capture(capture* c) { return capture_screen(&c->bytes); }

// The status box's lower row along the top of the screen, where a multi-function display names
// its page ("MAP - NAVIGATION MAP"): the one title of a page. Its text line lies inside the row's
// frame; the row is titled once a pixel of the line is lit.
constexpr scrn_rect PAGE_TITLE = {264, 27, 496, 29}, PAGE_TITLE_TEXT = {272, 30, 480, 22};
inline bool page_titled(const capture& c) {
  for (uint32_t px : c.area(PAGE_TITLE_TEXT))
    if (px != 0) return true;
  return false;
}

// The top rows of the multi-function display's page area, where each page has its first boxes;
// and the first of them that a band lies across (this share or more of the row one colour other
// than the black of the pages' ground), or -1. The page's title is the status box's: no band
// names it again over the page.
constexpr scrn_rect PAGE_TOP = {151, 56, 873, 50};
constexpr size_t BAND_PCT = 75;
inline int page_top_band_row(const capture& c) {
  for (int y = PAGE_TOP.y; y < PAGE_TOP.y + PAGE_TOP.h; ++y) {
    std::map<uint32_t, size_t> count;
    for (int x = PAGE_TOP.x; x < PAGE_TOP.x + PAGE_TOP.w; ++x) ++count[c.rgb(x, y)];
    for (const auto& [rgb, n] : count)
      if (rgb != 0 && n * 100 >= static_cast<size_t>(PAGE_TOP.w) * BAND_PCT) return y;
  }
  return -1;
}

inline bool write_host(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return f.good();
}

// Runs the window's events until pred holds: at most ms / poll_ms tries and ms of time.
template <class P>
bool poll_until(P pred, int ms, int poll_ms = POLL_MS) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (int i = 0; i < ms / poll_ms && std::chrono::steady_clock::now() < end; ++i) {
    if (pred()) return true;
    QTest::qWait(poll_ms);
  }
  return pred();
}

// Runs the window's events while the kernel's clock advances by ms; false when it did not
// within bound_ms.
inline bool kernel_time_passes(uint32_t ms, int bound_ms, int poll_ms = POLL_MS) {
  const uint32_t from = tsk_ms_counter;
  return poll_until([&] { return tsk_ms_counter - from >= ms; }, bound_ms, poll_ms);
}

// The area once the picture in it has settled: a map under a popup is drawn by the map task in
// its own time, so the area is taken when two captures 2 s of kernel time apart agree (at most
// ten rounds).
inline std::vector<uint32_t> settled_area(capture* c, const scrn_rect& r) {
  std::vector<uint32_t> last;
  if (take_capture(c)) last = c->area(r);
  for (int i = 0; i < 10; ++i) {
    kernel_time_passes(2000, 20000);
    if (!take_capture(c)) continue;
    std::vector<uint32_t> now = c->area(r);
    if (now == last) break;
    last = std::move(now);
  }
  return last;
}

inline QPoint key_centre(const sim_rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

inline const sim_key_def* bezel_key(uint32_t bit) {
  for (const sim_key_def& k : sim_key_tbl)
    if (k.bit == bit) return &k;
  return nullptr;
}

// The centre of a bezel key, (-1, -1) when there is none.
inline QPoint bezel_key_centre(uint32_t bit) {
  const sim_key_def* k = bezel_key(bit);
  return k ? key_centre(k->rc) : QPoint(-1, -1);
}

// Waits out a key's hold by the window's clock and then by the kernel's: a busy kernel's key scan
// that saw the press re-reads it after its debounce, and a release that came first would undo
// the press.
inline void hold_by_kernel_clock(int hold_ms) {
  const uint32_t down_at = tsk_ms_counter;
  QTest::qWait(hold_ms);
  poll_until([&] { return tsk_ms_counter - down_at >= static_cast<uint32_t>(hold_ms); }, HOLD_BOUND_MS);
}

// A press of the window's view at a point, held for hold_ms by both clocks.
inline void press_at(CSimulatorWnd& w, QPoint at, int hold_ms = KEY_HOLD_MS) {
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  hold_by_kernel_clock(hold_ms);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
}

// A bezel key pressed and held for hold_ms by both clocks; nothing when there is no such key.
inline void press(CSimulatorWnd& w, uint32_t bit, int hold_ms = KEY_HOLD_MS) {
  const sim_key_def* k = bezel_key(bit);
  if (k) press_at(w, key_centre(k->rc), hold_ms);
}

// A bezel key pressed and held until done holds (at most about ms), then let go: for a key that
// a kernel kept from its key scans by a busy machine must still see. False when done did not
// hold or there is no such key.
template <class P>
bool hold_key_until(CSimulatorWnd& w, uint32_t bit, P done, int ms) {
  const sim_key_def* k = bezel_key(bit);
  if (!k) return false;
  const QPoint at = key_centre(k->rc);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  const bool held = pump_until(done, ms);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, at);
  return held;
}

// A bezel key pressed (held for hold_ms by both clocks) until done holds: a press that a busy
// kernel's key scan missed, done not holding within wait_ms, is made again, at most tries
// presses. False when done never held.
template <class P>
bool press_until(CSimulatorWnd& w, uint32_t bit, P done, int tries, int wait_ms, int hold_ms = KEY_HOLD_MS) {
  for (int i = 0; i < tries; ++i) {
    press(w, bit, hold_ms);
    if (poll_until(done, wait_ms)) return true;
  }
  return false;
}

// A knob's key (an arrow key) held for one step by both clocks.
inline void turn(CSimulatorWnd& w, Qt::Key key, int hold_ms = KNOB_HOLD_MS) {
  QTest::keyPress(&w, key);
  hold_by_kernel_clock(hold_ms);
  QTest::keyRelease(&w, key);
}

// The trainer's nonvolatile memory as a fresh copy of a unit the build made; what went wrong,
// or nothing.
inline std::string copy_unit(const char* unit_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(fs::path(dir()) / "nonvol", ec);
  fs::copy(unit_dir, fs::path(dir()) / "nonvol", fs::copy_options::recursive, ec);
  return ec ? ec.message() : std::string();
}

// The lines that begin with "fault ", as the error-report sink writes them, but for those that
// hold except (when given), which *excepted counts.
inline std::string fault_lines(const std::string& text, const char* except = nullptr, uint32_t* excepted = nullptr) {
  std::string out;
  size_t at = 0;
  if (excepted) *excepted = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, 6, "fault ") == 0) {
      const std::string line = text.substr(at, end - at);
      if (except && line.find(except) != std::string::npos) {
        if (excepted) ++*excepted;
      } else {
        out += line + "\n";
      }
    }
    at = end + 1;
  }
  return out;
}

// The display manager, the power-up page and I/O processes B and C: the unit is up once they run.
constexpr uint32_t UP_PROCS[] = {1, 9, 8, 11};
constexpr uint32_t PROC_RUNNING = 5;

inline bool unit_up() {
  for (uint32_t p : UP_PROCS)
    if (TSK_pvg_proc_status(p) != PROC_RUNNING) return false;
  return true;
}

// The name of a task for a failure's message.
inline std::string task_name(const tsk_tcb_type* t) {
  if (!t) return "none";
  const uint32_t id = t->id;
  const char* n = id < TSK_TSK_CNT && tsk_desc_used[id] ? tsk_desc_tbl[id].name : nullptr;
  return (n ? std::string(n) : std::string("task")) + " " + std::to_string(id);
}

// The kernel's state for the message of a boot that stalled, read under the kernel's lock: the
// status of every process that was loaded, the task dispatched last (the ready list's head) and
// the task whose thread holds the processor (the two differ while a switch waits to be taken),
// and each task that is neither dormant nor plainly ready, with its state bits and, for a
// semaphore wait, the semaphore and its holder; and how many task threads an earlier end (a
// power-down, a killed process) gave up on are still running. A holder of the processor that
// stays the same while the others pile up ready says that its thread is held outside the kernel.
inline std::string boot_state() {
  std::string s = "process states";
  for (uint32_t p = 1; p < TSK_PROC_CNT; ++p)
    if (const uint32_t st = TSK_pvg_proc_status(p)) s += " " + std::to_string(p) + ":" + std::to_string(st);
  s += "; task threads given up on at an end and still running: " + std::to_string(plat_thread_given_up_running());
  if (!tsk_tcb) return s;
  const uint32_t saved = tsk_lock();
  s += "; dispatched: " + task_name(tsk_rdy_head) + "; processor held by: " + task_name(tsk_win_processor_holder()) +
       "; the tasks' waits:";
  for (uint32_t id = 0; id < TSK_TSK_CNT; ++id) {
    if (!tsk_desc_used[id]) continue;
    const tsk_tcb_type& t = tsk_tcb[id];
    if (t.state == TSK_ST_DORMANT || t.state == TSK_ST_READY) continue;
    char st[16];
    std::snprintf(st, sizeof st, "%#x", t.state);
    s += "\n  " + task_name(&t) + ": state " + st;
    for (uint32_t n = 0; n < TSK_SMPHR_CNT; ++n)
      if (t.wq && t.wq == &tsk_smphr[n].wq)
        s += ", waits on semaphore " + std::to_string(n) + " held by " + task_name(tsk_smphr[n].wq.owner);
  }
  tsk_unlock(saved);
  return s;
}

// A PNG compared by ImageMagick with the reviewed reference picture ref_dir/name.png: true when
// no pixel differs; *out the comparison's output.
inline bool png_is_ref(const std::string& png, const std::string& ref_dir, const std::string& name, std::string* out) {
  const std::string ref = ref_dir + "/" + name + ".png";
  return host_cmd("compare -metric AE " + sh_quote(png) + " " + sh_quote(ref) + " null:", out) == 0 && *out == "0";
}

// The multi-function display's first page on a unit just powered up: ENT ends the power-up page
// (a press that a busy kernel's key scan missed is made again, at most three presses), then the
// display's process runs, the status box names its page and its area has drawn. What did not
// come, or nothing; *c the last capture.
inline std::string end_power_up_page(CSimulatorWnd& w, const scrn_rect& mfd_area, capture* c, int start_ms = 60000,
                                     int hold_ms = KEY_HOLD_MS) {
  constexpr uint32_t MFD_PROC = 2, PWRP_PROC = 9, ENT_BIT = 53;
  if (!poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) == PROC_RUNNING; }, start_ms))
    return "power-up page process state " + std::to_string(TSK_pvg_proc_status(PWRP_PROC)) + "; " + boot_state();
  for (int i = 0; i < 3 && TSK_pvg_proc_status(PWRP_PROC) == PROC_RUNNING; ++i) {
    press(w, ENT_BIT, hold_ms);
    poll_until([] { return TSK_pvg_proc_status(PWRP_PROC) != PROC_RUNNING; }, 10000);
  }
  const bool page = poll_until([&] {
    return TSK_pvg_proc_status(MFD_PROC) == PROC_RUNNING && take_capture(c) && page_titled(*c) &&
           c->area(mfd_area) != std::vector<uint32_t>(static_cast<size_t>(mfd_area.w) * mfd_area.h, 0);
  }, start_ms);
  return page ? std::string() : "display process state " + std::to_string(TSK_pvg_proc_status(MFD_PROC));
}

// The unit powered up with the rightmost softkey (F12, key bit 26) held until the configuration
// application (process 15) runs: what did not come, or nothing.
inline std::string power_up_in_configuration_mode(CSimulatorWnd& w, int start_ms = 60000) {
  constexpr uint32_t CFG_PROC = 15;
  if (!QTest::qWaitForWindowExposed(&w)) return "the window was not shown";
  if (!pump_until([] { return TSK_sch_running == 0; }, 5000)) return "the scheduler ran before the power key";
  QTest::keyPress(&w, Qt::Key_F12);
  const bool up = power_up(w);
  const bool cfg = up && poll_until([] { return TSK_pvg_proc_status(CFG_PROC) == PROC_RUNNING; }, start_ms);
  QTest::keyRelease(&w, Qt::Key_F12);
  if (!up) return "the unit did not power up";
  return cfg ? std::string() : "process 15 state " + std::to_string(TSK_pvg_proc_status(CFG_PROC));
}

#if defined(TRAINER_REF_DIR) && defined(TRAINER_PICTURE_DIR)
// The capture's area cropped by ImageMagick to a PNG in the test's own directory and compared
// with the reviewed reference TRAINER_REF_DIR/name.png: true when no pixel differs; *out the
// comparison. A differing PNG is kept beside the test program (name_got.png), and with
// keep_screen the whole screen of the capture too (name_screen.bmp), for a person to look at.
inline bool area_is_ref(const capture& c, const std::string& name, const scrn_rect& r, std::string* out,
                        bool keep_screen = true) {
  namespace fs = std::filesystem;
  const fs::path cap = fs::path(dir()) / "ref_screen.bmp";
  if (!write_host(cap, c.bytes)) return false;
  const std::string got = (fs::path(dir()) / (name + "_got.png")).string();
  const std::string crop = std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
                           std::to_string(r.y);
  if (host_cmd("convert " + sh_quote(cap.string()) + " -crop " + crop + " +repage -alpha off " + sh_quote(got), out))
    return false;
  if (png_is_ref(got, TRAINER_REF_DIR, name, out)) return true;
  std::error_code ec;
  fs::copy_file(got, fs::path(TRAINER_PICTURE_DIR) / (name + "_got.png"), fs::copy_options::overwrite_existing, ec);
  if (keep_screen) write_host(fs::path(TRAINER_PICTURE_DIR) / (name + "_screen.bmp"), c.bytes);
  return false;
}
#endif

}  // namespace host_test
