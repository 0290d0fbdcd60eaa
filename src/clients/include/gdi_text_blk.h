// Layout of a text into a box of several lines: word wrap with hyphenation, and the size of the
// buffer that the laid-out text needs.
#pragma once
#include <cstdint>

extern "C" {
// Buffer size for the laid-out text: the text's length + 2 per line after the first that fits the
// box height + 1. The line height is byte 2 of the cell metrics word + byte 3 (signed) + the
// font's ascent - its internal leading; lines are separated by the gap. *lines (when given) gets
// the number of lines that fit, 0 when not even one does.
int32_t gdi_text_blk_size(const char* text, const uint8_t* font, uint32_t metrics, int32_t box_h, int32_t gap,
                          int32_t* lines);
// Copies the text into out and lays it out there in place so that every line fits box_w pixels:
// a blank at a break becomes a newline, a newline is inserted otherwise, and a long word is
// hyphenated. attr: bits 18..23 character spacing + 1 (0 the font's), bits 24..31 minimum
// character width. out holds gdi_text_blk_size bytes for max_lines lines. The lines used, or -1
// when box_w or max_lines is below 1 (out empty) or the text needs more than max_lines lines
// (out cut after the last line).
int32_t gdi_layout_text_blk(const char* text, const uint8_t* font, uint32_t attr, int32_t box_w, int32_t max_lines,
                            char* out);
}
