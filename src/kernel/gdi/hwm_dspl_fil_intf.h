// The display capture device "/dev/Display.bmp" (device class 2): the screen capture read as a
// file.
#pragma once
#include <cstdint>

#include "fil_krnl.h"

extern "C" {
// Opening for reading captures the screen and sets the file's size and times; any other mode
// is a fault report and -33.
int32_t hwm_dspl_fil_open(fil_inode_obj* i, fil_file* f);
// Reads from *pos: a range past the end is shortened to the end, a position beyond the end is
// -15; returns the bytes copied and advances *pos by them.
int32_t hwm_dspl_fil_read(fil_file* f, void* buf, uint32_t count, int64_t* pos);
extern const fil_file_ops hwm_dspl_fil_fops;
}
