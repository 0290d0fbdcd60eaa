// Data-format helpers of the I/O-process clients: the ARINC 429 labels that carry a sensor data
// item, and the index of a data-concentrator format code.
#pragma once
#include <cstdint>

extern "C" {
// The NUL-terminated list of labels (octal values) of a sensor data item 0 to 28; null for others.
const uint8_t* iop_frmt_get_lbl_list(uint32_t item);
const uint8_t* iop_frmt_get_lbl_list_fwd(uint32_t item);
// 25 gives 0 and 26 gives 1 (the two data-concentrator units); any other code is reported and
// gives 2.
uint32_t iop_qun_data_fmt_to_idx(uint32_t format);
}
