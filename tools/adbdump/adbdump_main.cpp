// adbdump FILE: prints every section of an aviation-database file as text (see adb_dump.cpp).
// Exit codes: 0 dumped, 1 the file cannot be read, 2 not a database or cut short.
#include <cstdio>
#include <vector>

#include "adb_dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: adbdump FILE\n");
    return 1;
  }
  FILE* fp = fopen(argv[1], "rb");
  if (!fp) {
    perror(argv[1]);
    return 1;
  }
  std::vector<uint8_t> b;
  uint8_t buf[65536];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, fp)) > 0) b.insert(b.end(), buf, buf + got);
  bool bad = ferror(fp);
  fclose(fp);
  if (bad) {
    fprintf(stderr, "adbdump: %s: read error\n", argv[1]);
    return 1;
  }
  std::string out, err;
  if (adb_dump(b.data(), b.size(), &out, &err) != ADB_DUMP_OK) {
    fprintf(stderr, "adbdump: %s: %s\n", argv[1], err.c_str());
    return 2;
  }
  fwrite(out.data(), 1, out.size(), stdout);
  return fflush(stdout) == 0 ? 0 : 1;
}
