// The alert database's services to every task: the 84-byte alert header, the active list kept
// in registry tag 9002, and the calls that raise, clear, acknowledge and query alerts and hand
// out the pending aural alerts.
#pragma once
#include <cstddef>
#include <cstdint>

typedef uint16_t SYS_alrt_id_t16;
typedef uint8_t SYS_alrt_lvl_t8;
typedef uint8_t SYS_alrt_mode_t8;
typedef uint8_t SYS_alrt_ack_t8;
typedef uint8_t SYS_alrt_clr_t8;
typedef uint8_t SYS_alrt_state_t8;

enum : uint16_t {
  SYS_ALRT_CMC_FIRST = 0,
  SYS_ALRT_CMC_LAST = 999,
  SYS_ALRT_AIRFRAME_FIRST = 1000,
  SYS_ALRT_AIRFRAME_LAST = 1999,
  SYS_ALRT_BLTIN_FIRST = 2000,
  SYS_ALRT_BLTIN_LAST = 2157,
  SYS_ALRT_INV_ALRT = 65535,
};

// Levels; SYS_ALRT_LVL_CNT stands for any level in queries.
enum : uint8_t {
  SYS_ALRT_LVL_WARNING = 0,
  SYS_ALRT_LVL_CAUTION = 1,
  SYS_ALRT_LVL_ADVISORY = 2,
  SYS_ALRT_LVL_MESSAGE = 3,
  SYS_ALRT_LVL_SAFE_ANNUNC = 4,
  SYS_ALRT_LVL_CNT = 5,
};

// notify bits.
enum : uint8_t {
  SYS_ALRT_MODE_CREW = 0x01,
  SYS_ALRT_MODE_MWMC = 0x02,
  SYS_ALRT_MODE_AUDIO_SET = 0x10,   // sound set_aud_id while set and unacknowledged
  SYS_ALRT_MODE_AUDIO_CLR = 0x20,   // sound clr_aud_id when cleared
  SYS_ALRT_MODE_SKIP = 0x40,
  SYS_ALRT_MODE_LOG_CNT = 0x80,
};

// ack_flags: the ways in which an alert may be acknowledged.
enum : uint8_t {
  SYS_ALRT_ACK_SKEY = 0x01,
  SYS_ALRT_ACK_RMT = 0x02,
  SYS_ALRT_ACK_PWRP = 0x04,              // automatically while the system is booting
  SYS_ALRT_ACK_AUTO = 0x08,              // automatically when set
  SYS_ALRT_ACK_ROT_TEST = 0x10,
  SYS_ALRT_ACK_5_SEC = 0x20,
  SYS_ALRT_ACK_INVERSE_VIDEO = 0x40,
  SYS_ALRT_ACK_CONTINUE_SET_AUDIO = 0x80,   // the set sound goes on after acknowledgement
  SYS_ALRT_ACK_ALL = 0xFF,
};

// clear_flags.
enum : uint8_t {
  SYS_ALRT_PERSISTS = 0x01,
  SYS_ALRT_CLR_ACK = 0x02,
  SYS_ALRT_CLR_VIEW = 0x04,        // cleared when viewed
  SYS_ALRT_NO_CLR_UNACK = 0x08,    // cannot be cleared while unacknowledged
};

// state of an active index entry.
enum : uint8_t {
  SYS_ALRT_ACK_TMR_MSK = 0x1F,     // the five-second acknowledgement counter
  SYS_ALRT_ACK_FLG = 0x20,
  SYS_ALRT_VIEW_FLG = 0x40,
  SYS_ALRT_USED_FLG = 0x80,
};

enum : uint32_t {
  SYS_ALRT_ACTV_MAX = 2000,        // active alerts
  SYS_ALRT_DATA_MAX = 50,          // data slots; an index entry's data 50 means none
  SYS_ALRT_AUD_CNT = 50,           // aural message numbers; 50 and up mean none
  SYS_ALRT_MAIN_TXT_SIZE = 17,
  SYS_ALRT_DESC_TXT_SIZE = 51,
  SYS_ALRT_DATA_SIZE = 4,
  SYS_ALRT_DB_TAG = 9002,          // reg_tag_sys_alrt_db
};

