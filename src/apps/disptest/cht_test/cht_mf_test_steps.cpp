// The run of a logged chart drawing-layer test: opening and closing, setup and check steps, the
// regions held, and the canvas changes that are copied into the device context.
#include "cht_mf_test_steps.h"

#include <cstring>

bool cht_mf_test_begin(cht_mf_test_steps* run, uint32_t index, GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc,
                       const char* start_line) {
  // Zeroing marks every held slot as free and leaves the log handle at 0, which cht_mf_test_end
  // takes as no open log.
  std::memset(run, 0, sizeof *run);
  const cht_mf_test_entry* e = cht_mf_test_entry_of(index);
  if (!canvas || !dc || !e || !e->log_name) return false;
  run->canvas = canvas;
  run->dc = dc;
  // Saved before the title is drawn, so that the later restore also undoes what drawing it changed
  // in the saved fields.
  cht_mf_test_save_canvas(canvas, &run->saved);
  cht_mf_test_title_of(canvas, font, e);
  cht_mf_test_copy_canvas(dc, canvas);
  if (!cht_mf_test_open_log(&run->log, e->log_name, e->open_check)) {
    cht_mf_test_restore_canvas(canvas, &run->saved);
    return false;
  }
  cht_mf_test_printf(&run->log, "%s", start_line);
  return true;
}

void cht_mf_test_end(cht_mf_test_steps* run, const char* end_line) {
  if (run->log.h > 0) cht_mf_test_close_log(&run->log, end_line);
  for (GFX_rgn& r : run->held) {
    if (r) cht_mf_delete_obj(r);
    r = nullptr;
  }
  cht_mf_test_restore_canvas(run->canvas, &run->saved);
  // Copied again after the restore; otherwise the device context would keep the test's last
  // colours and origin.
  cht_mf_test_copy_canvas(run->dc, run->canvas);
}

// The caller must return at once on false, because the log is closed and the held regions are
// deleted by then.
bool cht_mf_test_setup(cht_mf_test_steps* run, uint32_t check, int32_t result) {
  if (result == 1) return true;
  cht_mf_test_fatal(check);
  cht_mf_test_end(run, nullptr);
  return false;
}

void cht_mf_test_check(cht_mf_test_steps* run, uint32_t check, int32_t result, int32_t expected) {
  cht_mf_test_result(&run->log, check, result, expected);
}

// Takes the first free slot. An invalid handle is ignored, and with all eight slots in use the
// region is not recorded, so its deletion stays with the caller.
void cht_mf_test_hold(cht_mf_test_steps* run, GFX_rgn rgn) {
  if (!cht_mf_test_handle_valid(rgn)) return;
  for (GFX_rgn& r : run->held)
    if (!r) {
      r = rgn;
      return;
    }
}

// Only forgets the region; deleting it is left to the caller.
void cht_mf_test_release(cht_mf_test_steps* run, GFX_rgn rgn) {
  for (GFX_rgn& r : run->held)
    if (r == rgn) r = nullptr;
}

void cht_mf_test_sync(cht_mf_test_steps* run) { cht_mf_test_copy_canvas(run->dc, run->canvas); }

void cht_mf_test_line_colours(cht_mf_test_steps* run, uint16_t first, uint16_t second) {
  run->canvas->bg_color = first;
  run->canvas->fg_color = second;
  cht_mf_test_sync(run);
}

void cht_mf_test_fill_colours(cht_mf_test_steps* run, uint16_t first, uint16_t second) {
  run->canvas->fill_bg = first;
  run->canvas->fill_fg = second;
  cht_mf_test_sync(run);
}

void cht_mf_test_origin(cht_mf_test_steps* run, int16_t x, int16_t y) {
  run->canvas->org_x = x;
  run->canvas->org_y = y;
  cht_mf_test_sync(run);
}
