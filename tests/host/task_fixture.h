// What the trainer tests' own processes do on a running unit, linked as a task library links the
// client library and the services' code: route 0 of the user database made of airports of the
// unit's aviation database and written into route 0's registry tag as the database manager
// stores it (the manager loads it at its start or when asked to reload the route, request
// 0x8019), and registry tags written and read.
#pragma once
#include <cstdint>

extern "C" {
// Resolves each identifier among the aviation database's airports and writes route 0 with one
// plain leg to each, in order. Runs on a kernel task of a started unit. 1 when written; 0 when an
// identifier names no airport or there are not 1 to 31 of them; the registry's error otherwise.
__attribute__((visibility("default"))) int32_t route0_fixture_write(const char* const* idents, uint32_t count);
// Route 0's leg count as the user database's clients read it (under the region's lock).
__attribute__((visibility("default"))) uint32_t route0_fixture_leg_cnt(void);
// A registry tag written or read whole: the registry's result (0 when done).
__attribute__((visibility("default"))) int32_t fixture_tag_write(uint32_t tag, const void* data, uint32_t size);
__attribute__((visibility("default"))) int32_t fixture_tag_read(uint32_t tag, void* buf, uint32_t size);
// A configuration tag written with its backup, as the configuration loaders store one (a tag
// that the start restores from its backup keeps the value only so).
__attribute__((visibility("default"))) int32_t fixture_tag_write_bkup(uint32_t tag, const void* data, uint32_t size);

}