// The kernel's own alerts.
enum : uint16_t {
  SYS_ALRT_AHRS1_TAS_INVLD = 2000,
  SYS_ALRT_AHRS2_TAS_INVLD = 2001,
  SYS_ALRT_AHRS1_MSU_INVLD = 2002,
  SYS_ALRT_AHRS2_MSU_INVLD = 2003,
  SYS_ALRT_AHRS1_OUT_OF_LIMITS = 2004,
  SYS_ALRT_AHRS2_OUT_OF_LIMITS = 2005,
  SYS_ALRT_AHRS1_BACKUP_GPS = 2006,
  SYS_ALRT_AHRS2_BACKUP_GPS = 2007,
  SYS_ALRT_AHRS1_NO_GPS = 2008,
  SYS_ALRT_AHRS2_NO_GPS = 2009,
  SYS_ALRT_AHRS1_NO_BKUP_GPS = 2010,
  SYS_ALRT_AHRS2_NO_BKUP_GPS = 2011,
  SYS_ALRT_AHRS1_EXT_OP_NO_GPS = 2012,
  SYS_ALRT_AHRS2_EXT_OP_NO_GPS = 2013,
  SYS_ALRT_AHRS1_MAG_OUT_OF_DATE = 2014,
  SYS_ALRT_AHRS2_MAG_OUT_OF_DATE = 2015,
  SYS_ALRT_AHRS_MAG_DB_MISMATCH = 2016,
  SYS_ALRT_COM_1_NEEDS_SRVC = 2017,
  SYS_ALRT_COM_2_NEEDS_SRVC = 2018,
  SYS_ALRT_COM_1_PTT_STK = 2019,
  SYS_ALRT_COM_2_PTT_STK = 2020,
  SYS_ALRT_COM_1_RMTXFR_STK = 2021,
  SYS_ALRT_COM_2_RMTXFR_STK = 2022,
  SYS_ALRT_COM_1_OVER_TEMP = 2023,
  SYS_ALRT_COM_2_OVER_TEMP = 2024,
  SYS_ALRT_RAIM_UNAVAIL_FAF = 2025,
  SYS_ALRT_GPS_1_FAIL = 2026,
  SYS_ALRT_GPS_1_NEEDS_SRVC = 2027,
  SYS_ALRT_GPS_2_FAIL = 2028,
  SYS_ALRT_GPS_2_NEEDS_SRVC = 2029,
  SYS_ALRT_NAV_1_NEEDS_SRVC = 2030,
  SYS_ALRT_NAV_2_NEEDS_SRVC = 2031,
  SYS_ALRT_NAV_1_RMTXFR_STK = 2032,
  SYS_ALRT_NAV_2_RMTXFR_STK = 2033,
  SYS_ALRT_GS_1_FAIL = 2034,
  SYS_ALRT_GS_1_NEEDS_SRVC = 2035,
  SYS_ALRT_GS_2_FAIL = 2036,
  SYS_ALRT_GS_2_NEEDS_SRVC = 2037,
  SYS_ALRT_XTALK_ERROR = 2038,
  SYS_ALRT_CDU_BAD_CONFIG = 2039,
  SYS_ALRT_SIM_ACTV = 2040,
  SYS_ALRT_SIM_TAWS = 2041,
  SYS_ALRT_DATA_LOST = 2042,
  SYS_ALRT_DB_ERROR = 2043,
  SYS_ALRT_NEEDS_SRVC = 2044,
  SYS_ALRT_UNIT_COOLING = 2045,
  SYS_ALRT_STUCK_KEY = 2046,
  SYS_ALRT_SW_MISMATCH = 2047,
  SYS_ALRT_AVTN_DB_MISMATCH = 2048,
  SYS_ALRT_AVTN_DB_TYPE_MISMATCH = 2049,
  SYS_ALRT_APT_TERR_DB_MISMATCH = 2050,
  SYS_ALRT_APT_TERR_DB_MISSING = 2051,
  SYS_ALRT_TERRAIN_DB_MISMATCH = 2052,
  SYS_ALRT_TERRAIN_DB_TYPE_MISMATCH = 2053,
  SYS_ALRT_TERRAIN_DB_MISSING = 2054,
  SYS_ALRT_OBSTACLE_DB_MISMATCH = 2055,
  SYS_ALRT_OBSTACLE_DB_MISSING = 2056,
  SYS_ALRT_CONFIG_MODULE_ERROR = 2057,
  SYS_ALRT_LOW_UNIT_VOLTAGE = 2058,
  SYS_ALRT_FAILED_DATA_PATH = 2059,
  SYS_ALRT_PXO1_BAD_CONFIG = 2060,
  SYS_ALRT_PXO2_BAD_CONFIG = 2061,
  SYS_ALRT_PXO1_UNDER_TEMP = 2062,
  SYS_ALRT_PXO2_UNDER_TEMP = 2063,
  SYS_ALRT_PXO1_OVER_TEMP = 2064,
  SYS_ALRT_PXO2_OVER_TEMP = 2065,
  SYS_ALRT_PXO1_NEEDS_SRVC = 2066,
  SYS_ALRT_PXO2_NEEDS_SRVC = 2067,
  SYS_ALRT_PXO1_HW_MISMATCH = 2068,
  SYS_ALRT_PXO2_HW_MISMATCH = 2069,
  SYS_ALRT_PXO1_BAD_AUD_CONFIG = 2070,
  SYS_ALRT_PXO2_BAD_AUD_CONFIG = 2071,
  SYS_ALRT_QUN1_BAD_CONFIG = 2072,
  SYS_ALRT_QUN2_BAD_CONFIG = 2073,
  SYS_ALRT_QUN1_UNDER_TEMP = 2074,
  SYS_ALRT_QUN2_UNDER_TEMP = 2075,
  SYS_ALRT_QUN1_OVER_TEMP = 2076,
  SYS_ALRT_QUN2_OVER_TEMP = 2077,
  SYS_ALRT_QUN1_NEEDS_SRVC = 2078,
  SYS_ALRT_QUN2_NEEDS_SRVC = 2079,
  SYS_ALRT_ZOK1_BAD_CONFIG = 2080,
  SYS_ALRT_ZOK2_BAD_CONFIG = 2081,
  SYS_ALRT_ZOK3_BAD_CONFIG = 2082,
  SYS_ALRT_HUX1_BAD_CONFIG = 2083,
  SYS_ALRT_HUX2_BAD_CONFIG = 2084,
  SYS_ALRT_HUX1_NEEDS_SRVC = 2085,
  SYS_ALRT_HUX2_NEEDS_SRVC = 2086,
  SYS_ALRT_HUX1_FAIL = 2087,
  SYS_ALRT_HUX2_FAIL = 2088,
  SYS_ALRT_HUX_XTALK_ERROR = 2089,
  SYS_ALRT_FYB_BAD_CONFIG = 2090,
  SYS_ALRT_FYB_FAIL = 2091,
  SYS_ALRT_TRV_BAD_CONFIG = 2092,
  SYS_ALRT_TRV_FAIL = 2093,
  SYS_ALRT_XPDR1_BAD_CONFIG = 2094,
  SYS_ALRT_XPDR2_BAD_CONFIG = 2095,
  SYS_ALRT_XPDR1_NEEDS_SRVC = 2096,
  SYS_ALRT_XPDR2_NEEDS_SRVC = 2097,
  SYS_ALRT_XPDR1_FAIL = 2098,
  SYS_ALRT_XPDR2_FAIL = 2099,
  SYS_ALRT_RTE_WPT_LCKD = 2100,
  SYS_ALRT_RTE_WPT_MOVED = 2101,
  SYS_ALRT_CHK_MOD_PROC = 2102,
  SYS_ALRT_CHK_MOD_AWY = 2103,
  SYS_ALRT_RTE_TRUNC = 2104,
  SYS_ALRT_CANT_NAV_RTE = 2105,
  SYS_ALRT_ARRVL_WPT = 2106,
  SYS_ALRT_TMR_XPRD = 2107,
  SYS_ALRT_SCHD_MSG_1 = 2108,
  SYS_ALRT_SCHD_MSG_2 = 2109,
  SYS_ALRT_SCHD_MSG_3 = 2110,
  SYS_ALRT_SCHD_MSG_4 = 2111,
  SYS_ALRT_SCHD_MSG_5 = 2112,
  SYS_ALRT_SCHD_MSG_6 = 2113,
  SYS_ALRT_SCHD_MSG_7 = 2114,
  SYS_ALRT_SCHD_MSG_8 = 2115,
  SYS_ALRT_SCHD_MSG_9 = 2116,
  SYS_ALRT_STEEP_TURN = 2117,
  SYS_ALRT_SUA_PENTRTN = 2118,
  SYS_ALRT_SUA_PROX_PROJ = 2119,
  SYS_ALRT_SUA_PROJCTN = 2120,
  SYS_ALRT_SUA_PROXIMITY = 2121,
  SYS_ALRT_APPR_NOT_ACTV = 2122,
  SYS_ALRT_SET_COURSE = 2123,
  SYS_ALRT_SLCT_FREQ = 2124,
  SYS_ALRT_SLCT_NAV = 2125,
  SYS_ALRT_NON_WGS84_WPT = 2126,
  SYS_ALRT_MAG_VAR_INACCURATE = 2127,
  SYS_ALRT_TRUE_APPROACH = 2128,
  SYS_ALRT_WAAS_LOI = 2129,
  SYS_ALRT_WAAS_POOR_COVERAGE = 2130,
  SYS_ALRT_WAAS_POSN_FAIL = 2131,
  SYS_ALRT_WAAS_COMM_FAIL = 2132,
  SYS_ALRT_WAAS_ABORT_APPR = 2133,
  SYS_ALRT_WAAS_DOWNGRADE = 2134,
  SYS_ALRT_STRMSCP_FAIL = 2135,
  SYS_ALRT_TRAFFIC_FAIL = 2136,
  SYS_ALRT_CO_DETECTOR_NEEDS_SRVC = 2137,
  SYS_ALRT_CO_DETECTOR_FAIL = 2138,
  SYS_ALRT_MANIFEST = 2139,
  SYS_ALRT_WYK12_BAD_CONFIG = 2140,
  SYS_ALRT_WYK12_FAIL = 2141,
  SYS_ALRT_PYB1_ALT_EC_UNAVAILABLE = 2142,
  SYS_ALRT_PYB2_ALT_EC_UNAVAILABLE = 2143,
  SYS_ALRT_PYB1_AS_EC_UNAVAILABLE = 2144,
  SYS_ALRT_PYB2_AS_EC_UNAVAILABLE = 2145,
  SYS_ALRT_DRU_BAD_CONFIG = 2146,
  SYS_ALRT_DRU_FAIL = 2147,
  SYS_ALRT_DRU_NEEDS_SRVC = 2148,
  SYS_ALRT_WTHR_TGT = 2149,
  SYS_ALRT_PTK_BAD_GMTRY = 2150,
  SYS_ALRT_PTK_INV_LEG = 2151,
  SYS_ALRT_PTK_PAST_IAF = 2152,
  SYS_ALRT_VNAV_UNABLE_WPT = 2153,
  SYS_ALRT_VNAV_UNSUP_LEG = 2154,
  SYS_ALRT_VNAV_EXCESS_XTK = 2155,
  SYS_ALRT_VNAV_EXCESS_TAE = 2156,
  SYS_ALRT_VNAV_PARAL_CRS = 2157,
};

