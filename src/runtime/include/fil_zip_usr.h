// Members of password-protected zip archives opened for reading on the task side.
#pragma once
#include <cstdint>

#include "fil_zip.h"

enum : uint32_t {
  FIL_ZIP_USR_IO_SIZE = 1024,     // compressed-data buffer of an open member
  FIL_ZIP_USR_WORK_SIZE = 46920,  // inflate work area of an open member
};

extern "C" {
// Opens the archive with the password into the caller's context and the member for reading;
// the member's handle (a zip-entry handle that the file stubs read, seek and close), the context
// staying open until fil_zip_close. A negative code with the context closed again when the
// archive or the member does not open. One member of this library is open at a time: its buffers
// are the library's.
int32_t fil_zip_open_member(const char* path, const char* password, const char* member, fil_zip_arch* arch);
// True when the archive opens with the password and holds the member.
bool fil_zip_has_member(const char* path, const char* member, const char* password);
}
