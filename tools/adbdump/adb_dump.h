// The dump of an aviation-database file: header fields, section directory, size list and every
// section's records with their offsets, bytes and decoded fields, as stable text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum {
  ADB_DUMP_OK = 0,
  ADB_DUMP_NOT_DB = -1,   // too short for a header and directory, or no directory at 512
  ADB_DUMP_CUT = -2,      // the directory or a section runs past the end of the file
};

// Dumps the file image into *out; on an error *out holds nothing and *err says why.
int adb_dump(const uint8_t* p, size_t n, std::string* out, std::string* err);
