// Margins of a rotated bitmap copy: the smaller side as its size and a horizontal margin that
// grows from 0 on an axis to a x (b / a - 1) at 45 degrees, in integer steps.
#include "cdp_rot.h"

extern "C" void cdp_rot_margins(int16_t* size, int16_t a, int16_t b, int16_t* dx, int16_t* dy, int16_t degrees) {
  *size = a;
  *dy = 0;
  if (a <= 0) {   // no ratio to take
    *dx = 0;
    return;
  }
  int32_t c = ((degrees % 90) + 90) % 90;
  if (c > 45) c = 90 - c;
  const int32_t ratio = static_cast<uint8_t>(b / a);
  const int32_t m = static_cast<int32_t>(a) * (c * (ratio - 1) / 45);
  *dx = static_cast<int16_t>(m < INT16_MIN ? INT16_MIN : m > INT16_MAX ? INT16_MAX : m);
}
