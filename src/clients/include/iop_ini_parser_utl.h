// The unit configuration text files: the value text of one key in one section of an INI file,
// read from the file for each lookup or from its whole text indexed once. A key counts only at the
// start of a line of its section, whole and followed directly by "=".
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_INI_WINDOW = 254,        // bytes of text read at a time
  IOP_INI_KEY_MAX = 238,       // longest key: the key, "=" and NUL fit the 240-byte work buffer
  IOP_INI_OPEN_FLAGS = 4,
  IOP_INI_OPEN_MODE = 0x711,
  IOP_INI_SECT_MAX = 4096,     // sections an index holds
};

// One section of an indexed text: its name and the bytes from its "[" to the next "[".
struct iop_ini_sect {
  uint32_t name;       // offset of the name in the text
  uint32_t name_len;
  uint32_t start;      // offset of the "["
  uint32_t end;        // offset of the next "[", or the text's length
};

// The sections of a file's whole text, found in one pass.
struct iop_ini_idx {
  const char* text;
  uint32_t len;
  uint32_t sect_cnt;
  iop_ini_sect sects[IOP_INI_SECT_MAX];
};

extern "C" {
// True when the key stands in the section and its value, shorter than size, was copied into
// val with its NUL. A missing file, section or key, a read error or a value too long: false.
bool iop_ini_parser_find_val(const char* path, const char* sect, const char* key, char* val, uint32_t size);
// The sections of text (len bytes, kept by the caller while the index is used); false when it
// holds more than IOP_INI_SECT_MAX headers.
bool iop_ini_idx_build(iop_ini_idx* idx, const char* text, uint32_t len);
// As iop_ini_parser_find_val on an indexed text: the value runs to the line's first CR or LF.
bool iop_ini_idx_find_val(const iop_ini_idx* idx, const char* sect, const char* key, char* val, uint32_t size);
// The first section of the name in an indexed text; null when there is none.
const iop_ini_sect* iop_ini_idx_find_sect(const iop_ini_idx* idx, const char* sect);
// As iop_ini_idx_find_val in a section found before.
bool iop_ini_sect_find_val(const iop_ini_idx* idx, const iop_ini_sect* s, const char* key, char* val, uint32_t size);
// True when a key may begin after this byte (a line end).
bool iop_ini_is_line_start(char before);
}
