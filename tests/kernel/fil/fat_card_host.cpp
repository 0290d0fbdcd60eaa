// The host of the data-card tests: the card paths and the nonvolatile directory as texts in
// simulated memory, and whether each card is in its slot.
#include "fat_card_fixture.h"

using namespace fatcard;

extern "C" uint32_t SIM_proc_rqst(uint32_t rqst) {
  switch (rqst) {
    case 8: return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_host.text));
    case 11: return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_host.text + 1024));
    case 17: return g_host.card_in[0];
    case 18: return g_host.card_in[1];
    default: return 204;
  }
}
