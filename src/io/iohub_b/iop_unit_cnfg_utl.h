// Small questions about the serial remote units and data concentrators that the configuration
// application and I/O process B's modules share: link codes and channels, status records, the
// configuration item and bus bit of a data concentrator, and the row of its port format.
#pragma once
#include <cstdint>

extern "C" {
// Channel of a serial remote link code (2 -> 0, 3 -> 1, 4 -> 2, 5 -> 3, 8 and any other -> 4), and
// the link code of a channel 0..3 (2, 3, 4, 5; 8 for any other channel).
uint32_t iop_232_rmt_chnl_of_lnk(uint32_t lnk);
uint32_t iop_232_rmt_lnk_of_chnl(uint32_t chnl);
// The remote controller's 16-byte status (CFG_FYB_STATUS for channels 0 and 2, CFG_TRV_STATUS for
// 1 and 3); false when it cannot be read valid or the channel has none.
bool iop_232_rmt_get_sts(uint32_t chnl, uint8_t* out);
// The 44-byte record the controller reports (CFG_FYB_ACT, CFG_TRV_ACT) and its 4-byte CRC
// (CFG_FYB_CRC, CFG_TRV_CRC); false when not valid or the channel has none.
bool iop_232_rmt_get_rprtd(uint32_t chnl, uint8_t* out);
bool iop_232_rmt_get_rprtd_crc(uint32_t chnl, uint8_t* out);
// The first 44 bytes of the stored item (registry 6201 for channels 0 and 2, 6202 for 1 and 3).
bool iop_232_rmt_get_stored(uint32_t chnl, uint8_t* out);
// Registry item of a channel's stored record (6201, 6202; 0 for none).
uint32_t iop_232_rmt_cnfg_tag(uint32_t chnl);
// Configuration item (25, 26) and bus bit (0x1000, 0x2000) of data concentrator 0 or 1; 30 and 0
// for any other.
uint32_t iop_qun_data_unit_item(uint32_t unit);
uint32_t iop_qun_data_unit_bit(uint32_t unit);
// Row of an RS-485 format in the data concentrators' format table; a format of 7 or more is a
// fatal report.
uint32_t iop_qun_frmt_row(uint32_t frmt);
// The data concentrator's status record (its status packet, IOP_QUN_STS_SIZE bytes); false when
// it cannot be read valid.
enum : uint32_t { IOP_QUN_STS_SIZE = 72 };
bool iop_qun_get_sts(uint32_t unit, uint8_t* out);
}
