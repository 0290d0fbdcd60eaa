// The task-side entries of the kernel's alert services, and the two that make an alert record
// this display's own (its unit name in front of the texts, its LRU bit as the alert's data).
#pragma once
#include <cstdint>

enum : uint32_t { SYS_ALRT_REC_SIZE = 84, SYS_ALRT_NAME_OFST = 2, SYS_ALRT_MSG_OFST = 19 };

extern "C" {
void sys_usr_alrt_set(const void* rec);
void sys_usr_alrt_clr(uint16_t alert);
bool sys_usr_alrt_is_set(const void* rec);
bool sys_usr_alrt_is_set_text(const char* name);
bool sys_usr_alrt_get_hdr_text(void* out, const char* name);
// The 50 aural flags of the kind (0 stop, 1 play) that alerts asked for since the last call.
void sys_usr_alrt_audio_get(uint32_t kind, void* out);
bool SYS_alrt_ack(uint8_t ack_flag, uint16_t alert, uint8_t lvl);
uint16_t SYS_alrt_cnt(uint8_t lvl, int32_t acked, uint8_t mask);
bool sys_usr_alrt_get(uint32_t n, uint8_t lvl, int32_t acked, void* out);
bool sys_usr_alrt_id_is_set(const void* rec, void* out);
void sys_usr_alrt_viewed(uint16_t alert);
void sys_usr_alrt_set_byte(uint16_t alert, uint8_t data);
// The record with this display's name in front of its name and message texts.
void sys_alrt_make_lru_rec(const void* rec, uint8_t* out);
void sys_alrt_set_with_lru_name(const void* rec);
bool sys_usr_alrt_is_set_lru(const void* rec);
// The queued changes of tasks that must not wait, and the questions the alert engine asks.
void sys_usr_alrt_queue(uint16_t alert, uint8_t ack_flags, uint8_t set);
void sys_usr_alrt_queue_flush(void);
bool sys_usr_alrt_is_set_queued(uint16_t alert);
bool sys_usr_alrt_is_acked(uint16_t alert);
// True when the alert is set with this 4-byte data word.
bool sys_usr_alrt_is_set_data(uint16_t alert, const void* data);
}

// Records of the system alert table: the monitor raises the cross-talk mismatches and the
// unit-manifest alert with them, the alert editor names system alerts by them.
extern "C" {
// The 84-byte record of one of the system's own alerts (2000 to 2157, sys_alrt_pvg.h), as the
// kernel's table holds it; null for any other identifier.
const uint8_t* sys_alrt_rec(uint16_t id);
}
