// The encoder of the terrain databases' compressed elevation grids: the exact inverse of the
// task-side decoder (prediction errors and run lengths Golomb-Rice coded most significant bit
// first, no stuffing, a 14-bit wrap of predictions and samples, zero padding to the byte).
#pragma once
#include <cstdint>
#include <vector>

namespace tdbgen {

// Codes rows x cols raw samples (0 .. 16383 - near, row 0 first) with the allowed
// reconstruction error near (0..30). Throws std::invalid_argument on a sample it cannot code.
// *bits (when given) receives the number of coded bits before the padding.
std::vector<uint8_t> encode_grid(const std::vector<int32_t>& raw, uint32_t rows, uint32_t cols, uint32_t near,
                                 uint64_t* bits = nullptr);

// The raw samples the decoder reconstructs from such a grid (what encode_grid coded against).
std::vector<int32_t> reconstruct_grid(const std::vector<int32_t>& raw, uint32_t rows, uint32_t cols, uint32_t near);

}  // namespace tdbgen
