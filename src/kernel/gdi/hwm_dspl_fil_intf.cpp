// The display capture device: device class 2 with the one device "Display.bmp", whose file is
// the screen capture image, taken anew at every open.
#include "hwm_dspl_fil_intf.h"

#include "gdi_krnl.h"

#include "gdi_capture.h"
#include "gdi_wdw.h"
#include "hwm_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_dspl_fil_intf";

static const char* const NAMES[] = {"Display.bmp"};
static const hwm_dev_ops OPS = {nullptr, nullptr, nullptr};

extern "C" int32_t hwm_dspl_fil_open(fil_inode_obj* i, fil_file* f) {
  if (!i || !f) return ERR_NODEV;
  if ((f->mode & FIL_O_ACCESS) != FIL_O_READ) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "display capture opened for writing");
    return ERR_NODEV;
  }
  gdi_pvg_capture_screen();
  i->size = GDI_CAP_SIZE;
  uint32_t now = fil_now();
  i->atime = i->mtime = i->ctime = now;
  return 0;
}

extern "C" int32_t hwm_dspl_fil_read(fil_file*, void* buf, uint32_t count, int64_t* pos) {
  if (!pos || *pos < 0 || *pos > static_cast<int64_t>(GDI_CAP_SIZE)) return ERR_INVAL;
  uint32_t at = static_cast<uint32_t>(*pos);
  if (count > GDI_CAP_SIZE - at) count = GDI_CAP_SIZE - at;
  if (count == 0) return 0;
  int32_t r = gdi_capture_copy(buf, count, at);
  if (r != 0) return r;
  *pos += count;
  return static_cast<int32_t>(count);
}

const fil_file_ops hwm_dspl_fil_fops = {fil_generic_llseek, hwm_dspl_fil_read, nullptr, nullptr, nullptr,
                                        nullptr, hwm_dspl_fil_open, nullptr, nullptr};

extern "C" void hwm_disp_dev_register(void) {
  hwm_dev_register(HWM_DSPL_MAJOR, NAMES, 1, &OPS, const_cast<fil_file_ops*>(&hwm_dspl_fil_fops));
}
