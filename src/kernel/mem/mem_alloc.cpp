// The simulated RAM block and its page frames.
//
// The block lies at a fixed host address below 4 GB; a frame's physical address in the window
// at 0xA0000000 corresponds to frame base + (physical - 0xA0000000). Frames are handed out in address order from the end of
// the boot frames; the full allocator with descriptors, freeing and reclaim replaces this.
#include "mem_frames.h"
#include "mem_user.h"

static uint8_t* g_ram;
static uint32_t g_ram_size;
static uint32_t g_next_frame;

extern "C" int32_t mem_init(uint32_t desc_offset, uint32_t ram_size) {
  (void)desc_offset;
  g_ram = static_cast<uint8_t*>(plat_simmem_map(MEM_RAM_HOST, ram_size));
  g_ram_size = g_ram ? ram_size : 0;
  g_next_frame = MEM_BOOT_FRAMES;
  mem_map_reset();
  return g_ram ? 0 : -26;
}

uint32_t mem_frames_take(uint32_t count, uint32_t align_frames) {
  if (!g_ram || !count) return 0;
  if (align_frames < 1) align_frames = 1;
  uint32_t first = (g_next_frame + align_frames - 1) / align_frames * align_frames;
  uint64_t end = static_cast<uint64_t>(first + count) * MEM_PAGE;
  if (end > g_ram_size) return 0;
  g_next_frame = first + count;
  return MEM_RAM_HOST + first * MEM_PAGE;
}
