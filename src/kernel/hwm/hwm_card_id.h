// Card reader identification: the serial number of a card in a card reader of the host, read
// from the reader's unit serial number page through SCSI pass-through on the card's block
// device node.
#pragma once
#include <cstdint>

enum : uint32_t {
  HWM_CARD_SERIAL_PAGE_LEN = 56,
  HWM_CARD_SCSI_TEST_UNIT_READY = 0x00,
  HWM_CARD_SCSI_INQUIRY = 0x12,
  HWM_CARD_UNIT_MAX = 7,
};

extern "C" {
// Serial number of the card behind a host path, 0 when it cannot be read (a card image file
// has none).
uint32_t hwm_card_serial(const char* path);
// The same for the path of a card slot's backing file or drive.
uint32_t hwm_card_serial_of(const char* path);
// Opens the card drive as the process-wide drive handle (the old one closed): 1, or -1.
int32_t hwm_card_open_phys(const char* path);
// One SCSI request with data in on the drive handle: 1 on success, 0 on failure.
int32_t hwm_card_scsi(uint32_t unit, const uint8_t* cdb, uint32_t cdb_len, void* data, uint32_t len);
// The serial number in the last eight characters of a serial number page, read as hexadecimal:
// 1 with *out set (0 when no digit was read), 0 when the text cannot be scanned at all.
int32_t hwm_card_parse_serial(const uint8_t* page, uint32_t* out);
}
