// Card reader identification: the card's block device node is opened read/write as the one
// drive handle, its logical unit found with TEST UNIT READY, and the unit serial number page
// (INQUIRY, EVPD page 0x80) read; its last eight characters are the serial number in hex.
#include "hwm_card_id.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : uint32_t { SENSE_LEN = 32, TIMEOUT_MS = 50000, SERIAL_AT = 48, SERIAL_LEN = 8 };

int g_drive = -1;   // the process-wide drive handle

}  // namespace

extern "C" int32_t hwm_card_parse_serial(const uint8_t* page, uint32_t* out) {
  char text[2 + SERIAL_LEN + 1] = "0x";
  memcpy(text + 2, page + SERIAL_AT, SERIAL_LEN);
  text[2 + SERIAL_LEN] = 0;
  // The scan stops at the first character that is not a hex digit; one that is not a digit
  // right after "0x" leaves nothing to scan.
  unsigned int v = 0;
  if (sscanf(text, "%x", &v) != 1) {
    printf("error parsing serial number %s\n\r", text);
    return 0;
  }
  *out = v;
  return 1;
}

extern "C" int32_t hwm_card_open_phys(const char* path) {
  if (g_drive >= 0) close(g_drive);
  g_drive = path ? open(path, O_RDWR | O_CLOEXEC) : -1;
  return g_drive >= 0 ? 1 : -1;
}

extern "C" int32_t hwm_card_scsi(uint32_t unit, const uint8_t* cdb, uint32_t cdb_len, void* data, uint32_t len) {
  if (g_drive < 0 || !cdb || cdb_len > 16) return 0;
  uint8_t cmd[16];
  memcpy(cmd, cdb, cdb_len);
  if (cdb_len > 1) cmd[1] = static_cast<uint8_t>((cmd[1] & 0x1F) | ((unit & 7) << 5));   // logical unit
  uint8_t sense[SENSE_LEN];
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.cmdp = cmd;
  io.cmd_len = static_cast<unsigned char>(cdb_len);
  io.dxfer_direction = len ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
  io.dxferp = data;
  io.dxfer_len = len;
  io.sbp = sense;
  io.mx_sb_len = sizeof sense;
  io.timeout = TIMEOUT_MS;
  if (ioctl(g_drive, SG_IO, &io) != 0) return 0;
  if (io.status != 0 || io.host_status != 0 || io.driver_status != 0) return 0;
  if (io.resid < 0 || static_cast<uint32_t>(io.resid) > len) return 0;
  return 1;
}

extern "C" uint32_t hwm_card_serial(const char* path) {
  int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    printf("error opening drive %s\n", path ? path : "");
    return 0;
  }
  close(fd);
  if (hwm_card_open_phys(path) < 0) {
    printf("error setting adapter ID device nr %s\n", path);
    return 0;
  }
  static const uint8_t TUR[6] = {HWM_CARD_SCSI_TEST_UNIT_READY, 0, 0, 0, 0, 0};
  uint32_t unit = 0;
  while (unit <= HWM_CARD_UNIT_MAX && !hwm_card_scsi(unit, TUR, sizeof TUR, nullptr, 0)) ++unit;
  static const uint8_t INQ[6] = {HWM_CARD_SCSI_INQUIRY, 1, 0x80, 0, HWM_CARD_SERIAL_PAGE_LEN, 0};
  uint8_t page[HWM_CARD_SERIAL_PAGE_LEN] = {};
  if (!hwm_card_scsi(unit, INQ, sizeof INQ, page, sizeof page)) return 0;
  uint32_t serial = 0;
  return hwm_card_parse_serial(page, &serial) ? serial : 0;
}

extern "C" uint32_t hwm_card_serial_of(const char* path) {
  struct stat st{};
  if (!path || !*path || stat(path, &st) != 0 || !S_ISBLK(st.st_mode)) return 0;
  return hwm_card_serial(path);
}
