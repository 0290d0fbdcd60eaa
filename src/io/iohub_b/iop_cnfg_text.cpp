// The text of the configuration file being loaded (see iop_cnfg_text.h).
#include "iop_cnfg_text.h"

#include <cstring>

#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "utl_rpt.h"

namespace {

// Holds one configuration file in a static buffer together with its section index and path. Each
// read replaces the previous file, so what the accessors return describes the latest read only.
const char SRC[] = "iop_cnfg_text";

enum : uint32_t {
  LINE_READ = 60,
  LINE_INDEX = 70,
  OPEN_READ = 4,
  OPEN_MODE = 0x711,
};

struct cnfg_text {
  char text[IOP_CNFG_TEXT_MAX];
  uint32_t len;
  char path[IOP_CNFG_PATH_MAX + 1];
  iop_ini_idx idx;
};
cnfg_text g;

// Zero and -1 to -60 count as errors; other negative values are taken as valid handles.
bool is_err_hndl(int32_t h) { return h == 0 || (h < 0 && h >= -60); }

}  // namespace

extern "C" bool iop_cnfg_text_read(const char* path) {
  // Cleared before anything can fail, so a file that cannot be opened or read leaves an index with
  // no sections.
  g.len = 0;
  g.idx.sect_cnt = 0;
  g.path[0] = 0;
  if (!path) return false;
  const int32_t h = fil_usr_open(path, OPEN_READ, OPEN_MODE);
  if (is_err_hndl(h)) return false;
  const int64_t size = fil_usr_seek(h, 0, 2);
  // The end position gives the size, which must fit the buffer; the second seek returns to the
  // start for the read. An empty file skips the read and is indexed with length 0.
  bool ok = size >= 0 && size <= static_cast<int64_t>(IOP_CNFG_TEXT_MAX) && fil_usr_seek(h, 0, 0) == 0;
  if (ok && size > 0) ok = fil_usr_read(h, g.text, static_cast<uint32_t>(size)) == static_cast<int32_t>(size);
  fil_usr_close(h);
  if (!ok) {
    UTL_rpt_err(SRC, LINE_READ, 0, "configuration file not read");
    return false;
  }
  g.len = static_cast<uint32_t>(size);
  strncpy(g.path, path, IOP_CNFG_PATH_MAX);
  g.path[IOP_CNFG_PATH_MAX] = 0;
  if (!iop_ini_idx_build(&g.idx, g.text, g.len)) {
    UTL_rpt_err(SRC, LINE_INDEX, 0, "configuration file has too many sections");
    return false;
  }
  return true;
}

extern "C" const iop_ini_idx* iop_cnfg_text_idx(void) { return &g.idx; }
extern "C" const char* iop_cnfg_text_path(void) { return g.path; }
