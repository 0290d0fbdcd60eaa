// Identification records of the flash and configuration-module devices: the boot image and
// programmable-logic image information blocks, the image end marker, the unit serial record,
// the configuration module's identification block and the record written into a blank module.
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_usr.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "tsk_krnl.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_err.h"

enum : uint32_t {
  BOOT_END_OFST = 32,         // u32: end offset n of the boot image
  BOOT_END_MIN = 119,
  BOOT_INFO_BACK = 118,       // the information block lies at n - 118
  BOOT_INFO_SIZE = 124,
  FPGA_HDR_SIZE = 128,
  FPGA_MAX_END = 0x50000,
  // The image producer starts its CRC register where the file calls start theirs.
  FPGA_CRC_START = 0xFFFFFFFFu,
  IMG_RAM_BASE = 0xA0000000u,
  IMG_NO_MARKER = 0xFFFFFFFFu,
  IMG_MARKER = 0xA55A,
  SERIAL_REC_SIZE = 20,
  SERIAL_TEXT = 12,
  CFG_BLK_OFST = 0xFFA0,
  CFG_BLK_SIZE = 96,
  CFG_LEN_POS = 93,
  CFG_LEN_MAX = 94,
  CFG_ID_POS = 88,
  CFG_REC_OFST = 0xFFF8,
  CFG_REC_SIZE = 8,
  CFG_REC_LEN = 6,
};
static_assert(CFG_BLK_OFST + CFG_BLK_SIZE == CFG_REC_OFST + CFG_REC_SIZE);
static_assert(FPGA_CRC_START == 0xFFFFFFFFu, "FIL_vfs_crc32 starts its register at 0xFFFFFFFF");

static const char BOOT_DEV[] = "/dev/NOR_FLASH0";
static const char SERIAL_DEV[] = "/dev/NOR_FLASH1";
static const char FPGA_DEV[] = "/dev/NOR_FLASH2";
static const char CFG_DEV[] = "/dev/eeprom0";

static bool g_fpga_read;
static int32_t g_fpga_res;
static uint8_t g_fpga_rec[HWM_INFO_REC_SIZE];

// True when all count bytes at ofst were read.
static bool read_at(int32_t h, void* buf, uint32_t count, uint32_t ofst) {
  int64_t o = ofst;
  return FIL_vfs_read_ofst(h, buf, count, &o) == static_cast<int32_t>(count);
}

static int32_t boot_info_of(int32_t h, uint8_t* rec) {
  uint8_t w[4];
  if (!read_at(h, w, 4, BOOT_END_OFST)) return -1;
  uint32_t n = utl_get_le32(w);
  if (n < BOOT_END_MIN || n > FIL_MAX_FILE) return -1;
  uint32_t crc = 0;
  int32_t r = FIL_vfs_crc32(h, 0, n + 6, &crc);
  if (r != ERR_OK) return -1;   // the image is shorter than its end offset says
  if (crc != 0) return ERR_INTEGRITY;
  uint8_t blk[BOOT_INFO_SIZE];
  if (!read_at(h, blk, sizeof blk, n - BOOT_INFO_BACK)) return -1;
  memcpy(rec, blk, HWM_INFO_REC_SIZE);
  return ERR_OK;
}

extern "C" int32_t hwm_boot_img_info(void* rec, const char* path) {
  if (!rec || !path) return ERR_INVAL;
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return h;
  uint8_t got[HWM_INFO_REC_SIZE];
  int32_t r = boot_info_of(h, got);
  FIL_vfs_close(h);
  if (r == ERR_OK) memcpy(rec, got, HWM_INFO_REC_SIZE);
  return r;
}

// The 128-byte header of the programmable-logic image in a device or file, checked against its CRC.
static bool fpga_hdr_of(const char* path, uint8_t* rec) {
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return false;
  uint8_t hdr[FPGA_HDR_SIZE];
  bool ok = read_at(h, hdr, sizeof hdr, 0);
  uint32_t len = ok ? utl_get_le32(hdr + 64) : 0;
  ok = ok && len != 0 && len <= FPGA_MAX_END - FPGA_HDR_SIZE;
  uint32_t crc = 0;
  ok = ok && FIL_vfs_crc32(h, 4, len + FPGA_HDR_SIZE, &crc) == ERR_OK && crc == utl_get_le32(hdr);
  FIL_vfs_close(h);
  if (!ok) return false;
  memset(rec, 0, HWM_INFO_REC_SIZE);
  memcpy(rec, hdr + 4, 16);
  memcpy(rec + 16, hdr + 20, 8);
  memcpy(rec + 36, hdr + 27, 28);
  return true;
}

extern "C" int32_t hwm_fpga_img_info(void* rec) {
  if (!rec) return ERR_INVAL;
  uint32_t s = tsk_lock();
  bool read = g_fpga_read;
  tsk_unlock(s);
  if (!read) {
    uint8_t got[HWM_INFO_REC_SIZE];
    int32_t res = ERR_OK;
    if (!fpga_hdr_of(FPGA_DEV, got)) {
      memset(got, 0, sizeof got);
      memcpy(got, "???", 3);
      memcpy(got + 16, "???", 3);
      memcpy(got + 36, "Need to upload FPGA!", 20);
      res = ERR_NOENT;
    }
    s = tsk_lock();
    if (!g_fpga_read) {
      memcpy(g_fpga_rec, got, sizeof got);
      g_fpga_res = res;
      g_fpga_read = true;
    }
    tsk_unlock(s);
  }
  s = tsk_lock();
  memcpy(rec, g_fpga_rec, HWM_INFO_REC_SIZE);
  int32_t r = g_fpga_res;
  tsk_unlock(s);
  return r;
}

