// The unit configuration text files: the value text of one key in one section of an INI file.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_INI_WINDOW = 254,        // bytes of text read at a time
  IOP_INI_KEY_MAX = 238,       // longest key: the key, "=" and NUL fit the 240-byte work buffer
  IOP_INI_OPEN_FLAGS = 4,
  IOP_INI_OPEN_MODE = 0x711,
};

extern "C" {
// True when the key stands in the section and its value, shorter than size, was copied into
// val with its NUL. A missing file, section or key, a read error or a value too long: false.
bool iop_ini_parser_find_val(const char* path, const char* sect, const char* key, char* val, uint32_t size);
}
