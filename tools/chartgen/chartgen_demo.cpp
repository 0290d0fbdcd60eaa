// Writes the trainer's demo vector chart database ("charts/" and "fonts/") into a folder.
// Usage: chartgen_demo <output folder> <folder of the DejaVu faces>
#include <cstdio>

#include "chartdb.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: chartgen_demo <output folder> <font folder>\n");
    return 2;
  }
  if (!chartgen::write_demo_db(argv[1], argv[2])) {
    std::fprintf(stderr, "chartgen_demo: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
