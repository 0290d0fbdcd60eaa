// The dynamic linker: loads the libraries that a process's ELF image names into the process's
// simulated memory, and looks up their symbols. Nothing of an image runs on the host: sections
// are mapped or copied into the calling process's address space and symbols are resolved by
// reading the image's tables from its file.
#pragma once
#include <cstdint>

enum : uint32_t {
  FIL_DLL_NAME_MAX = 128,        // library names are shorter
  FIL_DLL_SHDR_MAX = 512,        // section headers read from one image
  FIL_DLL_PHDR_MAX = 64,         // program headers kept from one image
  FIL_DLL_DYN_MAX = 0x10000,     // bytes of a dynamic segment
  FIL_DLL_HOST_CNT = 8,          // host libraries open at a time
  FIL_DLL_HOST_HNDL = 0x7FE00000u,  // host library handles: base + 4 x (slot + 1)
};

extern "C" {
// Loads the needed libraries of the calling process's image file: 0 when the last of them
// loaded, -1 when it did not; -24 when the process has no image file, the image has no valid
// header or no dynamic segment; -15 when the dynamic segment is empty or has no string table.
int32_t FIL_vfs_dyn_linker(void);
// Opens and loads a library: its library handle (the open file of its image, or a host library
// handle); 0 when neither loaded; -21 for a name of 128 characters or more, -12 for none.
int32_t fil_dlopen(const char* name, uint32_t flags);
// The value of a symbol of a loaded image; 0 when it has none of that name; -24 or -15 for an
// image without a valid header, dynamic segment or tables.
int32_t fil_dlsym(int32_t hndl, const char* name);
// Opens a library or executable by relative name from the system flash, else from "/ram_exec",
// extracting it there from the system archive when it is missing. *extracted is set to 1 when
// the file is opened from "/ram_exec". -15 for an absolute name, a name with a ".." component or
// flags that create; -21 for a name too long; otherwise the file call's result.
int32_t fil_find_exec(const char* name, uint32_t flags, uint8_t* extracted);

// The embedded loader's steps on an open image file, for the file layer's self-tests.
// The System V ELF hash of a name.
uint32_t fil_elf_hash(const char* name);
// The 52-byte ELF header into hdr: 0; -1 when 52 bytes cannot be read; -15 when it is no ELF32
// little-endian header.
int32_t fil_elf_read_hdr(int32_t hndl, void* hdr);
// Program header idx, as the header places it, into the 32-byte phdr: 0 or -1.
int32_t fil_elf_read_phdr(int32_t hndl, const void* hdr, void* phdr, uint32_t idx);
// Loads every library the image's dynamic segment names: as FIL_vfs_dyn_linker for the image.
int32_t fil_elf_load_needed(int32_t hndl);
// The value of a symbol of the image: as fil_dlsym.
int32_t fil_elf_find_sym(int32_t hndl, const char* name);
// Maps the image's executable sections from the file and its writable ones into fresh pages of
// the calling process: 0, -24 for no valid header, or the error of the placement.
int32_t fil_elf_map_sections(int32_t hndl);
// Maps the sections, then looks up the image's entry "SYS_dll_main" (nothing of an image runs on
// the host): the result of the mapping.
int32_t fil_elf_map_init(int32_t hndl, uint32_t arg);

// Host libraries that the host loader may open, separated by ','; empty (the default of the
// kernel's settings) keeps the host loader off, and every name it is asked for counts as missing.
void fil_dll_set_host_libs(const char* list);
// Closes every host library (power-down, tests).
void fil_dll_reset(void);
}
