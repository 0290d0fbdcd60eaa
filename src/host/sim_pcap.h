// The packet-capture library, loaded by name when a port first needs it; the adapter list of the
// settings dialog; the capture-file writer of received packets; and the IPv4 address formatter.
#pragma once
#include <cstdint>
#include <cstddef>
#include <string>

// Entry points of the library that the host uses (null when it is not loaded).
struct sim_pcap_api {
  void* (*open_live)(const char* dev, int snaplen, int promisc, int to_ms, char* errbuf);
  void (*close)(void* p);
  int (*next_ex)(void* p, void** hdr, const uint8_t** data);
  int (*sendpacket)(void* p, const uint8_t* buf, int size);
  int (*findalldevs)(void** list, char* errbuf);
  void (*freealldevs)(void* list);
  void (*breakloop)(void* p);               // wakes a blocked read
  int (*setmintocopy)(void* p, int size);   // absent on most builds
  int (*setnonblock)(void* p, int on, char* errbuf);   // reads that return at once (null when absent)
  int (*fileno)(void* p);   // the capture's socket (null when absent)
  // Hands up to cnt frames already captured to cb, in their order, without waiting for one more
  // once the first was handed over: the number handed over, negative on error (null when absent).
  int (*dispatch)(void* p, int cnt, void (*cb)(uint8_t* user, const void* hdr, const uint8_t* data),
                  uint8_t* user);
  // Opening in steps, for a handle that hands over each frame as it arrives (null when absent).
  void* (*create)(const char* dev, char* errbuf);
  int (*set_snaplen)(void* p, int snaplen);
  int (*set_promisc)(void* p, int promisc);
  int (*set_timeout)(void* p, int to_ms);
  int (*set_immediate_mode)(void* p, int on);
  int (*activate)(void* p);
  char* (*geterr)(void* p);
};

// Opens an adapter for live capture: whole frames up to snaplen, promiscuous, a read time-out
// of to_ms, and every frame handed over as soon as it arrives (not held until a buffer fills or
// the time-out ends). Null, with the reason in errbuf, when it cannot be opened.
void* sim_pcap_open_adapter(const char* dev, int snaplen, int to_ms, char* errbuf);

// The library's entry points, loading it on the first call; null when it is missing (the
// message "Error opening wpcap.dll. Install winpcap\n" is printed once).
const sim_pcap_api* sim_pcap(void);
// Tests: the library names to try instead of the usual ones (null: the usual ones again);
// forgets a library loaded before.
void sim_pcap_set_names(const char* const* names, size_t count);

// The interface an adapter name stands for: "\Device\NPF_<interface>" (the settings' form) or
// "\Device\<interface>".
std::string sim_pcap_if_name(const char* adapter);

enum : uint32_t { SIM_PCAP_SNAPLEN = 65535, SIM_PCAP_REC_MAX = 4096 };

struct sim_adapter_rec {
  char name[90];
  char desc[90];
  char ip4[16];
};
// Fills up to count adapter records; the number filled (0 without the library).
int32_t sim_pcap_adapters(sim_adapter_rec* out, int32_t count);

extern "C" {
// Appends one record to the capture file (created with its global header on the first call and
// after a failed open); add_hdr puts a 14-byte Ethernet header before the data. 0 when written
// whole, else -1.
int32_t HWM_pcap_log_rx_pkt(uint32_t add_hdr, const void* data, uint64_t time_us, uint32_t cap_len,
                            uint32_t full_len, const char* file);
// "a.b.c.d" (or padded to three digits per byte with bit 0 of flags) of an address record
// {kind byte, 3 bytes, 4 address bytes} of kind 4; false (and out empty) otherwise.
bool utl_ip4_addr_str(const void* rec, char* out, uint32_t size, uint32_t flags);
}

// Tests: closes the capture file so that the next record starts a new one.
void sim_pcap_log_close(void);
