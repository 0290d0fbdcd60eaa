// The colours the kernel allocates in the display palette at boot, in allocation order: they
// fill entries 0 to 68 (the second black finds the first). The palette reads them at boot, and
// the resource generator fits the resource colour maps to them, so the two never differ.
#pragma once

#include <cstdint>

inline constexpr uint8_t BLTIN[][3] = {
    {0, 0, 0},       {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {32, 32, 32},    {128, 128, 128}, {160, 160, 160}, {192, 192, 192}, {64, 64, 64},    {255, 0, 0},
    {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    {100, 61, 27},   {48, 128, 255},  {133, 0, 133},   {1, 149, 225},   {18, 108, 142},  {36, 68, 118},
    {188, 148, 192}, {63, 171, 255},  {83, 66, 88},    {28, 28, 28},    {44, 44, 44},    {52, 52, 52},
    {60, 60, 60},    {84, 84, 84},    {100, 100, 100}, {124, 124, 124}, {140, 140, 140}, {164, 164, 164},
    {180, 180, 180}, {204, 204, 204}, {220, 220, 220}, {228, 228, 228}, {244, 244, 244}, {0, 192, 192},
    {192, 0, 192},   {224, 0, 128},   {255, 180, 73},  {204, 4, 252},   {4, 204, 252},   {204, 252, 4},
    {252, 204, 4},   {252, 156, 4},   {252, 4, 156},   {252, 4, 252},   {4, 212, 4},     {4, 172, 4},
    {252, 228, 4},   {252, 172, 4},   {252, 108, 4},   {252, 4, 4},     {252, 204, 252}, {252, 100, 252},
    {252, 4, 204},   {252, 4, 148},   {252, 4, 100},   {204, 4, 100},   {100, 252, 252}, {4, 100, 252},
    {4, 4, 252},     {4, 4, 204},     {4, 4, 148},     {4, 4, 100},
};

inline constexpr uint32_t BLTIN_CNT = sizeof BLTIN / sizeof BLTIN[0];

// The key that palette entries are matched by: the colour in RGB 565.
inline constexpr uint16_t hwm_pal_key(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