typedef char SYS_alrt_main_txt_type[SYS_ALRT_MAIN_TXT_SIZE];
typedef char SYS_alrt_desc_txt_type[SYS_ALRT_DESC_TXT_SIZE];

#pragma pack(push, 1)
// One alert as callers pass it and receive it (little-endian).
struct SYS_alrt_hdr_type {
  SYS_alrt_id_t16 id;
  SYS_alrt_main_txt_type main_txt;
  SYS_alrt_desc_txt_type desc_txt;
  SYS_alrt_lvl_t8 lvl;
  SYS_alrt_mode_t8 notify;
  uint32_t period;
  uint8_t set_log;
  uint8_t clr_log;
  SYS_alrt_ack_t8 ack_flags;
  SYS_alrt_clr_t8 clear_flags;
  uint8_t set_aud_id;
  uint8_t clr_aud_id;
  uint8_t act_time;
  uint8_t deact_time;
};

// Caller data kept with an alert.
union SYS_alrt_data_type {
  uint8_t b[SYS_ALRT_DATA_SIZE];
  uint32_t u32;
};

// One active alert, in order of raising.
struct SYS_alrt_actv_idx_type {
  SYS_alrt_id_t16 id;
  uint8_t data;                 // data slot 0-49, or 50 for the alert's default header
  SYS_alrt_state_t8 state;
};

