// The eight TGA files of the TGA loader test: their names and their bytes.
#pragma once
#include <cstdint>

enum : uint32_t { TGA_TEST_FILE_CNT = 8, TGA_TEST_FILE_MAX = 1068 };

extern "C" {
// The name of file i (0..7): "bad_tga1.tga", "bad_tga2.tga", "bad_tga3.tga", "bad_tga10.tga",
// "bad_tga11.tga", "bad_tga12.tga", "good_tga1.tga", "good_tga2.tga"; null past the last.
const char* tga_test_file_name(uint32_t i);
// Writes file i into buf: its size (7, 320, 18, 28, 29, 35, 354 or 1068 bytes), or 0 when i is
// past the last or buf holds fewer bytes.
uint32_t tga_test_file(uint32_t i, uint8_t* buf, uint32_t size);
}
