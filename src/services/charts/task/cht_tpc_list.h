// The raster source's airport and chart lookups in the raster database.
#pragma once
#include <cstdint>

#include "cht_task.h"
#include "tpc_rgn.h"

extern "C" {
// The airport record of the identifier; 0 found, -1 not found or unreadable.
int32_t cht_tpc_apt_find(const char* ident, tpc_apt_rec* out);
// As cht_tpc_apt_find, with the airport's chart list opened.
int32_t cht_tpc_apt_open(const char* ident, tpc_apt_rec* apt);
// The airport's charts of the kind (0..3), with the procedure identifier and the picture name
// when given, into list (at most cap); the number, -1 when none or the airport is unknown.
int32_t cht_tpc_find(uint8_t kind, tpc_chrt_rec* list, uint32_t cap, const char* ident, const char* proc,
                     const char* pic, tpc_apt_rec* apt);
// "archive/file" of a chart, cut after 25 characters.
void cht_tpc_chrt_name(const tpc_chrt_rec* rec, const tpc_apt_rec* apt, char* out26);
// The parts of "archive/file"; without "/" the whole name is the archive and the file is empty.
void cht_tpc_split_name(const char* name, char* file13, char* arch14);
// The operations 3, 6, 10 and 11.
int32_t cht_tpc_chrt_list(const char* ident, uint8_t kind, uint8_t* tbl);
int32_t cht_tpc_chrt_file(const char* ident, uint8_t kind, const char* proc, char* out26);
int32_t cht_tpc_procs(const char* ident, uint8_t kind, uint8_t* out704, const char* name);
uint8_t cht_tpc_proc_exists(const char* ident, uint8_t kind, const char* name);
}
