// The navigation region as the unit tests plant it: the test application's own store when no
// navigation task publishes the region, else a private copy that only this application's clients
// read while a test runs; and the field stores of the plants.
#pragma once
#include <cstdint>

extern "C" {
// The data that the test plants into (null before the first plant or when the region cannot be
// had).
extern uint8_t* nav_test_rgn;
// A clean region for one test, with no route, a position and the update time now, that the
// client functions read until nav_test_unplant; null when the region cannot be had.
uint8_t* nav_test_plant(void);
// The clients read the published region again (the open flag is put back to 1 as well).
void nav_test_unplant(void);
// Whether the region planted into is the application's own store.
bool nav_test_rgn_is_own(void);

void nav_put_u8(uint32_t at, uint8_t v);
void nav_put_u32(uint32_t at, uint32_t v);
void nav_put_f32(uint32_t at, float v);
}
