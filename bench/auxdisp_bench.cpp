// The auxiliary windows against their floors, on the kernel test double: opening ALERTS with 250
// acknowledged alerts (both passes, the row texts and their wraps) against the same rows fetched
// with the alert getter and formatted with plain calls (names and messages copied out of the
// records, each message split at its last blank whose first part fits, measured in the window's
// font), the two sets of rows compared; and one REFERENCES update with 30 bugs against the same
// records read with plain registry calls (the timer's mode and count, each bug's value, shown flag
// and change mark, the minimums), the two results compared. Run by hand (./bench/auxdisp_bench).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "bench_floor.h"
#include "gfx.h"
#include "krnl_fake.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "usr_set.h"

namespace {

constexpr int kRounds = 7;

void raise_alerts(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    SYS_alrt_hdr_type h{};
    h.id = static_cast<uint16_t>(1000 + i);
    snprintf(h.main_txt, sizeof h.main_txt, "ALERT %u", i);
    snprintf(h.desc_txt, sizeof h.desc_txt, "A message of some length that needs a wrap %u", i);
    h.lvl = 3;
    h.notify = SYS_ALRT_MODE_CREW;
    SYS_pvg_alrt_set(&h);
  }
  SYS_pvg_alrt_ack(1, 0xFFFF, 3);
}

// A row as the floor makes it.
struct plain_row {
  char name[18], line1[52], line2[52];
  uint8_t wrap;
};

// The record's name and message; the message (after the name's four extra characters when the
// name is long) split at the last blank whose first part fits beside the name and a dash.
void format_row(const uint8_t* rec, plain_row* r, const uint8_t* font) {
  char name[18] = {}, msg[52] = {};
  memcpy(name, rec + 2, 17);
  memcpy(msg, rec + 19, 51);
  const char* text = strlen(name) > 16 ? msg + 4 : msg;
  strcpy(r->name, name);
  r->line2[0] = 0;
  r->wrap = 0;
  const int32_t room = 265 - GFX_text_width(font, "-", 0) - GFX_text_width(font, name, 0);
  size_t cut = 0;
  if (GFX_text_width(font, text, 0) > room) {
    char part[52];
    for (size_t i = 0; text[i]; ++i) {
      if (text[i] != ' ') continue;
      memcpy(part, text, i);
      part[i] = 0;
      if (GFX_text_width(font, part, 0) > room) break;
      cut = i;
    }
  }
  if (cut == 0) {
    strcpy(r->line1, text);
    return;
  }
  memcpy(r->line1, text, cut);
  r->line1[cut] = 0;
  strcpy(r->line2, text + cut + 1);
  r->wrap = 1;
}

// The acknowledged alerts of the default class, those not yet viewed first, into rows.
uint32_t plain_rows(plain_row* out, const uint8_t* font) {
  uint8_t rec[AFD_ALRT_REC];
  uint32_t n = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (uint32_t i = 0; i < AFD_ALRT_CLASS_FETCH_MAX && n < AFD_ALRT_ROWS; ++i) {
      memset(rec, 0, sizeof rec);
      if (!sys_usr_alrt_get(i, 3, 1, rec)) break;
      if ((rec[85] != 0) != (pass == 1)) continue;
      format_row(rec, &out[n++], font);
    }
  return n;
}

bool same_rows(const afd_alrt_data& d, const plain_row* rows, uint32_t n) {
  if (d.cnt != n) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const afd_alrt_row& r = d.rows[i];
    if (strcmp(r.name, rows[i].name) != 0 || strcmp(r.line1, rows[i].line1) != 0 ||
        strcmp(r.line2, rows[i].line2) != 0 || d.wraps[i] != rows[i].wrap)
      return false;
  }
  return true;
}

void BM_alerts_open(benchmark::State& st) {
  kf::reset();
  raise_alerts(AFD_ALRT_ROWS);
  auto d = std::make_unique<afd_alrt_data>();
  auto rows = std::make_unique<plain_row[]>(AFD_ALRT_ROWS);
  const uint8_t* font = afd_font(AFD_CAP_TEXT);
  uint32_t n = 0;
  auto work = [&] { afd_alrt_fill(d.get()); };
  auto floor = [&] { n = plain_rows(rows.get(), font); };
  work();
  floor();
  if (!bench_floor::check(st, d->cnt == AFD_ALRT_ROWS, "not 250 rows") ||
      !bench_floor::check(st, font != nullptr, "no text font") ||
      !bench_floor::check(st, same_rows(*d, rows.get(), n), "the window's rows and the plain rows differ"))
    return;
  uint32_t wrapped = 0;
  for (uint32_t i = 0; i < n; ++i) wrapped += rows[i].wrap;
  for (auto _ : st) {
    const bench_floor::paired p = bench_floor::time_paired(work, floor, kRounds, 20);
    bench_floor::report(st, p, "ALERTS open, 250 alerts / the same rows fetched and formatted plainly", 7);
  }
  st.counters["wrapped_rows"] = wrapped;
}
BENCHMARK(BM_alerts_open)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(3));

