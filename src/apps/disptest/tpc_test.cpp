// The chart index reader's checks: with the reader forced unavailable every read fails and leaves
// its default; with the reader restored and a valid chart index in region 38, the header fields,
// the first airport and its second chart read. A failed check is a fatal report at its line.
#include "tpc_test.h"

#include <cstring>

#include "tpc_rgn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "TPC_test";
enum : int32_t { RESULT_FAILED = -15 };
enum : uint8_t { UNAVAILABLE = 1 };

struct check_run {
  uint8_t saved;     // the availability state before the test
  bool restore;      // phase 1: put the state back before reporting
};

// Reports a failed check; the state is as before the test when the report returns.
int32_t fail(const check_run* run, uint32_t line) {
  if (run->restore) tpc_set_validity(run->saved);
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
  return RESULT_FAILED;
}

// Phase 1: every read fails at once and leaves its default. The line of the first check that
// does not hold, 0 when all hold.
uint32_t unavailable_reads() {
  uint32_t w = 7;
  if (tpc_get_hdr141(&w) == 0 || w != 0) return 113;
  w = 7;
  if (tpc_get_hdr189(&w) == 0 || w != 0xFFFFFFFFu) return 121;
  w = 7;
  if (tpc_get_dir_ofst(&w) == 0 || w != 0) return 129;
  uint16_t h = 7;
  if (tpc_get_hdr22(&h) == 0 || h != 0) return 137;
  char pn[TPC_PN_SIZE + 1] = "x";
  if (tpc_get_part_nmbr(pn) == 0 || pn[0] != ' ') return 145;
  uint8_t rev = 7;
  if (tpc_get_rev(&rev) == 0 || rev != 0) return 153;
  w = 7;
  if (tpc_get_hdr145(&w) == 0 || w != 0) return 161;
  if (tpc_load_dir() == 0) return 169;
  uint32_t count = 7;
  if (tpc_get_apt_cnt(&count) == 0 || count != 0) return 180;
  tpc_apt_rec cursor;
  memset(&cursor, 0, sizeof cursor);
  if (tpc_get_apt(0, &cursor) == 0) return 188;
  const tpc_dir_ent* apts = tpc_dir(TPC_TBL_APT);
  if (tpc_get_apt(apts ? apts->count : 0, &cursor) == 0) return 196;
  memset(&cursor, 0xA5, sizeof cursor);
  cursor.list_ofst = 0;
  if (tpc_read_list_head(&cursor) == 0 || cursor.chrt_cnt != 0 || cursor.name[0] != 0) return 204;
  memset(&cursor, 0xA5, sizeof cursor);
  if (tpc_read_apt_rec(0, &cursor) == 0 || cursor.ident[0] != 0) return 212;
  tpc_chrt_rec chart;
  int64_t next = 0;
  if (tpc_read_chrt(0, &chart, &next) == 0 || next != -1) return 220;
  memset(&cursor, 0, sizeof cursor);
  cursor.next_idx = 5;
  cursor.chrt_cnt = 10;
  next = 0;
  if (tpc_get_chrt(&cursor, &chart, &next, 1) == 0 || next != -1) return 232;
  return 0;
}

// Phase 2, a valid chart index: the reads succeed with plausible values.
uint32_t available_reads() {
  uint32_t w = 0;
  if (tpc_get_hdr141(&w) != 0 || w == 0) return 247;
  uint16_t h = 0;
  if (tpc_get_hdr22(&h) != 0 || h == 0) return 254;
  char pn[TPC_PN_SIZE + 1];
  if (tpc_get_part_nmbr(pn) != 0) return 261;
  if (tpc_get_hdr145(&w) != 0) return 268;
  tpc_apt_rec cursor;
  memset(&cursor, 0, sizeof cursor);
  if (tpc_get_apt(0, &cursor) != 0) return 276;
  tpc_chrt_rec chart;
  int64_t next = 0;
  if (tpc_get_chrt(&cursor, &chart, &next, 1) != 0) return 283;
  return 0;
}

}  // namespace

extern "C" int32_t tpc_test_run(void) {
  check_run run{tpc_validity(), true};
  tpc_set_validity(UNAVAILABLE);
  if (const uint32_t line = unavailable_reads()) return fail(&run, line);
  tpc_set_validity(run.saved);
  run.restore = false;
  tpc_init();
  if (tpc_validity() != TPC_VALID) return 0;
  if (const uint32_t line = available_reads()) return fail(&run, line);
  return 0;
}
