// Memory services of task libraries: unmapping, and named shared-memory regions. A region is
// a file "/shr_mem/<name>.shr" of the RAM file system that its producer creates and maps
// read-write and its readers map read-only by name, so that every process sees the same pages.
// The data layout behind the 12-byte header belongs to the producer.
//
// Data pointers are host pointers into simulated memory (the mapping's host address + 12); a
// pointer-sized value from -60 to -1 is an error code in its place.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {
// Unmaps [addr, addr + len) of the calling process; addr is the host address that the map call
// returned. ERR_OK (also when nothing is mapped there); ERR_INVAL bad or empty range; ERR_NOMEM no
// area left to split one.
int32_t mem_unmap(uint32_t addr, uint32_t len);
}

// Header at the start of every region file, little-endian.
#pragma pack(push, 1)
struct mem_usr_share_hdr {
  uint32_t generation;    // 1 for the first store at a path, the old store's + 1 for each new one
  uint32_t create_ms;     // the kernel's millisecond timer when the producer mapped the store
  uint8_t ready;          // MEM_USR_SHARE_READY once the producer has set the header up
  uint8_t not_valid;      // 1 before publication, and in an old store once a newer one replaced it
  uint8_t spare[2];
};
#pragma pack(pop)
static_assert(sizeof(mem_usr_share_hdr) == 12);
static_assert(offsetof(mem_usr_share_hdr, generation) == 0);
static_assert(offsetof(mem_usr_share_hdr, create_ms) == 4);
static_assert(offsetof(mem_usr_share_hdr, ready) == 8);
static_assert(offsetof(mem_usr_share_hdr, not_valid) == 9);
static_assert(offsetof(mem_usr_share_hdr, spare) == 10);

enum : uint8_t {
  MEM_USR_SHARE_PRODUCER = 0x01,
  MEM_USR_SHARE_READER = 0x02,    // read-only
  MEM_USR_SHARE_FILL = 0x04,      // the producer fills the data with the fill byte
  MEM_USR_SHARE_IN_PLACE = 0x08,  // no work file: the store is reused, its generation counts up
  MEM_USR_SHARE_READY = 0x38,     // "8"
};

enum : uint32_t {
  MEM_USR_SHARE_HDR_SIZE = 12,
  MEM_USR_SHARE_PATH_MAX = 125,
};

// A region as a producer or a reader declares it (one static record per region and process).
struct mem_usr_share_desc {
  const char* path;     // "/shr_mem/<name>.shr", at most 125 characters
  uint8_t flags;        // MEM_USR_SHARE_*
  uint32_t data_size;   // bytes of data, without the header
  uint32_t fill;        // fill byte (low byte)
  void** slot;          // the process's current data pointer (0 or an error code when unmapped)
};

extern "C" {
// Opens or creates the region file and maps it: the data pointer; the mapping's error code in its place;
// null for a bad descriptor or path, a missing or short store, an unpublished store (readers) or a failed step.
void* mem_usr_share_map(const mem_usr_share_desc* d);
// Makes the slot hold a mapping that is valid, mapping the region again when the slot is empty
// or its store was replaced; true when it does, false when no valid store can be mapped. Readers call it
// before every access.
bool mem_usr_share_attach(const mem_usr_share_desc* d);
// The producer's start-up call: maps a fresh store and installs it in the slot; the data
// pointer, or as mem_usr_share_map (null, with a fatal report, for a descriptor that is not a producer's).
void* mem_usr_share_owner_map(const mem_usr_share_desc* d);
// True when the slot's store is valid. A producer publishes its store here (clears the
// not-valid flag); a reader of an unpublished store gets false. An empty slot, and a reader's
// unpublished store, are fatal reports.
bool mem_usr_share_is_valid(const mem_usr_share_desc* d);
// Unmaps a mapping of the region: ERR_OK; ERR_INVAL null descriptor or no mapping; or mem_unmap's error
// (a fatal report).
int32_t mem_usr_share_unmap(const mem_usr_share_desc* d, void* data);
// Puts a new mapping of the calling process into the descriptor's slot in one atomic exchange and
// answers the pointer it displaced, for the caller to unmap. Every task library lives in this one
// program, so its slots outlive the process that filled them: the kernel keeps which process put
// which mapping there and empties the slot again when that process's address space goes, or when
// the kernel boots again. Every build of the library installs its mappings through this call.
// Null for a descriptor without a slot.
void* mem_usr_share_fill_slot(const mem_usr_share_desc* d, void* data);
}

// The header of a mapping's data pointer.
inline mem_usr_share_hdr* mem_usr_share_hdr_of(void* data) {
  return reinterpret_cast<mem_usr_share_hdr*>(static_cast<uint8_t*>(data) - MEM_USR_SHARE_HDR_SIZE);
}