// A data slot: the header an alert was raised with, and its data. Free while unused and its
// main text is empty.
struct SYS_alrt_actv_data_type {
  SYS_alrt_hdr_type hdr;
  SYS_alrt_data_type alrt_data;
};

// Registry tag 9002.
struct SYS_alrt_database_type {
  SYS_alrt_actv_idx_type idx[SYS_ALRT_ACTV_MAX];
  SYS_alrt_actv_data_type alrt_data[SYS_ALRT_DATA_MAX];
};

// A query's answer: the effective header, then whether the alert is acknowledged and viewed.
struct SYS_alrt_qry_type {
  SYS_alrt_hdr_type hdr;
  uint8_t acked;
  uint8_t viewed;
};
#pragma pack(pop)
static_assert(sizeof(SYS_alrt_hdr_type) == 84);
static_assert(offsetof(SYS_alrt_hdr_type, main_txt) == 2);
static_assert(offsetof(SYS_alrt_hdr_type, desc_txt) == 19);
static_assert(offsetof(SYS_alrt_hdr_type, lvl) == 70);
static_assert(offsetof(SYS_alrt_hdr_type, notify) == 71);
static_assert(offsetof(SYS_alrt_hdr_type, period) == 72);
static_assert(offsetof(SYS_alrt_hdr_type, set_log) == 76);
static_assert(offsetof(SYS_alrt_hdr_type, ack_flags) == 78);
static_assert(offsetof(SYS_alrt_hdr_type, clear_flags) == 79);
static_assert(offsetof(SYS_alrt_hdr_type, set_aud_id) == 80);
static_assert(offsetof(SYS_alrt_hdr_type, act_time) == 82);
static_assert(offsetof(SYS_alrt_hdr_type, deact_time) == 83);
static_assert(sizeof(SYS_alrt_actv_idx_type) == 4);
static_assert(sizeof(SYS_alrt_actv_data_type) == 88);
static_assert(offsetof(SYS_alrt_actv_data_type, alrt_data) == 84);
static_assert(sizeof(SYS_alrt_database_type) == 12400);
static_assert(offsetof(SYS_alrt_database_type, alrt_data) == 8000);
static_assert(sizeof(SYS_alrt_qry_type) == 86);

