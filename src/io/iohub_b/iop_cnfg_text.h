// The text of the configuration file being loaded: read whole once and indexed by its sections,
// for the loaders of I/O process B's configuration products (one load at a time).
#pragma once
#include <cstdint>

#include "iop_ini_parser_utl.h"

enum : uint32_t {
  IOP_CNFG_TEXT_MAX = 2097152,   // the largest configuration file a loader reads
  IOP_CNFG_PATH_MAX = 127,
};

extern "C" {
// Reads and indexes the file; false (after a non-fatal report) when it cannot be read whole or
// holds too many sections.
bool iop_cnfg_text_read(const char* path);
const iop_ini_idx* iop_cnfg_text_idx(void);
// The path of the file read last.
const char* iop_cnfg_text_path(void);
}
