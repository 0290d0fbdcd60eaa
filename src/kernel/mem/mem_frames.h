// Frame hand-out inside the memory manager.
#pragma once
#include <cstdint>

// Takes count contiguous frames aligned to align_frames; returns their address, 0 when RAM is
// exhausted.
uint32_t mem_frames_take(uint32_t count, uint32_t align_frames);
// Forgets every recorded region (boot).
void mem_map_reset();
