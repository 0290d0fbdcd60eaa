// The I/O diagnostics terminal: commands to task 29 and the text ring of its shared region.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_DIAG_INTF_SIZE = 8012,
  IOHUB_DIAG_RING_SIZE = 8000,
  IOHUB_DIAG_RD_OFST = 4,
  IOHUB_DIAG_WR_OFST = 8,
  IOHUB_DIAG_RING_OFST = 12,
  IOHUB_DIAG_SMPHR_MS = 100,
  IOHUB_DIAG_ITEM_SIZE = 10,
};

extern "C" {
bool iohub_diag_intf_attach(void);
void iohub_diag_intf_reset_map(void);
// Commands: the send's result, or 0 when the region is not attached.
uint32_t iohub_diag_intf_send_8012(void);
uint32_t iohub_diag_intf_send_800d(void);
uint32_t iohub_diag_intf_cmd_800c(void);
uint32_t iohub_diag_intf_set_mask(uint32_t mask);
uint32_t iohub_diag_intf_set_item(const uint8_t* item);
uint32_t iohub_diag_intf_send_8024(void);
// The status byte (0 when not attached).
uint8_t iohub_diag_intf_get_sts(void);
// Copies the unread text of the ring into out (8000 bytes or more), terminated; out[0] = 0 when
// the region is not attached or its positions are bad; out is left as it is when the ring is
// empty or its semaphore cannot be had.
void iohub_diag_intf_get_text(char* out);
// Writes the text and two newlines to "/mnt/card0/diag_buf.txt".
void iohub_diag_intf_dump(void);
// The logging byte (logging to the card; 0 when not attached), the current text written to
// "/mnt/card0/diag_buf.txt" with two newlines (0, or the open's error: nothing written), and the
// start or stop of logging to the card (0x8024; 0 when not attached).
uint8_t iohub_diag_intf_is_logging(void);
int32_t iohub_diag_intf_save_text(void);
uint32_t iohub_diag_intf_tgl_log(void);
}
