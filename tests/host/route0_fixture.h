// The flight plan of the trainer tests: route 0 of the user database, made of airports of the
// unit's aviation database, written into route 0's registry tag as the database manager stores
// it; the manager loads it at its start or when asked to reload the route (request 0x8019).
#pragma once
#include <cstdint>

extern "C" {
// Resolves each identifier among the aviation database's airports and writes route 0 with one
// plain leg to each, in order. Runs on a kernel task of a started unit. 1 when written; 0 when an
// identifier names no airport or there are not 1 to 31 of them; the registry's error otherwise.
__attribute__((visibility("default"))) int32_t route0_fixture_write(const char* const* idents, uint32_t count);

}
