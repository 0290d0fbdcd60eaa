// The operating-system hooks of the chart renderer: the font directory and substitute font, the
// palette colours it allocates, its file and memory access, the display's resolution and the
// notice of a failed drawing.
#pragma once
#include <cstdint>

enum : uint32_t {
  CHT_OS_FONT_NAME_SIZE = 16,   // 15 characters and the terminator
  CHT_OS_FONT_DIR_SIZE = 24,    // 23 characters and the terminator
  CHT_OS_COLORS_MAX = 255,
  CHT_OS_FAIL_EVNT = 0x8000000,
};

extern "C" {
// Copy the name (cut to the buffer) and answer the address behind its terminator in the source.
const char* cht_os_set_dflt_font(const char* name);
const char* cht_os_set_font_dir(const char* path);
const char* cht_os_get_font_dir(void);
// Directory, "/", the name ("Arial" replaced by the substitute font), ".jtf" unless the path
// holds it; cut to size with its terminator.
void cht_os_font_path(const char* name, char* out, uint32_t size);
int32_t cht_os_get_ppi(void);
// The palette index of the colour (pure red asked as (112, 0, 0)), remembered once.
uint8_t cht_os_get_color(uint8_t r, uint8_t g, uint8_t b);
void cht_os_free_colors(void);
void cht_os_forget_colors(void);
uint32_t cht_os_color_cnt(void);
int32_t cht_os_file_open(const char* path);
int32_t cht_os_file_read_at(int32_t h, void* buf, uint32_t len, int32_t ofst);
// Origin 0 from the start, 2 from the end, any other from the current position.
int64_t cht_os_file_seek(int32_t h, int32_t ofst, uint32_t origin);
// The file's size; the position stays where it was.
int64_t cht_os_file_size(int32_t h);
void* cht_os_alloc(uint32_t size, const int32_t* pool);
void cht_os_free(void* block, const int32_t* pool);
void* cht_os_realloc(void* block, uint32_t size, const int32_t* pool);
// Tells the display task that shows charts (task 16 in test mode, else 9), then the chart task.
void cht_os_draw_failed(void);
}
