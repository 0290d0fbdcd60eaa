// wxprod: packs the raw reports of a text file (one a line, "METAR <report>" or "TAF <report>")
// into a METAR and a TAF product file. Each file holds the product's data: the record count at
// offset 3, block 0 (the station records) at offset 8, block 1 (the texts) after the records.
// Usage: wxprod <reports.txt> <metar.bin> <taf.bin>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "wx_prod_pack.h"

namespace {

bool write(const char* path, const wxprod::product& p) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(p.data.data()), static_cast<std::streamsize>(p.data.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: wxprod <reports.txt> <metar.bin> <taf.bin>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "wxprod: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::string> metars, tafs;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 6, "METAR ") == 0) metars.push_back(line.substr(6));
    else if (line.compare(0, 4, "TAF ") == 0) tafs.push_back(line.substr(4));
    else if (!line.empty() && line[0] != '#') {
      std::cerr << "wxprod: neither METAR nor TAF: " << line << "\n";
      return 1;
    }
  }
  wxprod::product m, t;
  std::string err;
  if (!wxprod::pack_metar(metars, &m, &err) || !wxprod::pack_taf(tafs, &t, &err)) {
    std::cerr << "wxprod: " << err << "\n";
    return 1;
  }
  if (!write(argv[2], m) || !write(argv[3], t)) {
    std::cerr << "wxprod: cannot write the products\n";
    return 1;
  }
  std::printf("METAR: %zu stations, block 1 at %u; TAF: %zu stations, block 1 at %u\n", metars.size(), m.blk1,
              tafs.size(), t.blk1);
  return 0;
}
