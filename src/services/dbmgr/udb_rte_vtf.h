// The vector-to-final leg of an approach loaded with vectors: the first leg of the final part
// becomes a course leg to its fix with the great-circle course (or the closest final course of
// the approach's transitions) and a fixed distance.
#pragma once
#include <cstdint>

#include "udb_rte.h"

#define UDB_VTF_DIST_M 55559.67f

// The final course of each transition 0..n-1 of approach appr at airport apt (none: NaN), the
// number written to out (at most max).
uint32_t udb_appr_final_crs(uint32_t apt, uint32_t appr, float* out, uint32_t max);
// Makes leg j of w a vector leg; final courses of the approach's transitions (count n, may be 0)
// replace the course of a type-14 leg by the closest of them.
void udb_rte_make_vtf_leg(udb_rte_work* w, uint32_t j, const float* finals, uint32_t n);
