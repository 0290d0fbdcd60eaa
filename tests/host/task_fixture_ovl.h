// What the trainer tests' own processes do on a running unit for the map's overlays: they stand
// in for the lightning sensor's and the traffic system's sides of I/O process D, owning their
// regions, and for a GPS receiver with a three-dimensional fix in motion. Linked as a task
// library, with the task fixture.
#pragma once
#include <cstdint>

extern "C" {
enum : uint32_t { FIXTURE_RGN_STRM = 0, FIXTURE_RGN_TCAS = 1, FIXTURE_RGN_TRFC = 2 };
// The lightning sensor's ring "/shr_mem/iop_strm_intf.shr" (FIXTURE_RGN_STRM), the traffic
// region "/shr_mem/iop_tcas_intf.shr" (FIXTURE_RGN_TCAS) or the data-link traffic region
// "/shr_mem/iop_trfc_intf.shr" with the traffic source's mode (FIXTURE_RGN_TRFC), owned by the
// calling process: made and published at the first call, then filled with image (the region's
// whole size) under the region's semaphore, as its producer writes it. 1 when written; 0 for an
// unknown region or an image not of its size; -1 when the region cannot be made; -2 when the
// semaphore is not had.
__attribute__((visibility("default"))) int32_t fixture_ovl_publish(uint32_t which, const uint8_t* image,
                                                                   uint32_t size);
// A GPS receiver's state of a three-dimensional fix at (lat, lon), in radians, at alt_m metres,
// on track trk (radians) at gs metres a second, sent to the position task. The velocity vector
// stays 0, so that the position does not move between renewals, and the track rate 0. True once
// the position region shows it; false while the region is not there.
__attribute__((visibility("default"))) bool fixture_posn_fix_3d(double lat, double lon, float alt_m, float trk,
                                                                float gs);
// Integrated unit 1's stored configuration (its registry record, written with its backup as the
// configuration loaders store it) made to list a connected unit of the type in a free unit row:
// 1 when it lists one afterwards; 0 when no row is free; -1 when the record cannot be read; the
// registry's error otherwise.
__attribute__((visibility("default"))) int32_t fixture_pxo_add_unit(uint8_t type);
}
