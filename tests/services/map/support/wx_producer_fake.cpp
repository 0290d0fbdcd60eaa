// The weather-region producer on the kernel test double: the region made there and laid out.
#include "iop_wyk12_intf.h"
#include "krnl_fake.h"
#include "wx_producer.h"

namespace wxp {

static_assert(REGION_SIZE == IOP_WYK12_WX_SIZE, "the producer's region is the client's");

uint8_t* produce(const region& r) {
  uint8_t* d = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
  if (!d) return d;
  return produce_into(r, d) ? d : nullptr;
}

}  // namespace wxp
