// The system's error codes: kernel services answer 0 or one of these negative codes, and
// services that return a pointer return one of them in its place.
#pragma once
#include <cstdint>

enum err_type : int32_t {
  ERR_NO_ERR = 0,
  ERR_OK = 0,
  ERR_GENERIC = -1,
  ERR_ABNRML_PWRDN = -2,
  ERR_AGAIN = -3,
  ERR_ACCES = -4,
  ERR_ASSERT = -5,
  ERR_BADF = -6,
  ERR_BUSY = -7,
  ERR_DATA_ABORT = -8,
  ERR_DEV_REM = -9,
  ERR_DONT_EXISTS = -10,
  ERR_EXIST = -11,
  ERR_FAULT = -12,
  ERR_FBIG = -13,
  ERR_INTEGRITY = -14,
  ERR_INVAL = -15,
  ERR_IO = -16,
  ERR_IOHUB_CMND_PWRDN = -17,
  ERR_ISDIR = -18,
  ERR_LOCK_FAILED = -19,
  ERR_LOOP = -20,
  ERR_NAMETOOLONG = -21,
  ERR_NFILE = -22,
  ERR_MFILE = -23,
  ERR_NOENT = -24,
  ERR_NOEXEC = -25,
  ERR_NOMEM = -26,
  ERR_NOSPC = -27,
  ERR_NOTBLK = -28,
  ERR_NOT_COMPLETE = -29,
  ERR_NOT_EMPTY = -30,
  ERR_NOT_SUPPORTED = -31,
  ERR_NOTDIR = -32,
  ERR_NODEV = -33,
  ERR_PERM = -34,
  ERR_PREFETCH_ABORT = -35,
  ERR_RTL_TRAP = -36,
  ERR_SPIPE = -37,
  ERR_STK_OVFLOW = -38,
  ERR_TXTBSY = -39,
  ERR_UNDEF_INSTR = -40,
  ERR_UNDEF_IRQ = -41,
  ERR_UNDEF_SWI = -42,
  ERR_EXDEV = -43,
  ERR_ASSERT_CONTINUE = -44,
  ERR_HW_FAIL = -45,
  ERR_USING_DEFAULTS = -46,
  ERR_OUT_OF_RANGE = -47,
  ERR_BADFUNC = -48,
  ERR_BADPATH = -49,
  ERR_BAD_HNDL = -50,
  ERR_SOCK_CLOSED = -51,
  ERR_SOCK_INVALID_ST = -52,
  ERR_CONN_CLOSING = -53,
  ERR_CONN_RESET = -54,
  ERR_CONN_ABORT = -55,
  ERR_CONN_NOT_ESTAB = -56,
  ERR_TIMEOUT = -57,
  ERR_WAIT_ABORT = -58,
  ERR_BAD_FUNC_PARM = -59,
  ERR_LAST = -60,   // end marker, not a code
};

enum : int32_t { ERR_CNT = 60 };   // ERR_NO_ERR and the 59 failure codes

extern "C" {
// "NAME: description" of a failure code from -1 down to -59; null for anything else (0 included).
const char* utl_err_text(int32_t err);
}
