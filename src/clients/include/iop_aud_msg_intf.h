// Aural messages: the stored slot and entry tables, and the playing of message n in a voice
// through the host and I/O process B.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_AUD_MSGS = 50,
  IOP_AUD_VOICES = 2,
  IOP_AUD_ENTRIES = 128,
  IOP_AUD_ENTRY_SIZE = 80,
  IOP_AUD_MSG_NOTICE = 0x801D,
  IOP_AUD_HOST_RQST = 40,
  IOP_AUD_VOICE_TAG = 3138,
};

extern "C" {
// The slot byte of message n (0..49) in voice v (0..1); false for n or v out of range, an
// unreadable table or a slot past the 128 entries.
bool iop_aud_msg_get_slot(uint32_t n, uint32_t voice, uint8_t* slot);
// The message's 80-byte entry.
bool iop_aud_msg_get_entry(uint32_t n, uint32_t voice, void* entry);
// Hands the entry to the host (request 40) and tells I/O process B (0x801D); a message that
// cannot be found is only reported.
void iop_aud_msg_play(uint32_t n, uint32_t voice);
// Plays in the voice of registry tag 3138 (1 when unreadable).
void iop_aud_msg_play_dflt(uint32_t n);
// Message options 0..13: bits of registry tag 6193, each choosing one of two message numbers.
uint8_t iop_aud_msg_opt_get(uint32_t option);
void iop_aud_msg_opt_set(uint32_t option, uint32_t on);
uint32_t iop_aud_msg_opt_msg(uint32_t option);
// Plays message n in the voice of tag 3138 with the slot's play mark set.
void iop_aud_msg_play_slot(uint32_t n);
// Stops message n (voice of tag 3138): host request 39 and a stop notice to I/O process B; a
// message without a slot is only reported.
void iop_aud_msg_stop(uint32_t n);
// Plays message n in the voice of tag 3138 only on the display that speaks for the system (PFD1;
// MFD1 while PFD1 is offline; PFD2 while both are): 0 when played, else this display's unit bit.
uint32_t iop_aud_msg_play_owner(uint32_t n);
// Sets two values of the message's slot on I/O process B (message 0x801E).
void iop_aud_msg_set(uint32_t n, uint32_t voice, uint8_t value1, uint8_t value2);
}
