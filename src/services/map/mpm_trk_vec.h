// The track vector of a navigation view: the point the aircraft reaches along its ground track in
// the time the pilot chose, which the update check keeps in the view for the view's target lines.
#pragma once
#include "mpm.h"

extern "C" {
// The vector's length (metres: ground speed x the time of setting 3177 while moving, else 0), its
// end point and its flag: set, with the end point that far along the track, when the fix is 2 or
// better, the position is valid, the track vector is on (setting 3074), the track is valid, the
// aircraft moves and the vector is longer than 3 pixels; else clear, the end point the aircraft.
void mpm_trk_vec_updt(mpm_view* v);
// The vector's time of a setting 3177 index (0..5); other values read as its default (60 s).
float mpm_trk_vec_time(uint8_t idx);
}