extern "C" bool hwm_fpga_img_ok(const char* path) {
  uint8_t rec[HWM_INFO_REC_SIZE];
  return path && fpga_hdr_of(path, rec);
}

extern "C" void hwm_fpga_info_reset(void) {
  uint32_t s = tsk_lock();
  g_fpga_read = false;
  tsk_unlock(s);
}

extern "C" bool hwm_img_end_ok(int32_t h) {
  uint8_t w[4];
  if (!read_at(h, w, 4, BOOT_END_OFST)) return false;
  uint32_t addr = utl_get_le32(w);
  if (addr == IMG_NO_MARKER || addr < IMG_RAM_BASE) return false;
  uint8_t m[2];
  if (!read_at(h, m, 2, addr - IMG_RAM_BASE)) return false;
  return (m[0] | m[1] << 8) == IMG_MARKER;
}

extern "C" int32_t hwm_unit_serial_read(char* text) {
  if (!text) return ERR_INVAL;
  int32_t h = FIL_vfs_open(SERIAL_DEV, FIL_O_READ, 0);
  if (h < 0) return ERR_INVAL;
  uint8_t rec[SERIAL_REC_SIZE];
  bool ok = read_at(h, rec, sizeof rec, 0);
  FIL_vfs_close(h);
  if (!ok) return ERR_INVAL;
  char out[SERIAL_TEXT + 1] = {};
  if (utl_crc32_calc(rec, sizeof rec, 0xFFFFFFFFu) == 0)
    memcpy(out, rec + 2, SERIAL_TEXT);
  else
    snprintf(out, sizeof out, "%u", utl_get_le32(rec));
  memcpy(text, out, SERIAL_TEXT);
  return ERR_OK;
}

extern "C" int32_t hwm_unit_serial_write(const char* text) {
  if (!text) return ERR_INVAL;
  uint8_t rec[SERIAL_REC_SIZE] = {};
  rec[0] = SERIAL_REC_SIZE;
  for (uint32_t i = 0; i < SERIAL_TEXT && text[i]; ++i) rec[2 + i] = static_cast<uint8_t>(text[i]);
  utl_put_le32(rec + 16, utl_crc32_calc(rec, 16, 0xFFFFFFFFu));
  int32_t h = FIL_vfs_open(SERIAL_DEV, FIL_O_WRITE, 0);
  if (h < 0) return h;
  int64_t o = 0;
  int32_t r = FIL_vfs_write_ofst(h, rec, sizeof rec, &o);
  FIL_vfs_close(h);
  if (r < 0) return r;
  return r == static_cast<int32_t>(sizeof rec) ? ERR_OK : ERR_IO;
}

extern "C" int32_t hwm_dev_info_by_path(const char* path, void* rec) {
  if (!path || !rec) return ERR_INVAL;
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return h;
  int32_t r = fil_usr_dev_info(h, rec);
  FIL_vfs_close(h);
  return r;
}

extern "C" int32_t hwm_cfg_id_read(void) {
  int32_t h = FIL_vfs_open(CFG_DEV, FIL_O_READ, 0);
  if (h < 0) return -1;
  uint8_t b[CFG_BLK_SIZE];
  bool ok = read_at(h, b, sizeof b, CFG_BLK_OFST);
  FIL_vfs_close(h);
  if (!ok) return -1;
  uint32_t len = b[CFG_LEN_POS];
  if (len > CFG_LEN_MAX) return -1;
  // The CRC covers the len + 2 bytes that end the block, its own two bytes last.
  if (utl_crc16(b + CFG_BLK_SIZE - (len + 2), len + 2, 0xFFFF, 0) != 0) return -1;
  return static_cast<int32_t>(utl_get_le32(b + CFG_ID_POS));
}

static bool all_bytes(const uint8_t* b, uint32_t n, uint8_t v) {
  for (uint32_t i = 0; i < n; ++i)
    if (b[i] != v) return false;
  return true;
}

extern "C" int32_t hwm_cfg_id_write(int32_t value) {
  if (value == -1) return ERR_INVAL;
  int32_t h = FIL_vfs_open(CFG_DEV, FIL_O_READ | FIL_O_WRITE, 0);
  if (h < 0) return ERR_NOENT;
  uint8_t cur[CFG_REC_SIZE];
  int32_t r = ERR_INVAL;
  if (read_at(h, cur, sizeof cur, CFG_REC_OFST) &&
      (all_bytes(cur, sizeof cur, 0) || all_bytes(cur, sizeof cur, 0xFF))) {
    uint8_t rec[CFG_REC_SIZE] = {};
    utl_put_le32(rec, static_cast<uint32_t>(value));
    rec[5] = CFG_REC_LEN;
    uint16_t crc = utl_crc16(rec, CFG_REC_LEN, 0xFFFF, 0);
    rec[6] = static_cast<uint8_t>(crc);
    rec[7] = static_cast<uint8_t>(crc >> 8);
    int64_t o = CFG_REC_OFST;
    r = FIL_vfs_write_ofst(h, rec, sizeof rec, &o);
  }
  FIL_vfs_close(h);
  return r;
}
