// Prints the conversion screen's tables of cases, one case a line: type code, input text, size
// argument, 1 for a VALID case, and the expected value (an integer, a float's bits in hex, or the
// text), tab-separated, for the outside check of the expectations.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_test_cnvt_cases.h"

int main() {
  for (uint8_t code : iop_test_cnvt_codes) {
    const iop_cnvt_type* t = iop_test_cnvt_type(code);
    if (!t) return 1;
    for (uint32_t n = 0; n < t->count; ++n) {
      const iop_cnvt_case& k = t->cases[n];
      std::printf("%u\t%s\t%u\t%d\t", code, k.text, k.size, k.valid ? 1 : 0);
      if (code == INI_KIND_F32) {
        uint32_t bits;
        std::memcpy(&bits, &k.fval, sizeof bits);
        std::printf("0x%08" PRIx32 "\n", bits);
      } else if (code == INI_KIND_TEXT) {
        std::printf("%s\n", k.text);
      } else {
        std::printf("%" PRId64 "\n", k.ival);
      }
    }
  }
  return 0;
}
