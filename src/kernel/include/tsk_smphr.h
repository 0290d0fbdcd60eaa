// The kernel's 98 named semaphores: number, name, table time and holders, in one table. The
// table gives the constants that task libraries and kernel modules take a semaphore by, and the
// kernel's own table of names and hold limits (twice the table time, in milliseconds).
// Holders: the task classes whose tasks may take the semaphore (class bits of the caller's
// descriptor); the kernel's own semaphores are taken by kernel services only.
#pragma once
#include <cstdint>

// Each value is a set of class bits, bit n standing for class n, in the same encoding as the cls
// field of a task descriptor, where 2, 4 and 8 are classes 1, 2 and 3. The three task masks nest:
// each wider one keeps the bits of the narrower and adds the next less privileged class. A new
// mask must keep to this encoding and fit in the eight bits of the underlying type.
enum : uint8_t {
  // 0x3 is 0x1 | 0x2. A descriptor with cls 2 shares a bit with it (0x3 & 2 = 2), while one with
  // cls 4 does not (0x3 & 4 = 0). Only semaphores 0 and 1 carry this narrowest task mask.
  TSK_SMPHR_CLS_0_1 = 0x3,   // classes 0 and 1
  // Adds bit 0x4 for class 2, so cls 4 now matches and cls 8 still does not (0x7 & 8 = 0).
  // Semaphores 2 to 7 use it.
  TSK_SMPHR_CLS_0_2 = 0x7,   // classes 0 to 2
  // Holds the bit of every class a descriptor can name (2, 4 or 8), so the class alone excludes no
  // task. A task still needs service bit TSK_SVC_RESERVE_SMPHR to reserve one. Semaphores 8 to 67
  // use it.
  TSK_SMPHR_CLS_0_3 = 0xF,   // classes 0 to 3
  // An empty mask shares no bit with any class: 0x0 & cls is 0 for 2, 4 and 8 alike. It therefore
  // means no task class, not a missing restriction. Semaphores 68 to 97 use it.
  TSK_SMPHR_KRNL = 0x0,      // kernel services only
};

