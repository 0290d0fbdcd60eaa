// Chart files for the renderer's tests: pages of records written field by field, and the file
// around them (header, page directory, two spare bytes and the CRC-32Q).
#pragma once
#include <string>
#include <vector>

#include "cht_rend_fixture.h"

namespace rend_test {

// One page's stream: the stream header, then records appended by the test.
struct Page {
  std::string name;
  Bytes b;
  // Stream flags 0 (no palette, no attribute blocks), N top-level records.
  static Page plain(const std::string& name, int16_t n) {
    Page p{name, {}};
    p.b.u8(0).u16(uint16_t(n));
    return p;
  }
};

struct ChartFileSpec {
  uint8_t version = 4;
  uint8_t flags = 0x80 | 4;  // CRC present, revision 4
};

// The whole file of the pages; page 1 starts at 12m + 2.
inline std::vector<uint8_t> chart_file(const std::vector<Page>& pages, ChartFileSpec spec = {}) {
  Bytes f;
  f.u16(0x4F58).u8(spec.version).u8(spec.flags).u16(uint16_t(pages.size()));
  f.text(pages.empty() ? "" : pages[0].name, 8);
  uint32_t at = 12u * uint32_t(pages.size()) + 2;
  std::vector<uint32_t> starts;
  for (const Page& p : pages) {
    starts.push_back(at);
    at += uint32_t(p.b.b.size());
  }
  for (size_t i = 1; i < pages.size(); ++i) f.text(pages[i].name, 8).u32(starts[i]);
  for (const Page& p : pages) f.b.insert(f.b.end(), p.b.b.begin(), p.b.b.end());
  const uint32_t crc = cht_crc32q_update(0, f.b.data(), uint32_t(f.b.size()));
  f.u16(0).u32(crc);
  return f.b;
}

}  // namespace rend_test
