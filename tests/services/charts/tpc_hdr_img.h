// A raster chart database header (flash region 38) for the chart tests: part number and revision
// "e", cycle 926, start 2010-01-01, end 2010-01-28, third date 2010-02-05, the bytes 0xC8, 7, 8 at
// 18, texts of 'A' (36, 30), 'B' (66, 25, no terminator), 'C' (91, 50) and 'D' (149, 40), and the
// grace end 2010-03-12 at 189. Dates are packed year << 16 | day << 8 | month.
#pragma once
#include <cstring>

#include "krnl_fake.h"
#include "utl_bytes.h"

inline kf::bytes tpc_hdr_img(const char* pn = "123-45678-01") {
  kf::bytes h(256, 0);
  h[21] = 'e';
  std::memcpy(h.data() + 24, pn, 12);
  utl_put_le16(h.data() + 4, 926);
  utl_put_le32(h.data() + 6, 2010u << 16 | 1u << 8 | 1);
  utl_put_le32(h.data() + 10, 2010u << 16 | 28u << 8 | 1);
  utl_put_le32(h.data() + 14, 2010u << 16 | 5u << 8 | 2);
  h[18] = 0xC8, h[19] = 7, h[20] = 8;
  std::memset(h.data() + 36, 'A', 30);
  std::memset(h.data() + 66, 'B', 25);   // no terminator of its own
  std::memset(h.data() + 91, 'C', 50);
  std::memset(h.data() + 149, 'D', 40);
  utl_put_le32(h.data() + 189, 2010u << 16 | 12u << 8 | 3);
  return h;
}

