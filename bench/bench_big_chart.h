// A vector chart of about 1 MB for the chart benchmarks: 50 groups of 1000 shapes each (points,
// lines, areas, rectangles) with a text every 33 records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "chartgen.h"

namespace bench_big_chart {

// The chart file; texts gets every text it places.
inline std::vector<uint8_t> big_chart(std::vector<std::string>* texts) {
  chartgen::Page p("BIG", 4);
  const int groups = 50, per_group = 1000;
  p.header(int16_t(groups), 1.0f, {0x000000, 0xFFFFFF, 0x3060C0});
  for (int i = 0; i < groups * per_group; ++i) {
    if (i % per_group == 0) p.group("G" + std::to_string(i / per_group), int16_t(per_group));
    const int16_t x = int16_t(i % 500 * 20), y = int16_t(-(i / 500) * 20);
    switch (i % 33 == 0 ? 9 : i % 4) {
      case 0: p.point({x, y}); break;
      case 1: p.poly(false, {{x, y}, {int16_t(x + 5), int16_t(y - 5)}, {int16_t(x + 10), y}, {int16_t(x + 15), int16_t(y - 5)}}); break;
      case 2: {
        std::vector<chartgen::Point> ring;
        for (int k = 0; k < 10; ++k) ring.push_back({int16_t(x + k % 5 * 3), int16_t(y - k / 5 * 9 - k % 2)});
        p.poly(true, ring);
        break;
      }
      case 3: p.rect({x, y}, {int16_t(x + 12), int16_t(y - 8)}); break;
      default: {
        texts->push_back("RWY " + std::to_string(i % 36 + 1) + " ELEV " + std::to_string(1000 + i % 900));
        chartgen::TextAttrs t;
        t.height = 12;
        p.text({x, y}, texts->back(), t);
      }
    }
  }
  return chartgen::chart_file({p});
}

}  // namespace bench_big_chart
