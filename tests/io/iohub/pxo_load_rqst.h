// The integrated unit's load request of the configuration tests on the kernel: the file they
// write on the RAM file system, and the message 0x8013 (action 1, product 6) naming it, sent to
// I/O process B's task 26 by a test task that runs under task id 3 (one of the two senders the
// process serves product 6 from).
#pragma once
#include <cstring>
#include <string>

#include "fil_pvg.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"

namespace pxo_load {

constexpr char FILE_PATH[] = "/shr_mem/pxo1.ini";
// SDI 2, ARINC 429 input 3 at high speed in format 9, CDS format 1.
constexpr char FILE_TEXT[] =
    "[PXO_1.SDI]\r\nsdi=2\r\n[PXO_1.A429_3]\r\nhi_speed=1\r\nformat=9\r\n[PXO_1.CDS_FORMAT]\r\ncds_format=1\r\n";

// Writes the file; false when it cannot be written whole.
inline bool write_file() {
  const int32_t h = FIL_vfs_open(FILE_PATH, FIL_O_WRITE | FIL_O_CREAT, 0777);
  if (h < 0) return false;
  const uint32_t n = sizeof FILE_TEXT - 1;
  const bool whole = FIL_vfs_write(h, FILE_TEXT, n) == static_cast<int32_t>(n);
  FIL_vfs_close(h);
  return whole;
}

// Sends the request from the calling task.
inline void send_rqst() {
  uint8_t m[1316] = {};
  utl_put_le16(m, 0x8013);
  m[4] = 1;    // load
  m[5] = 6;    // PXO 1
  m[7] = 11;
  memcpy(m + 11, FILE_PATH, sizeof FILE_PATH);
  utl_put_le32(m + 1312, sizeof FILE_PATH - 1);
  tsk_rqst_type rq{};
  rq.msg = m;
  rq.size = sizeof m;
  rq.timeout = 1000;
  rq.mode = 1;
  TSK_pvg_send_msg_ex(26, &rq);
}

}  // namespace pxo_load
