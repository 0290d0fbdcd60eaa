// Which of its two layouts a turbine engine page draws: the narrow one in the reversionary system
// state and in configuration mode, and in an engine window too narrow for the full layout (the
// small display's 210-wide window, against 279 for the larger displays).
#pragma once
#include <cstdint>

// The width of the pages' full layouts: their frame's right-hand line at x 279.
enum : int32_t { EIS_PG_FULL_W = 279 };

extern "C" {
// True for the narrow layout: system state 1, system mode 2, or an engine window wnd_w wide that
// is narrower than the full layout. A width of 0 (not known) decides by the state and mode alone.
bool eis_pg_layout_narrow(uint8_t sys_state, uint8_t sys_mode, int32_t wnd_w);
// The same for the running system and the display context's engine window.
bool eis_pg_layout_narrow_now(int32_t wnd_w);
}
