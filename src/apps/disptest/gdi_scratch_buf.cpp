// The application's 1 MiB scratch buffer.
#include "gdi_scratch_buf.h"

extern "C" {
alignas(16) uint8_t gdi_scratch_buf[GDI_SCRATCH_BUF_SIZE];
}
