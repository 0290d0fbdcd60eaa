// The boot console: a text screen of 84 x 32 cells of 12 x 24 pixels drawn in software into a
// framebuffer and copied to the simulated display while the kernel boots, powers down or halts;
// and the console messages and operator prompts written on it.
#pragma once
#include <cstdint>

enum : int32_t {
  HWM_CNSL_COLS = 84,
  HWM_CNSL_ROWS = 32,
  HWM_CNSL_CELL_W = 12,
  HWM_CNSL_CELL_H = 24,
  HWM_CNSL_W = 1024,                        // framebuffer size in pixels
  HWM_CNSL_H = 768,
  HWM_CNSL_FB_BYTES = HWM_CNSL_W * HWM_CNSL_H * 4,
  HWM_CNSL_GLYPH_BYTES = HWM_CNSL_CELL_W * HWM_CNSL_CELL_H,
  HWM_CNSL_MSG_MAX = 300,                   // console messages are cut to this many characters
};

enum : uint32_t {
  HWM_CNSL_WHITE = 0xFFFFFFFFu,
  HWM_CNSL_BLACK = 0xFF000000u,
};

extern "C" {
// ---- the console surface (hwm_console) ----
// The console-active flag: off until the boot sequence turns it on; the display manager's start
// turns it off. Paint requests of the windows are suppressed while it is on.
void hwm_console_set_active(uint32_t on);
uint32_t hwm_console_active(void);
void hwm_console_set_colors(uint32_t fg, uint32_t bg);
// Fills the framebuffer with the background colour and homes the cursor (active only); 0.
int32_t hwm_console_clear(void);
// Cursor to column x + factor * column, row y + factor * row, then column and row limited to at
// most 83 and 31; returns the row before the limit.
int32_t hwm_console_move(int32_t x, int32_t y, int32_t factor);
void hwm_console_get_pos(int32_t* col, int32_t* row);
// Writes the text at the cursor (active only) and pushes the framebuffer to the screen.
void hwm_console_write(const char* text);
// Copies the framebuffer onto the screen rectangle of the host's back buffer (active only).
void hwm_console_push(void);
// The framebuffer: 1024 x 768 pixels of bytes red, green, blue and one not shown.
const uint32_t* hwm_console_fb(void);
// The 288-byte glyph of a code (1 = foreground); codes without one give the blank glyph.
const uint8_t* hwm_console_glyph(uint32_t code);
// Waits ms: suspends the task while the scheduler runs, else holds the calling thread.
void hwm_console_pause(uint32_t ms);

// ---- console messages and prompts (hwm_console_msg) ----
// The console enabled flag: screen output of the messages happens only while it is set.
void hwm_console_set_mode(uint32_t flag);
uint32_t hwm_console_mode(void);
// Formats (cut to 300 characters) to the debugger output, the console and serial port 0;
// returns the number of characters sent to the serial port.
int32_t hwm_console_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Shows the console surface on the screen when enabled.
void hwm_console_show(void);
// YES/NO question: time-out in ms (-1 none) and the answer assumed at the time-out (0 NO,
// 1 YES); returns 0 NO, 1 YES.
int32_t hwm_console_ask(const char* text, int32_t timeout, int32_t dflt);
// Pause ended by any key or the time-out (-1 none); clears the console at the end.
void hwm_console_wait(const char* text, int32_t timeout);

// The console steps of the boot and power-down sequences: console on (white on black, cleared;
// at boot also the drawing start-up), clear, and print a plain text.
void hwm_cnsl_on(void);
void hwm_cnsl_clear(void);
void hwm_cnsl_print(const char* text);
}
