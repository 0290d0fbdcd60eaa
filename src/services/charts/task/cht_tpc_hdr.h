// The raster chart database's header fields (flash region 38).
#pragma once
#include <cstdint>

extern "C" {
// 0 when the header's part number and revision are valid, -1 otherwise.
int32_t cht_tpc_hdr_check(void);
// The cycle (0x7FFF), the start, end and third dates (packed; all bits set) and the byte at 18
// widened to 16 bits with the two bytes after it (0x7FFF, 0xFF, 0xFF); 0 or the read's failure.
int32_t cht_tpc_hdr_get_dates(uint16_t* cycle, uint32_t* start, uint32_t* end, uint32_t* third, uint8_t* extra4);
// The texts at 66 (24 characters) and 91 (49 characters); spaces in both and -1 when either fails.
int32_t cht_tpc_hdr_get_titles(char* text24, char* text49);
// The text at 36 (30 characters).
int32_t cht_tpc_hdr_get_text30(char* out31);
// The product name at 149 (40 characters).
int32_t cht_tpc_hdr_get_text40(char* out41);
}
