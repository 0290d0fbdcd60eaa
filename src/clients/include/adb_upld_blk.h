// The aviation database's upload block (section 76): words 1 and 11 of its 52-byte head. Word 1
// plus 4 is the byte length of the block that the database upload sends from the database file.
#pragma once
#include <cstdint>

extern "C" {
// False unless the directory counts more than 75 sections and section 76 holds its head.
bool adb_sec76_word1(uint32_t* out);
bool adb_sec76_word11(uint32_t* out);
}
