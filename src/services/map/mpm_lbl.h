// Map label placement: the drawing layers offer labels with a priority and a screen box; the
// accepted ones are kept in nine lists (a 3 x 3 division of the view's projection area), a new
// label removes the lower labels it covers and is refused where a better one lies, and a symbol
// reserves its box against lower labels.
#pragma once
#include <cstdint>

#include "mpm.h"

constexpr uint32_t MPM_LBL_CELLS = 9;
constexpr uint32_t MPM_LBL_CAP = 150;
constexpr uint8_t MPM_LBL_NO_CELL = 9;
constexpr int16_t MPM_LBL_BORDER = 2;
constexpr int32_t MPM_LBL_DEDUPE_PX = 19;

struct mpm_lbl_pt {
  int16_t x, y;
};

struct mpm_lbl {
  uint16_t angle;          // of a rotated text, a multiple of 2048 of a 65536 turn; 0 upright
  mpm_lbl_pt corner[4];    // bottom-left, bottom-right, top-right, top-left (rotated: in order)
  uint8_t colour;
  uint16_t priority;       // higher wins; 0 a free entry
  uint8_t font;            // map font role 0..11; 13, 14, 15 rotated text of height 8, 10, 12
  uint8_t kind;
  int16_t tile;            // map tile index whose label subfile holds the text
  int16_t x, y;            // text anchor
  union {
    uint32_t item;
    char text[24];         // kind 18: the text itself
  };
};
static_assert(sizeof(mpm_lbl) == 56, "label entry");

struct mpm_lbl_lists {
  int16_t border;
  uint16_t cap;
  uint16_t cnt[MPM_LBL_CELLS];
  mpm_lbl lbl[MPM_LBL_CELLS][MPM_LBL_CAP];
};
extern mpm_lbl_lists mpm_lbl_lists_g;

// Called with each label a new one removes.
using mpm_lbl_evict_fn = void (*)(const mpm_lbl* gone, void* arg);

void mpm_lbl_init(void);
void mpm_lbl_clear(mpm_view* v);
// The cell of a point of the view's projection area, MPM_LBL_NO_CELL outside.
uint8_t mpm_lbl_cell(const mpm_view* v, int32_t x, int32_t y);
bool mpm_lbl_overlap(const mpm_lbl& a, const mpm_lbl& b);
// 1 inserted, 0 refused.
int32_t mpm_lbl_insert(const mpm_lbl* e, uint8_t cell, bool dedupe, mpm_lbl_evict_fn evict, void* arg);
// Removes the held labels of lower priority that the box covers; stores nothing.
void mpm_lbl_reserve_box(const mpm_lbl* box);
// Whether a label of the priority may still be offered to the cell: the point lies in the
// projection area and the cell's list is not full of labels at least as good.
bool mpm_lbl_room(const mpm_view* v, int32_t x, int32_t y, uint16_t priority, uint8_t* cell);
// The label of a map line may be drawn (the holding-position lines carry no label).
bool mpm_lbl_line_text_wanted(const char* text);