// What a REFERENCES update reads, as the floor reads it.
struct plain_refs {
  int32_t tmr;
  char action[8];
  float value[AFD_REF_BUGS];
  uint8_t shown[AFD_REF_BUGS];
  char marker[AFD_REF_BUGS];
  uint8_t min_src;
  float min_baro, min_rad;
};

enum : uint32_t { TAG_SHOWN = 2071, TAG_VALUE = 9016, TAG_CHANGED = 9046, TAG_MIN_BARO = 9094, TAG_MIN_SRC = 9095, TAG_MIN_RAD = 9117 };

// A byte record, written as dflt when it cannot be read.
uint8_t read_u8(uint32_t tag, uint8_t dflt) {
  uint8_t v = dflt;
  if (REG_read(tag, &v, 1) != ERR_OK) {
    v = dflt;
    REG_write(tag, &v, 1);
  }
  return v;
}
float read_f32(uint32_t tag, float dflt) {
  float v = dflt;
  if (REG_read(tag, &v, sizeof v) != ERR_OK || !std::isfinite(v)) v = dflt;
  return v;
}

void read_refs(const afd_refs_data& d, plain_refs* p) {
  const uint8_t mode = usr_set_get_2026_mode(0);
  p->tmr = static_cast<int32_t>(usr_set_get_2026_item(0));
  snprintf(p->action, sizeof p->action, "%s", mode == AFD_TMR_RESET ? "START?" : mode == AFD_TMR_STOPPED ? "RESET?" : "STOP?");
  for (uint32_t n = 0; n < d.cnt && n < AFD_REF_BUGS; ++n) {
    const uint8_t bug = d.rows[n].bug;
    float v = 0;
    if (REG_read(TAG_VALUE + bug, &v, sizeof v) != ERR_OK || !std::isfinite(v)) v = sys_bug_get_value(bug);
    p->value[n] = v;
    p->shown[n] = read_u8(TAG_SHOWN + bug, 0);
    // Changed, unless the value is its default to the knot (then the mark is cleared).
    char mark = ' ';
    if (read_u8(TAG_CHANGED + bug, 0)) {
      const float dflt = d.rows[n].dflt;
      const bool same_kt = std::isfinite(v) && std::fabs(v) <= 10000.0f && std::isfinite(dflt) && std::fabs(dflt) <= 10000.0f &&
                           std::lround(v * 1.9438f) == std::lround(dflt * 1.9438f);
      if (same_kt) {
        const uint8_t zero = 0;
        REG_write(TAG_CHANGED + bug, &zero, 1);
      } else {
        mark = '*';
      }
    }
    p->marker[n] = mark;
  }
  p->min_src = read_u8(TAG_MIN_SRC, 0);
  p->min_baro = read_f32(TAG_MIN_BARO, AFD_INVALID);
  p->min_rad = read_f32(TAG_MIN_RAD, AFD_INVALID);
}

bool same_refs(const afd_refs_data& d, const plain_refs& p) {
  if (d.tmr_value != p.tmr || strcmp(d.action, p.action) != 0 || d.min_src != p.min_src || d.min_baro != p.min_baro ||
      d.min_rad != p.min_rad)
    return false;
  for (uint32_t n = 0; n < d.cnt && n < AFD_REF_BUGS; ++n)
    if (d.rows[n].value != p.value[n] || d.rows[n].shown != p.shown[n] || d.rows[n].marker != p.marker[n]) return false;
  return true;
}

void BM_refs_update(benchmark::State& st) {
  kf::reset();
  auto d = std::make_unique<afd_refs_data>();
  memset(d.get(), 0, sizeof *d);
  for (uint32_t i = 0; i < AFD_REF_BUGS; ++i) {
    afd_ref_row& r = d->rows[i];
    r.bug = static_cast<uint8_t>(i);
    r.dflt = 30.0f + i;
    r.min = 10, r.max = 100;
    r.prev = static_cast<int16_t>(i - 1);
    r.next = static_cast<int16_t>(i + 1 < AFD_REF_BUGS ? i + 1 : -1);
    afd_ref_set_value(i, 31.0f + i);
  }
  // Every other bug back at its default: its change mark goes at the first update.
  for (uint32_t i = 0; i < AFD_REF_BUGS; i += 2) afd_ref_set_value(i, 30.0f + i);
  d->cnt = AFD_REF_BUGS;
  auto p = std::make_unique<plain_refs>();
  auto work = [&] { afd_refs_update(d.get()); };
  auto floor = [&] { read_refs(*d, p.get()); };
  work();
  floor();
  uint32_t marked = 0;
  for (uint32_t n = 0; n < AFD_REF_BUGS; ++n) marked += d->rows[n].marker == '*';
  if (!bench_floor::check(st, marked == AFD_REF_BUGS / 2, "not every other bug marked changed: " + std::to_string(marked)) ||
      !bench_floor::check(st, same_refs(*d, *p), "the update's rows and the plain reads differ"))
    return;
  for (auto _ : st) {
    const bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 200);
    bench_floor::report(st, r, "REFERENCES update, 30 bugs / the same records read plainly", 6.5);
  }
}
BENCHMARK(BM_refs_update)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(3));

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
