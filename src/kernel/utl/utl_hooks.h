// How the utilities reach the services above them. The utilities include no kernel header;
// the subsystem that owns a service installs its hook once, when the kernel library is loaded,
// and a hook that nobody installed leaves its step out.
#pragma once
#include <cstdint>

extern "C" {
// The task kernel: whether a task is running and, if so, its id, its descriptor's name (null
// when it has none) and the kernel's millisecond timer.
typedef bool (*utl_rpt_caller_fn)(uint32_t* id, const char** name, uint32_t* ms_timer);
// The task kernel: ends the calling process with the fault record and restarts it.
typedef void (*utl_rpt_kill_fn)(int32_t err, const void* rec);
// The error log: takes a record of severity 0; halts the unit with a record.
typedef int32_t (*utl_rpt_log_fn)(const void* rec);
typedef int32_t (*utl_rpt_halt_fn)(int32_t err, const void* rec);
// The system variables: the date and time of a record.
typedef void (*utl_rpt_date_fn)(uint32_t* date_time);
// The pilot profiles: the UTC offset in seconds of local times.
typedef int32_t (*utl_time_ofst_fn)(void);

void utl_rpt_set_task_hooks(utl_rpt_caller_fn caller, utl_rpt_kill_fn kill);
void utl_rpt_set_log_hooks(utl_rpt_log_fn log, utl_rpt_halt_fn halt);
void utl_rpt_set_date_hook(utl_rpt_date_fn date);
void utl_time_set_ofst_hook(utl_time_ofst_fn ofst);
utl_time_ofst_fn utl_time_ofst_hook(void);
}

extern "C" {
// The file layer, for the database file check: opens a file for reading (handle or a negative
// error), reads up to count bytes at an offset (bytes read, 0 at the end, or a negative error),
// closes the handle.
struct utl_file_hooks {
  int32_t (*open)(const char* path);
  int32_t (*read_at)(int32_t h, void* buf, uint32_t count, uint32_t ofst);
  void (*close)(int32_t h);
};
// The memory regions, for the chart database's CRC list: a region's status and size, and a read
// of its bytes (0 read, otherwise the region's status).
typedef uint16_t (*utl_rgn_size_fn)(uint32_t rgn, uint32_t* size);
typedef uint16_t (*utl_rgn_read_fn)(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf);

void utl_db_set_file_hooks(const utl_file_hooks* file);
void utl_db_set_rgn_hooks(utl_rgn_size_fn size, utl_rgn_read_fn read);
}
