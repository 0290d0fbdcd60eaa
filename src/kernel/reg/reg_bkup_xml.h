// The registry backup to XML: every valid tag of one store written as an XML document into an
// entry of a password-protected zip archive.
#pragma once
#include <cstdint>

enum : uint32_t {
  REG_BKUP_TEXT_MAX = 127,      // archive path and entry name
  REG_BKUP_XML_WAIT_MS = 10000,
};

extern "C" {
// Writes store's tags into the entry of the archive (created when empty or missing), with the
// archive password of the kernel setting "reg_bkup_password": 0; -15 store > 17; -12 a text
// missing or longer than 127 characters; -7 semaphore 96 not obtained in time; -4 no password
// set; an error of the zip library otherwise.
int32_t reg_bkup_to_xml_arch(uint32_t store, const char* arch_path, const char* entry_name);
// The same with the archive password given (at most 64 characters; empty is refused with -4).
int32_t reg_bkup_to_xml_arch_pw(uint32_t store, const char* arch_path, const char* entry_name,
                                const char* password);
}