// X(number, name, table time in ms, holders)
#define TSK_SMPHR_TABLE(X) \
  X( 0, TSK_IOP_429_RX_SMPHR,               1000, TSK_SMPHR_CLS_0_1) \
  X( 1, TSK_IOP_429_TX_SMPHR,               1000, TSK_SMPHR_CLS_0_1) \
  X( 2, TSK_TRK_SMPHR,                      5000, TSK_SMPHR_CLS_0_2) \
  X( 3, TSK_CHT_SMPHR,                     50000, TSK_SMPHR_CLS_0_2) \
  X( 4, TSK_CHT_REND_CLR_MSG_BUF_SMPHR,     5000, TSK_SMPHR_CLS_0_2) \
  X( 5, TSK_COW_MAL_SMPHR,                  5000, TSK_SMPHR_CLS_0_2) \
  X( 6, TSK_MAL_MALLOC_SMPHR,               5000, TSK_SMPHR_CLS_0_2) \
  X( 7, TSK_MAL_MEM_SMPHR,                  5000, TSK_SMPHR_CLS_0_2) \
  X( 8, TSK_CDP_DIAG_SMPHR,                20000, TSK_SMPHR_CLS_0_3) \
  X( 9, TSK_FIL_LIB_SMPHR,                  5000, TSK_SMPHR_CLS_0_3) \
  X(10, TSK_FIL_ZIP_SMPHR,                 60000, TSK_SMPHR_CLS_0_3) \
  X(11, TSK_FIL_ZIP_KRNL_SMPHR,            30000, TSK_SMPHR_CLS_0_3) \
  X(12, TSK_TTF_MAL_SMPHR,                  5000, TSK_SMPHR_CLS_0_3) \
  X(13, TSK_TTF_SMPHR,                        50, TSK_SMPHR_CLS_0_3) \
  X(14, TSK_IOHUB_B_FLTR_DATA_SMPHR,         500, TSK_SMPHR_CLS_0_3) \
  X(15, TSK_IOHUB_B_HSDB_SMPHR,              500, TSK_SMPHR_CLS_0_3) \
  X(16, TSK_IOHUB_CNFG_SMPHR,               5000, TSK_SMPHR_CLS_0_3) \
  X(17, TSK_IOHUB_C_DRU_SMPHR,              5000, TSK_SMPHR_CLS_0_3) \
  X(18, TSK_IOHUB_C_HSDB_SMPHR,              500, TSK_SMPHR_CLS_0_3) \
  X(19, TSK_IOHUB_D_HSDB_SMPHR,              500, TSK_SMPHR_CLS_0_3) \
  X(20, TSK_IOHUB_D_DBG_HSDB_SMPHR,         5000, TSK_SMPHR_CLS_0_3) \
  X(21, TSK_IOHUB_DIAG_SMPHR,               5000, TSK_SMPHR_CLS_0_3) \
  X(22, TSK_IOP_EXT_SMPHR,                  5000, TSK_SMPHR_CLS_0_3) \
  X(23, TSK_IOP_OEM_DIAG_SMPHR,             5000, TSK_SMPHR_CLS_0_3) \
  X(24, TSK_IOP_PORT_STATUS_SMPHR,          5000, TSK_SMPHR_CLS_0_3) \
  X(25, TSK_IOP_STRM_SMPHR,                  500, TSK_SMPHR_CLS_0_3) \
  X(26, TSK_IOP_XPDR_SMPHR,                  500, TSK_SMPHR_CLS_0_3) \
  X(27, TSK_LOG_SMPHR,                      5000, TSK_SMPHR_CLS_0_3) \
  X(28, TSK_M3D_SMPHR,                      5000, TSK_SMPHR_CLS_0_3) \
  X(29, TSK_MAL_MEM_D_SMPHR,                2000, TSK_SMPHR_CLS_0_3) \
  X(30, TSK_MDB_QUICK_SMPHR,                 500, TSK_SMPHR_CLS_0_3) \
  X(31, TSK_MON_INTF_SMPHR,                  500, TSK_SMPHR_CLS_0_3) \
  X(32, TSK_MPM_NO_RESTART_SMPHR,           5000, TSK_SMPHR_CLS_0_3) \
  X(33, TSK_MPM_SCAN_SMPHR_1,               5000, TSK_SMPHR_CLS_0_3) \
  X(34, TSK_MPM_SCAN_SMPHR_2,               5000, TSK_SMPHR_CLS_0_3) \
  X(35, TSK_MPM_SCRN_SMPHR_1,               5000, TSK_SMPHR_CLS_0_3) \
  X(36, TSK_MPM_SCRN_SMPHR_2,               5000, TSK_SMPHR_CLS_0_3) \
  X(37, TSK_MPM_SMPHR_1,                    5000, TSK_SMPHR_CLS_0_3) \
  X(38, TSK_MPM_SMPHR_2,                    5000, TSK_SMPHR_CLS_0_3) \
  X(39, TSK_NAV_EXT_SMPHR,                  1000, TSK_SMPHR_CLS_0_3) \
  X(40, TSK_NAV_SMPHR,                      1000, TSK_SMPHR_CLS_0_3) \
  X(41, TSK_NAV_SYNC_SMPHR,                 3000, TSK_SMPHR_CLS_0_3) \
  X(42, TSK_PRX_SMPHR,                      1000, TSK_SMPHR_CLS_0_3) \
  X(43, TSK_PRX_TAWS_SMPHR,                 5000, TSK_SMPHR_CLS_0_3) \
  X(44, TSK_PVT_SMPHR,                      1000, TSK_SMPHR_CLS_0_3) \
  X(45, TSK_RTL_FS_REMOTE_SMPHR,            5000, TSK_SMPHR_CLS_0_3) \
  X(46, TSK_SIM_RQST_SMPHR,                 5000, TSK_SMPHR_CLS_0_3) \
  X(47, TSK_UDB_RTE_SMPHR,                  1000, TSK_SMPHR_CLS_0_3) \
  X(48, TSK_UDB_SCHD_SMPHR,                 1000, TSK_SMPHR_CLS_0_3) \
  X(49, TSK_UDB_WPT_SMPHR,                  1000, TSK_SMPHR_CLS_0_3) \
  X(50, TSK_XM_WX_AIRMET_SMPHR,             5000, TSK_SMPHR_CLS_0_3) \
  X(51, TSK_XM_WX_CITY_FORECASTS_SMPHR,     5000, TSK_SMPHR_CLS_0_3) \
  X(52, TSK_XM_WX_CLOUD_TOPS_SMPHR,         5000, TSK_SMPHR_CLS_0_3) \
  X(53, TSK_XM_WX_COUNTY_WARNINGS_SMPHR,    5000, TSK_SMPHR_CLS_0_3) \
  X(54, TSK_XM_WX_CYCLONE_SMPHR,            5000, TSK_SMPHR_CLS_0_3) \
  X(55, TSK_XM_WX_ECHO_TOPS_SMPHR,          5000, TSK_SMPHR_CLS_0_3) \
  X(56, TSK_XM_WX_FREEZING_LEVEL_SMPHR,     5000, TSK_SMPHR_CLS_0_3) \
  X(57, TSK_XM_WX_GRAPHICAL_METAR_SMPHR,    5000, TSK_SMPHR_CLS_0_3) \
  X(58, TSK_XM_WX_LIGHTNING_SMPHR,          5000, TSK_SMPHR_CLS_0_3) \
  X(59, TSK_XM_WX_METAR_SMPHR,              5000, TSK_SMPHR_CLS_0_3) \
  X(60, TSK_XM_WX_NEXRAD_SMPHR,             5000, TSK_SMPHR_CLS_0_3) \
  X(61, TSK_XM_WX_RADAR_COVERAGE_SMPHR,     5000, TSK_SMPHR_CLS_0_3) \
  X(62, TSK_XM_WX_SCIT_SMPHR,               5000, TSK_SMPHR_CLS_0_3) \
  X(63, TSK_XM_WX_SIGMET_SMPHR,             5000, TSK_SMPHR_CLS_0_3) \
  X(64, TSK_XM_WX_SURFACE_ANALYSIS_SMPHR,   5000, TSK_SMPHR_CLS_0_3) \
  X(65, TSK_XM_WX_TAF_SMPHR,                5000, TSK_SMPHR_CLS_0_3) \
  X(66, TSK_XM_WX_TFR_SMPHR,                5000, TSK_SMPHR_CLS_0_3) \
  X(67, TSK_XM_WX_WINDS_ALOFT_SMPHR,        5000, TSK_SMPHR_CLS_0_3) \
  X(68, TSK_FIL_DCACHE_SMPHR,               2000, TSK_SMPHR_KRNL) \
  X(69, TSK_FIL_DCACHE_PRUNE_SMPHR,       300000, TSK_SMPHR_KRNL) \
  X(70, TSK_FIL_FAT_SMPHR,                  6000, TSK_SMPHR_KRNL) \
  X(71, TSK_FIL_FILE_LIST_SMPHR,            5000, TSK_SMPHR_KRNL) \
  X(72, TSK_FIL_FILES_SMPHR,                5000, TSK_SMPHR_KRNL) \
  X(73, TSK_FIL_INODE_SMPHR,                5000, TSK_SMPHR_KRNL) \
  X(74, TSK_FIL_SB_RENAME_SMPHR,            5000, TSK_SMPHR_KRNL) \
  X(75, TSK_FIL_SUPER_BLOCK_SMPHR,          5000, TSK_SMPHR_KRNL) \
  X(76, TSK_FIL_SYMLINK_LAST_NAME,          5000, TSK_SMPHR_KRNL) \
  X(77, TSK_FIL_SYS_FILE_SMPHR,             3000, TSK_SMPHR_KRNL) \
  X(78, TSK_HWM_BUFFERS_SMPHR,              5000, TSK_SMPHR_KRNL) \
  X(79, TSK_HWM_BUFFERS_WAIT_SMPHR,         5000, TSK_SMPHR_KRNL) \
  X(80, TSK_HWM_CARD_CS_SMPHR,              8000, TSK_SMPHR_KRNL) \
  X(81, TSK_HWM_COLOR_PAL_SMPHR,            1000, TSK_SMPHR_KRNL) \
  X(82, TSK_HWM_ETHR_RX_SMPHR,              3000, TSK_SMPHR_KRNL) \
  X(83, TSK_HWM_ETHR_TX_SMPHR,              3000, TSK_SMPHR_KRNL) \
  X(84, TSK_HWM_IIC_SMPHR,                  5000, TSK_SMPHR_KRNL) \
  X(85, TSK_HWM_NAND_CS_SMPHR,              5000, TSK_SMPHR_KRNL) \
  X(86, TSK_HSDB_MAN_SMPHR,                 5000, TSK_SMPHR_KRNL) \
  X(87, TSK_MEM_ALLOC_SMPHR,                2000, TSK_SMPHR_KRNL) \
  X(88, TSK_MEM_MAP_SMPHR,                  2000, TSK_SMPHR_KRNL) \
  X(89, TSK_MEM_PAGE_CACHE_SMPHR,           3000, TSK_SMPHR_KRNL) \
  X(90, TSK_MEM_PAGE_TABLE_SMPHR,           2000, TSK_SMPHR_KRNL) \
  X(91, TSK_MEM_SHR_MAP_SMPHR,              2000, TSK_SMPHR_KRNL) \
  X(92, TSK_MEM_VMA_SMPHR,                  1000, TSK_SMPHR_KRNL) \
  X(93, TSK_PROC_MNGR_SMPHR,                2000, TSK_SMPHR_KRNL) \
  X(94, TSK_REG_LRG_TAG_SMPHR,              6000, TSK_SMPHR_KRNL) \
  X(95, TSK_REG_XFIL_SMPHR,                 1000, TSK_SMPHR_KRNL) \
  X(96, TSK_REG_XML_SMPHR,                 90000, TSK_SMPHR_KRNL) \
  X(97, TSK_SYS_ALRT_SMPHR,                 1000, TSK_SMPHR_KRNL)

// The constants are unscoped and 32 bits wide, so they pass straight to the semaphore services,
// which take a uint32_t number. The numbers run from 0 to 97 without a gap and must stay below
// TSK_SMPHR_CNT (98), because the services answer TSK_INVALID above 97. A further row therefore
// means raising that count as well. A name used twice does not compile, but a number used twice
// does, and would make two names share one semaphore.
enum : uint32_t {
// Keeps the first two columns of a row and drops the time and the holders. Row 13 becomes
// "TSK_TTF_SMPHR = 13,", and its 50 ms, which stands for a hold limit of 100 ms, leaves no trace
// here. The comma belongs to the macro because the table puts nothing between its rows; the one
// left after the last row is legal in an enum.
#define TSK_SMPHR_CONSTANT(number, name, table_ms, holders) name = number,
  // Expands to one enumerator per row. Each value comes from the number column and not from the
  // row's position, so moving a row leaves its constant unchanged, while renumbering it changes
  // what every user of the name takes. The helper macro is needed only for this expansion, and
  // undefining it afterwards keeps it out of the files that include this header.
  TSK_SMPHR_TABLE(TSK_SMPHR_CONSTANT)
#undef TSK_SMPHR_CONSTANT
};
