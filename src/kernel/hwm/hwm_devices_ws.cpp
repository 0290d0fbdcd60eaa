// Block devices backed by host files ("SIMDEV", class 6): the three NOR flash devices and the
// eeprom in the nonvolatile directory, and the two card slots (an image file or a card drive).
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "hwm_card_id.h"
#include "hwm_krnl.h"
#include "plat_path.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_devices_ws";

enum : uint32_t { CARD0 = 4, ERASE_BLK = 4096 };

static const char* const NAMES[HWM_SIMDEV_CNT] = {"NOR_FLASH0", "NOR_FLASH1", "NOR_FLASH2",
                                                   "eeprom0",    "sd_card0",   "sd_card1"};
static const uint64_t DFLT_SIZE[HWM_SIMDEV_CNT] = {0x80000, 0x10000, 0x50000, 0x10000, 0x8000000, 0x8000000};

struct simdev {
  int fd = -1;
  uint64_t size = 0;
  uint32_t shift = 9;
};
static simdev g_dev[HWM_SIMDEV_CNT];
static hwm_dev_minor g_minor[HWM_SIMDEV_CNT];
static int64_t g_card_cut_left = -1;   // card sectors written until the power cut; -1 none
static uint64_t g_card_writes;         // card sectors the kernel has written (or tried to)

// Block operations of every minor: the buffers' sectors read or written, the first run in one
// transfer.
static int32_t simdev_blocks(hwm_buf_head* const* bufs, uint32_t count, uint32_t run, bool write) {
  uint32_t at = 0;
  int32_t r = ERR_OK;
  while (at < count && r == ERR_OK) {
    uint32_t n = at == 0 && run ? run : 1;
    const hwm_buf_head* bh = bufs[at];
    uint32_t per = bh->shift > 9 ? 1u << (bh->shift - 9) : 1u;
    r = hwm_simdev_xfer(static_cast<uint8_t>(bh->dev), write, bh->block * per, bh->data, n * per);
    at += n;
  }
  return r;
}
static int32_t simdev_read_blocks(hwm_buf_head* const* bufs, uint32_t count, uint32_t run) {
  return simdev_blocks(bufs, count, run, false);
}
static int32_t simdev_write_blocks(hwm_buf_head* const* bufs, uint32_t count, uint32_t run) {
  return simdev_blocks(bufs, count, run, true);
}
static const hwm_blk_ops SIMDEV_BLK_OPS = {simdev_read_blocks, simdev_write_blocks};


static bool is_card(uint8_t minor) { return minor >= CARD0; }

// Host requests and host files are serialised against the kernel's tasks once the scheduler
// runs; at boot the boot thread is alone.
struct rqst_guard {
  tsk_task_smphr smphr{TSK_SIM_RQST_SMPHR, -1};
};

static bool card_present(uint8_t minor) {
  return sim_host_rqst(minor == CARD0 ? SIM_RQST_CARD0_IN : SIM_RQST_CARD1_IN) != 0;
}

static std::string backing_path(uint8_t minor) {
  if (is_card(minor)) return plat_host_path(sim_host_text(minor == CARD0 ? SIM_RQST_CARD0_PATH : SIM_RQST_CARD1_PATH));
  std::string dir = sim_host_text(SIM_RQST_NONVOL_PATH);
  return plat_host_path((dir + NAMES[minor]).c_str());
}

static void close_dev(uint8_t minor) {
  if (g_dev[minor].fd >= 0) close(g_dev[minor].fd);
  g_dev[minor].fd = -1;
}

extern "C" int32_t hwm_simdev_open(uint8_t minor) {
  if (minor >= HWM_SIMDEV_CNT) return ERR_INVAL;
  // The host's answers first: each request takes semaphore 46 itself, which a task that holds
  // it already may not ask for again.
  bool present = !is_card(minor) || card_present(minor);
  std::string path = present ? backing_path(minor) : std::string();
  rqst_guard g;
  close_dev(minor);
  simdev& d = g_dev[minor];
  d.size = DFLT_SIZE[minor];
  g_minor[minor] = hwm_dev_minor{0, HWM_SIMDEV_SHIFT, &SIMDEV_BLK_OPS, 0};
  if (!present) return ERR_INVAL;
  if (path.empty()) return ERR_INVAL;
  struct stat st{};
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists) {
    // Only plain files are backing files or card images; a card drive is a block device.
    // Anything else (a directory, a character device) is refused, and a device node's
    // permissions are never touched.
    if (S_ISREG(st.st_mode)) {
      if (!(st.st_mode & S_IWUSR)) chmod(path.c_str(), st.st_mode | S_IWUSR);
    } else if (!(S_ISBLK(st.st_mode) && is_card(minor))) {
      return ERR_INVAL;
    }
  } else if (is_card(minor)) {
    return ERR_INVAL;   // a card image must exist
  }
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (is_card(minor) ? 0 : O_CREAT), 0644);
  if (fd < 0) return ERR_INVAL;
  off_t end = lseek(fd, 0, SEEK_END);
  uint64_t size = end > 0 ? static_cast<uint64_t>(end) : 0;
  if (size != d.size) {
    if (is_card(minor)) {
      d.size = size & ~uint64_t{4095};
    } else if (ftruncate(fd, static_cast<off_t>(d.size)) != 0) {
      close(fd);
      return ERR_INVAL;
    }
  }
  d.fd = fd;
  g_minor[minor].size = d.size;
  return ERR_OK;
}

extern "C" void hwm_simdev_close_all(void) {
  for (uint8_t i = 0; i < HWM_SIMDEV_CNT; ++i) close_dev(i);
}

