// The IOP TEST page's stale marks on the I/O processes' shared regions. A screen marks a region
// stale so that its client's stale-data path runs, and fresh again when its calls are done. The
// page keeps every region it has marked and not yet freed, so that opening or closing the page
// marks them fresh again: a region left marked cuts every display of the unit off it.
#include "iop_test.h"
#include "shr_rgn.h"

namespace {

enum : uint32_t { MARKS_MAX = 12 };

// The regions marked stale by the page and not marked fresh since (null: a free entry). The
// paths are the clients' own constant texts. Kept outside the page state, which a reopening
// clears.
const char* g_marked[MARKS_MAX];

const char** find_mark(const char* path) {
  for (auto& m : g_marked)
    if (m == path) return &m;
  return nullptr;
}

// Records the region before it is marked, so that a run cut off between its marks leaves it
// recorded for the next opening.
void record_mark(const char* path) {
  if (find_mark(path)) return;
  if (const char** free_entry = find_mark(nullptr)) *free_entry = path;
}

}  // namespace

bool iop_test_rgn_stale(const char* path) {
  if (!path) return false;
  record_mark(path);
  return shr_rgn_set_stale(path, 0) == 0;
}

bool iop_test_rgn_fresh(const char* path) {
  if (!path) return false;
  if (const char** m = find_mark(path)) *m = nullptr;
  return shr_rgn_set_stale(path, 1) == 0;
}

void iop_test_rgn_fresh_all() {
  for (const char* m : g_marked)
    if (m) (void)iop_test_rgn_fresh(m);
}
