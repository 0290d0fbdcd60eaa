// Screen prints: the kernel's image of the screen copied into the next numbered bitmap file
// under "/mnt/card0/print" of the data card.
#pragma once
#include <cstdint>

enum : uint32_t {
  CDP_PRNT_PATH_MIN = 32,      // smallest path buffer
  CDP_PRNT_NAMES = 10000,      // screen0000.bmp .. screen9999.bmp
};

extern "C" {
// Makes the print directory, writes the next free "/mnt/card0/print/screenNNNN.bmp" into path
// and creates it: the open file, or the file system's error (ERR_INVAL for a buffer under 32).
int32_t cdp_prnt_open_scrn_file(char* path, uint32_t size);
// Copies "/dev/Display.bmp" into file (or, for 0, into the next numbered screen file), closes
// what it opened and, with sync, syncs all files: the copy's result or the open error.
int32_t cdp_prnt_save_scrn(int32_t file, uint32_t sync);
}