static int32_t simdev_open_op(uint8_t minor) { return hwm_simdev_open(minor); }
static int32_t simdev_sync_op(uint8_t minor) {
  if (minor < HWM_SIMDEV_CNT && g_dev[minor].fd >= 0) fsync(g_dev[minor].fd);
  return ERR_OK;
}
static const hwm_dev_ops SIMDEV_OPS = {simdev_open_op, simdev_sync_op, hwm_simdev_ctrl};

extern "C" void hwm_simdev_register(void) {
  hwm_simdev_close_all();
  hwm_dev_register(HWM_SIMDEV_MAJOR, NAMES, HWM_SIMDEV_CNT, &SIMDEV_OPS, g_dev);
  hwm_dev_set_minors(HWM_SIMDEV_MAJOR, g_minor);
  for (uint8_t i = 0; i < HWM_SIMDEV_CNT; ++i) hwm_simdev_open(i);
}

extern "C" int32_t hwm_simdev_permit(uint16_t devno) {
  if ((devno >> 8) != HWM_SIMDEV_MAJOR) return ERR_NODEV;
  uint8_t minor = static_cast<uint8_t>(devno);
  if (minor >= HWM_SIMDEV_CNT) return ERR_INVAL;
  if (minor == 3 && sim_host_rqst(SIM_RQST_CFG_PROTECT) == 0) return ERR_NODEV;
  return ERR_OK;
}

extern "C" int32_t hwm_simdev_ctrl(uint8_t minor, uint32_t code, void* arg) {
  if (minor >= HWM_SIMDEV_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no such host-file device");
    return ERR_NODEV;
  }
  if (is_card(minor) && !card_present(minor)) return ERR_DEV_REM;
  simdev& d = g_dev[minor];
  switch (code) {
    case 101: {   // erase: the argument byte over the whole device
      uint8_t blk[ERASE_BLK];
      memset(blk, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(arg)), sizeof blk);
      rqst_guard g;
      if (d.fd < 0) return ERR_BADF;
      for (uint64_t off = 0; off < d.size; off += ERASE_BLK) {
        size_t n = d.size - off < ERASE_BLK ? static_cast<size_t>(d.size - off) : size_t{ERASE_BLK};
        if (pwrite(d.fd, blk, n, static_cast<off_t>(off)) != static_cast<ssize_t>(n)) return -errno;
      }
      return ERR_OK;
    }
    case 105:
      return ERR_OK;
    case 106: {
      if (!arg) return ERR_PERM;
      hwm_simdev_info info{};
      memcpy(info.name, "SIMDEV", 6);
      info.v5 = 5;
      info.v17 = 17;
      info.v2005 = 2005;
      info.v1 = 1;
      info.v0 = 0;
      info.serial = is_card(minor) ? hwm_card_serial_of(backing_path(minor).c_str()) : 0;
      info.size_lo = static_cast<uint32_t>(d.size);
      info.size_hi = static_cast<uint32_t>(d.size >> 32);
      memcpy(arg, &info, sizeof info);
      return ERR_OK;
    }
    default:
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "unknown host-file device control");
      return ERR_NOT_SUPPORTED;
  }
}

// The sectors of a card write that still reach the card: all of them, or those before a power
// cut that the tests set; the kernel is not told of the ones lost.
static uint64_t sectors_before_cut(uint32_t count) {
  g_card_writes += count;
  if (g_card_cut_left < 0) return count;
  uint64_t n = static_cast<uint64_t>(g_card_cut_left) < count ? static_cast<uint64_t>(g_card_cut_left) : count;
  g_card_cut_left -= static_cast<int64_t>(n);
  return n;
}

extern "C" void hwm_simdev_card_cut_after(int64_t sectors) { g_card_cut_left = sectors; }
extern "C" uint64_t hwm_simdev_card_writes(void) { return g_card_writes; }

extern "C" int32_t hwm_simdev_xfer(uint8_t minor, bool write, uint32_t block, void* buf, uint32_t count) {
  if (minor >= HWM_SIMDEV_CNT || !buf) return ERR_INVAL;
  if (is_card(minor) && !card_present(minor)) return ERR_DEV_REM;
  simdev& d = g_dev[minor];
  if (d.fd < 0) return ERR_IO;
  uint64_t off = static_cast<uint64_t>(block) << d.shift;
  uint64_t len = static_cast<uint64_t>(count) * HWM_SIMDEV_SECTOR;
  if (off + len > d.size) return ERR_IO;   // nothing of the device lies there
  auto* p = static_cast<uint8_t*>(buf);
  rqst_guard g;
  if (write && is_card(minor)) len = sectors_before_cut(count) * HWM_SIMDEV_SECTOR;
  while (len) {
    ssize_t n = write ? pwrite(d.fd, p, len, static_cast<off_t>(off)) : pread(d.fd, p, len, static_cast<off_t>(off));
    if (n <= 0) return ERR_IO;
    p += n;
    off += static_cast<uint64_t>(n);
    len -= static_cast<uint64_t>(n);
  }
  return ERR_OK;
}

extern "C" uint64_t hwm_simdev_size(uint8_t minor) { return minor < HWM_SIMDEV_CNT ? g_dev[minor].size : 0; }
extern "C" bool hwm_simdev_is_open(uint8_t minor) { return minor < HWM_SIMDEV_CNT && g_dev[minor].fd >= 0; }

extern "C" bool hwm_simdev_is_host_drive(uint8_t minor) {
  if (minor >= HWM_SIMDEV_CNT || !is_card(minor) || !card_present(minor)) return false;
  struct stat st{};
  std::string path = backing_path(minor);
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}