extern "C" {
// An argument that cannot be read, a full list, or a database (semaphore 97) that cannot be had is
// a non-fatal report and gives false, 0 or no change; a change by a task that the airframe filter
// refuses (normal and simulator modes) is dropped without a report.
// Raising: hdr is an 84-byte header; data up to 4 bytes. An alert already active stays as it is.
void SYS_pvg_alrt_set(const void* hdr);
void SYS_pvg_alrt_set_data(const void* hdr, const void* data, uint32_t size);
// Clearing: clr_data answers ERR_OK when an alert with the id and data was cleared, else ERR_PERM
// (ERR_LOCK_FAILED when the database could not be had).
void SYS_pvg_alrt_clr(uint16_t id);
int32_t SYS_pvg_alrt_clr_data(uint16_t id, const void* data, uint32_t size);
// Acknowledges one alert, or with id 65535 every matching alert of the level (5: any); true
// when anything changed.
bool SYS_pvg_alrt_ack(uint8_t ack_flag, uint16_t id, uint8_t lvl);
void SYS_pvg_alrt_viewed(uint16_t id);
// Changes posted by tasks that must not wait, applied in order by the flush.
void SYS_pvg_alrt_queue(uint16_t id, uint8_t state, uint8_t set);
void SYS_pvg_alrt_queue_flush(void);
// acked: 0, 1, or -1 for either. The number of matching active alerts.
uint16_t SYS_pvg_alrt_cnt(uint8_t lvl, int32_t acked, uint8_t notify_mask);
// out: 86 bytes (SYS_alrt_qry_type). True with the n-th (newest first) matching crew alert.
bool SYS_pvg_alrt_get(uint32_t n, uint8_t lvl, int32_t acked, void* out);
// out: 84 bytes. True with the default header of the id, or of the main text.
bool SYS_pvg_alrt_get_hdr(void* out, uint32_t id);
bool SYS_pvg_alrt_get_hdr_text(void* out, const char* main_txt);
// True when an active alert has this effective header, or this main text.
bool SYS_pvg_alrt_is_set(const void* hdr);
bool SYS_pvg_alrt_is_set_text(const char* main_txt);
// out: null, or 86 bytes (SYS_alrt_qry_type). True when an alert of the header's id is active.
bool SYS_pvg_alrt_id_is_set(const void* hdr, void* out);
// True when the alert is active and acknowledged.
bool SYS_pvg_alrt_is_acked(uint16_t id);
// True when an alert of the id with these data bytes is active; false for sizes above 4.
bool SYS_pvg_alrt_is_set_data(const void* hdr, const void* data, uint32_t size);
// Whether the alert will be active once the queue is applied.
bool SYS_pvg_alrt_is_set_queued(uint16_t id);
// which != 0: the 50 "set" sound flags, else the 50 "clear" flags; both handed out once.
void SYS_pvg_alrt_audio_get(uint32_t which, void* out);
}
