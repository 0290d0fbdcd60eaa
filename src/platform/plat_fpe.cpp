// Floating-point exception traps behind a setting.
#include "plat_fpe.h"

#include <atomic>
#include <cfenv>
#include <xmmintrin.h>

static std::atomic<bool> g_traps{false};

void plat_fpe_set_traps(bool on) { g_traps.store(on); }
bool plat_fpe_traps() { return g_traps.load(); }

void plat_fpe_apply() {
  if (!g_traps.load()) return;
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  // Denormal operands have no fenv name: unmask them in MXCSR (bit 8, DM).
  _mm_setcsr(_mm_getcsr() & ~0x0100u);
}
