// Record checks of the interface records the test application's clients accept: the COM radio
// calibration record, the transponder command and status records, the autopilot annunciation
// record and the ARINC 429 label-data record. Each answers 0 for a usable record, else the result of the first field that fails
// (the range checks' codes: -1 below, -2 above the range); nothing is written.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_COM_CAL_SIZE = 13,
  IOP_XPDR_DATA_SIZE = 16,
  IOP_XPDR_STATUS_SIZE = 16,
  IOP_AFCS_MODE_ANNUNC_SIZE = 36,
  IOP_XPDR_CODE_MAX = 7777,
  IOP_REC11_SIZE_MAX = 4100,   // the receiver word and 1024 label words
  IOP_REC11_RCVRS = 8,
};

extern "C" {
// Bytes 10, 4, 9, 5 and 6, in that order, each 0..63.
int32_t iohub_com_cal_chk(const uint8_t* rec);
// The u16 at 12 0..7777, byte 0 0..6, byte 11 0..8, byte 1 0 or 1, the u16 at 14 0..7777.
int32_t iop_xpdr_data_chk(const uint8_t* rec);
// Byte 0 0..3, byte 1 0..6, byte 2 0 or 1, byte 3 0..4, the u32 at 8 and at 12 0..7777 (the test
// status at 4 is any value).
int32_t iop_xpdr_status_chk(const uint8_t* rec);
// The discriminator at 0 is 0..2; 1 passes at once, 2 gives -4; 0 checks the standard body at 4
// field by field.
int32_t iop_afcs_mode_annunc_chk(const uint8_t* rec);
// A label-data record of size bytes: the receiver number (u32 at 0) below 8, the size 4..4100
// (a record without its receiver word is below the range).
int32_t vfy_rec_type11(const uint8_t* rec, uint32_t size);
}
