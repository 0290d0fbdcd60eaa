// Recording stand-ins for the symbol-line placer.
#include "cht_line_standin.h"

#include "cht_line.h"
#include "cht_mf.h"

namespace {

// The reference points into the log's vector, so it holds only until the next call is recorded;
// callers fill in the rest at once. Values go into v from index 0 and the others stay zero. v has
// room for eight.
cht_standin_call& record(cht_standin_call::Kind kind, std::initializer_list<int32_t> v) {
  cht_standin_call c{};
  c.kind = kind;
  int i = 0;
  for (int32_t x : v) c.v[i++] = x;
  cht_standin_log().push_back(c);
  return cht_standin_log().back();
}

}  // namespace

std::vector<cht_standin_call>& cht_standin_log() {
  static std::vector<cht_standin_call> log;
  return log;
}

int32_t cht_symbol_placer_setup(cht_symbol_placer* placer, cht_chart* chart, const cht_draw_parms* parms,
                                const cht_pen& pen) {
  cht_standin_call& c = record(cht_standin_call::SYMBOL_SETUP, {});
  c.parms = *parms;
  c.pen = pen;
  // The call is logged before the style is checked, so a refused set-up shows in the log too. The
  // placer is then left as it was.
  if (!cht_is_symbol_style(pen.style)) return CHT_STY_STYLE_INDEX;
  *placer = cht_symbol_placer{chart, *parms, pen, 0, 0};
  return 1;
}

void cht_symbol_line_segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, cht_symbol_placer* placer) {
  cht_standin_call& c = record(cht_standin_call::SYMBOL_SEGMENT, {x0, y0, x1, y1});
  // The flag is read from the placer at the time of the call, so last_segment has to be set before
  // the segment is handed over.
  c.flag = placer->last_segment;
  c.parms = placer->parms;
  c.pen = placer->pen;
}

void cht_symbol_arc(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                    cht_symbol_placer* placer) {
  cht_standin_call& c = record(cht_standin_call::SYMBOL_ARC, {x0, y0, x1, y1, sx, sy, ex, ey});
  c.flag = placer->last_segment;
  c.parms = placer->parms;
  c.pen = placer->pen;
}

void cht_draw_symbol_arc(cht_chart* chart, const cht_draw_parms* parms, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t sx, int32_t sy, int32_t ex, int32_t ey, const cht_pen& pen) {
  (void)chart;
  cht_standin_call& c = record(cht_standin_call::DRAW_SYMBOL_ARC, {x1, y1, x2, y2, sx, sy, ex, ey});
  c.parms = *parms;
  c.pen = pen;
  // Ends any running dash pattern: the next patterned stroke starts afresh.
  cht_stroke_cont_invalidate();
}
