#!/usr/bin/env python3
"""Writes the packet tables of I/O processes B and C: the rows the system names, with their sizes,
periods, masks, modes, flags and handlers, and the other rows by the rules of the store (time-out four
periods, sixteen for discrete inputs; rows in id order without gaps filling the data area).

Store C's rows are the bus catalogue of iohub_c_catalogue.txt (id and name, in id order); the
discretes that the client library's discrete table routes through store C are one byte each."""
import os
import re
import sys

B_NAMES = """
0 RGN_NOTIFICATION
1 RGN_BUFFER
2 RGN_ACK
3 GET_HSDB
4 LANDING_ELEV
5 CMD
6 CFG_PXO_1_ACT
7 CFG_PXO_1_CRC
8 CFG_PXO_1_SET
9 CFG_PXO_2_ACT
10 CFG_PXO_2_CRC
11 CFG_PXO_2_SET
12 PXO_1_STATUS
13 PXO_1_TICK
14 PXO_1_MODE
15 PXO_2_STATUS
16 PXO_2_TICK
17 PXO_2_MODE
18 PIL_AHRS_SENSOR_SELECT
19 COPIL_AHRS_SENSOR_SELECT
20 PIL_ADC_SENSOR_SELECT
21 COPIL_ADC_SENSOR_SELECT
22 ACTV_PIL_BARO_SETTING
23 ACTV_COPIL_BARO_SETTING
24 ADC_PIL_PRESS_ALT_SSEC
25 ADC_COPIL_PRESS_ALT_SSEC
26 ACTV_PIL_BARO_CRCTN
27 ACTV_COPIL_BARO_CRCTN
28 PYB_PIL_DSCRT_WRD_01
29 PYB_COPIL_DSCRT_WRD_01
30 ADC_PIL_IAS_SSEC
31 ADC_COPIL_IAS_SSEC
32 RMT_INST_TX
33 RMT_INST_RX
34 CFG_FYB_ACT
35 CFG_FYB_CRC
36 CFG_FYB_DSPL_DATA
37 CFG_FYB_STATUS
38 CFG_TRV_ACT
39 CFG_TRV_CRC
40 CFG_TRV_DSPL_DATA
41 CFG_TRV_STATUS
42 AFCS_AHRS_MON_PXO_1
43 AFCS_AHRS_MON_PXO_2
44 SVO_DIAG_PIL_CHCK_CMND
45 SVO_DIAG_COPIL_CHCK_CMND
46 SVO_DIAG_PIL_CHCK_RSLT
47 SVO_DIAG_COPIL_CHCK_RSLT
48 SVO_DIAG_PIL_CHCK_PROMPT
49 SVO_DIAG_COPIL_CHCK_PROM
50 SVO_1_CMC_FAULT
51 SVO_2_CMC_FAULT
52 ADC_3_DSC_LBL_350
62 ADC_PIL_DNSTY_ALT
63 ADC_COPIL_DNSTY_ALT
64 ADC_PIL_IAS
65 ADC_COPIL_IAS
66 ADC_PIL_MACH_NMBR
67 ADC_COPIL_MACH_NMBR
70 ADC_PIL_PRESS_ALT
71 ADC_COPIL_PRESS_ALT
72 ADC_PIL_SAT
73 ADC_COPIL_SAT
74 ADC_PIL_TAS
75 ADC_COPIL_TAS
78 ADC_PIL_TTL_AT
79 ADC_COPIL_TTL_AT
80 ADC_PIL_VSPD
81 ADC_COPIL_VSPD
82 AHRS_PIL_ATT_HDG_RT
83 AHRS_COPIL_ATT_HDG_RT
84 AHRS_PIL_ATT_PTCH_RT
85 AHRS_COPIL_ATT_PTCH_RT
86 AHRS_PIL_ATT_RLL_RT
87 AHRS_COPIL_ATT_RLL_RT
90 EMB_TRIM_PIL_ALERTS
91 EMB_TRIM_COPIL_ALERTS
92 EMB_TRIM_PIL_STATUS
93 EMB_TRIM_COPIL_STATUS
94 AHRS_PIL_DIS
95 AHRS_COPIL_DIS
96 AHRS_PIL_M_HDG
97 AHRS_COPIL_M_HDG
98 AHRS_PIL_PITCH
99 AHRS_COPIL_PITCH
100 AHRS_PIL_ROLL
101 AHRS_COPIL_ROLL
102 AHRS_PIL_VERT_ACCEL
103 AHRS_COPIL_VERT_ACCEL
104 AHRS_PIL_X_ACCEL
105 AHRS_COPIL_X_ACCEL
106 AHRS_PIL_Y_ACCEL
107 AHRS_COPIL_Y_ACCEL
108 AHRS_PIL_Z_ACCEL
109 AHRS_COPIL_Z_ACCEL
110 AUD_MSG_RQST
111 AUD_MSG_VOL_TEST_RQST
113 PYB_PIL_INST_TX
114 PYB_PIL_INST_RX
115 PYB_COPIL_INST_TX
116 PYB_COPIL_INST_RX
117 PYB_PIL_STATIC_PRESS
118 PYB_COPIL_STATIC_PRESS
119 PYB_PIL_DIFF_PRESS
120 PYB_COPIL_DIFF_PRESS
121 VAH_PIL_INST_TX
122 VAH_PIL_INST_RX
123 VAH_COPIL_INST_TX
124 VAH_COPIL_INST_RX
125 OVERSPEED_WARNING
126 UNDERSPEED_WARNING
127 XFIL_REG_TAG_TBL_PFD_1
128 XFIL_REG_TAG_TBL_MFD_1
129 XFIL_REG_TAG_TBL_PFD_2
130 XFIL_REG_DATA_RQST
131 XFIL_REG_DATA_MFD_1
132 XFIL_REG_DATA_PFD_1
133 XFIL_REG_DATA_PFD_2
134 AUD_CFG_PXO_1_ACT
135 AUD_CFG_PXO_1_CRC
136 AUD_CFG_PXO_1_DONE
137 AUD_CFG_PXO_1_SET
138 AUD_CFG_PXO_2_ACT
139 AUD_CFG_PXO_2_CRC
140 AUD_CFG_PXO_2_DONE
141 AUD_CFG_PXO_2_SET
142 WAAS_1_RAIM_RSLT
143 WAAS_2_RAIM_RSLT
144 WAAS_1_RAIM_RQST
145 WAAS_2_RAIM_RQST
146 WAAS_1_PERF_DATA
147 WAAS_2_PERF_DATA
148 WAAS_1_PVT_DATA
149 WAAS_2_PVT_DATA
150 WAAS_1_INTEG_DATA
151 WAAS_2_INTEG_DATA
152 WAAS_1_SAT_VIS_DATA
153 WAAS_2_SAT_VIS_DATA
154 WAAS_1_CHNL_STAT_DATA
155 WAAS_2_CHNL_STAT_DATA
156 WAAS_1_RCVR_STAT
157 WAAS_2_RCVR_STAT
158 SVO_DIAG_PIL_INST_TX
159 SVO_DIAG_COPIL_INST_TX
160 SVO_DIAG_PIL_TARGET_AXIS
161 SVO_DIAG_COPIL_TARGET_AX
162 SVO_DIAG_PIL_MON_STATUS
163 SVO_DIAG_PIL_CTL_STATUS
164 SVO_DIAG_COPIL_MON_STATU
165 SVO_DIAG_COPIL_CTL_STATU
166 ACTV_PIL_FMS_VERT_NAV
167 ACTV_COPIL_FMS_VERT_NAV
168 ACTV_PIL_WAAS_VERT_DEVTN
169 ACTV_COPIL_WAAS_VERT_DEV
170 GS_1_DATA
171 GS_2_DATA
172 VLC_1_ASYNC_RX
173 VLC_1_ASYNC_TX
174 VLC_1_CMND_RX
175 VLC_1_CMND_TX
176 VLC_1_DATA
177 VLC_1_SEL_CRS
178 VLC_1_TUNE_FREQ
179 VLC_2_ASYNC_RX
180 VLC_2_ASYNC_TX
181 VLC_2_CMND_RX
182 VLC_2_CMND_TX
183 VLC_2_DATA
184 VLC_2_SEL_CRS
185 VLC_2_TUNE_FREQ
186 ACTV_PIL_GS_DEVTN
187 ACTV_COPIL_GS_DEVTN
188 ACTV_PIL_LOC_DEVTN
189 ACTV_COPIL_LOC_DEVTN
190 ACTV_PIL_VOR_BRG
191 ACTV_COPIL_VOR_BRG
192 ACTV_PIL_VOR_DEVTN
193 ACTV_COPIL_VOR_DEVTN
194 AHRS_PIL_ALONG_HDG_ACCEL
195 AHRS_COPIL_ALONG_HDG_ACC
196 RADIO_HT
197 PFD1_ADC1_FLTR_IAS
198 PFD1_ADC2_FLTR_IAS
199 MFD1_ADC1_FLTR_IAS
200 MFD1_ADC2_FLTR_IAS
201 PFD2_ADC1_FLTR_IAS
202 PFD2_ADC2_FLTR_IAS
203 ADC_3_MACH_NMBR
204 ADC_3_IAS
205 ADC_3_TAS
206 ADC_3_VSPD
207 ADC_3_PRESS_ALT
208 ADC_3_STATIC_PRESS
209 AHRS_3_PITCH
210 AHRS_3_ROLL
211 AHRS_3_ATT_PTCH_RT
212 AHRS_3_ATT_RLL_RT
213 AHRS_3_ATT_HDG_RT
214 AHRS_3_X_ACCEL
215 AHRS_3_Y_ACCEL
216 AHRS_3_Z_ACCEL
217 AHRS_3_M_HDG
218 QUN_1_STATUS
219 QUN_1_TICK
220 QUN_1_MODE
221 QUN_2_TICK
222 QUN_2_MODE
223 QUN_2_STATUS
224 CFG_QUN_1_CRC
225 CFG_QUN_2_CRC
226 CFG_QUN_1_ACT
227 CFG_QUN_2_ACT
228 CFG_QUN_1_SET
229 CFG_QUN_2_SET
230 KVR_SWS_IMPENDING_STALL
231 PYB_PIL_TTL_PRESS
232 PYB_COPIL_TTL_PRESS
"""


def row(name, size=4, var=0, period=0, src=0xFF, dst=0x3FF, modes=0x3, flags=0, rx=None, tmo=None, tx=None, put=None,
        prio=(255, 255, 255), tmo_mult=4):
    return dict(name=name, size=size, var=var, period=period, timeout=period * tmo_mult, src=src, dst=dst, modes=modes,
                flags=flags, rx=rx, tmo=tmo, tx=tx, put=put, prio=prio)


PIL = (30, 60, 255)
COPIL = (255, 255, 30)
SHARED = (30, 90, 60)


def side_row(name, period, size=4, **kw):
    # Air data and attitude values: produced by the integrated units, or by this side's displays.
    if "COPIL" in name:
        return row(name, size, period=period, src=0x302, dst=0x33FF, prio=COPIL, **kw)
    if "PIL" in name:
        return row(name, size, period=period, src=0x305, dst=0x33FF, prio=PIL, **kw)
    return row(name, size, period=period, src=0x3000, dst=0x30FF, **kw)


def b_rows():
    names = {}
    for line in B_NAMES.strip().splitlines():
        i, n = line.split(" ", 1)
        names[int(i)] = n
    rows = {}
    for i, n in names.items():
        if n.startswith(("ADC_", "AHRS_")):
            rows[i] = side_row(n, 50)
        elif n.startswith(("ACTV_",)):
            rows[i] = side_row(n, 100)
        elif n.startswith(("CFG_", "AUD_CFG_")):
            # A remote controller's reported record is 44 bytes and its CRC 4; an aural message
            # travels as its index, 3 zero bytes and its 80-byte record.
            size = 44 if n in ("CFG_FYB_ACT", "CFG_TRV_ACT") else 4 if n in ("CFG_FYB_CRC", "CFG_TRV_CRC") else 16
            # A data concentrator's record is 1,024 bytes and its identification 4.
            if n.startswith("CFG_QUN_"):
                size = 4 if n.endswith("_CRC") else 1024
            # An integrated unit's record is 2,428 bytes and its identification 4.
            if n.startswith("CFG_PXO_"):
                size = 4 if n.endswith("_CRC") else 2428
            # The units' identification packets go to the unit watch's check.
            rx = "iohub_b_cnfg_id_rx_hndlr" if i in (7, 10, 135, 139, 224, 225) else None
            if n.startswith("AUD_CFG_"):
                size = {"ACT": 84, "SET": 84, "CRC": 4, "DONE": 1}[n.rsplit("_", 1)[1]]
            rows[i] = row(n, size, src=0x33FF, dst=0x33FF, modes=0x13, rx=rx)
        elif n.startswith(("PXO_", "QUN_")):
            unit = {"PXO_1": 0x100, "PXO_2": 0x200, "QUN_1": 0x1000, "QUN_2": 0x2000}[n[:5]]
            rows[i] = row(n, 8, period=1000, src=unit, dst=0xFF, modes=0x7F)
            if n in ("QUN_1_STATUS", "QUN_2_STATUS"):
                # The status record with the temperature and service bytes at 63, 66 and 67.
                rows[i] = row(n, 72, period=1000, src=unit, dst=0xFF, modes=0x7F, rx="iohub_b_qun_sts_rx_hndlr")
        elif n.startswith("WAAS_"):
            rows[i] = row(n, 32, src=0x300, dst=0xB0FF)
        elif n.startswith("VLC_"):
            rows[i] = row(n, 20, src=0x300, dst=0x2FF, rx="iohub_b_vlc_rx_hndlr")
        else:
            rows[i] = row(n)
    upld = dict(rx="iohub_b_upld_rx_hndlr", put="iohub_b_upld_put_hndlr", modes=0x13)
    rows[0] = row("RGN_NOTIFICATION", 20, src=0xFF, dst=0x33FF, **upld)
    rows[1] = row("RGN_BUFFER", 1016, src=0xFF, dst=0x33FF, **upld)
    rows[2] = row("RGN_ACK", 8, src=0x33FF, dst=0xFF, **upld)
    rows[3] = row("GET_HSDB", 8, src=0x3BFF, dst=0x3BFF, modes=0x7F, rx="iop_hsdb_get_hsdb_rx", prio=(30, 30, 30))
    rows[4] = row("LANDING_ELEV", 4, period=100, src=0xFF, dst=0x3FF, modes=0x1, tx="iohub_b_aud_msg_tx_hndlr",
                  prio=SHARED)
    # The operating command reaches the integrated units and the data concentrators.
    rows[5] = row("CMD", 4, src=0xFF, dst=0x33FF, modes=0x3)
    rows[12] = row("PXO_1_STATUS", 72, period=1000, src=0x100, dst=0xFF, modes=0x7F, rx="iohub_b_pxo_sts_rx_hndlr")
    rows[15] = row("PXO_2_STATUS", 72, period=1000, src=0x200, dst=0xFF, modes=0x7F, rx="iohub_b_pxo_sts_rx_hndlr")
    for i, side in ((18, PIL), (19, COPIL), (20, PIL), (21, COPIL)):
        src = 0x5 if side is PIL else 0x2
        rows[i] = row(names[i], 1, period=1000, src=src, dst=0x3FF, tx="iohub_b_sensor_sel_tx_hndlr", prio=side)
    rows[22] = row("ACTV_PIL_BARO_SETTING", 4, period=100, src=0x5, dst=0x3305, modes=0x1,
                   tx="iohub_b_aud_msg_tx_hndlr", prio=PIL)
    rows[23] = row("ACTV_COPIL_BARO_SETTING", 4, period=100, src=0x2, dst=0x3302, modes=0x1,
                   tx="iohub_b_aud_msg_tx_hndlr", prio=COPIL)
    rows[32] = row("RMT_INST_TX", 50, 1, src=0xFF, dst=0xFF, rx="iohub_b_rmt_rx_hndlr", prio=(30, 30, 30))
    rows[33] = row("RMT_INST_RX", 50, 1, src=0xFF, dst=0xFF, rx="iohub_b_rmt_rx_hndlr", prio=(30, 30, 30))
    rows[110] = row("AUD_MSG_RQST", 2)
    rows[111] = row("AUD_MSG_VOL_TEST_RQST", 3)
    # The air data computers' instruction messages: a 4-byte header and up to 324 data bytes.
    for i in range(113, 117):
        rows[i] = row(names[i], 328, 1)
    for i in range(44, 50):
        pil = "COPIL" not in names[i]
        rows[i] = row(names[i], 8, period=1000, src=0x5 if pil else 0x2, dst=0x30FF, prio=PIL if pil else COPIL)
    rows[52] = row("ADC_3_DSC_LBL_350", 4, period=275, src=0x3000, dst=0x30FF)
    rows[70] = row("ADC_PIL_PRESS_ALT", 4, period=50, src=0x305, dst=0x33FF, flags=0xC, prio=PIL)
    rows[82] = row("AHRS_PIL_ATT_HDG_RT", 4, period=25, src=0x305, dst=0x3FF, modes=0x1, prio=PIL)
    for i, n in ((125, "OVERSPEED_WARNING"), (126, "UNDERSPEED_WARNING")):
        rows[i] = row(n, 1, period=100, src=0x7, dst=0x3FF, tx="iohub_b_aud_msg_tx_hndlr", prio=SHARED)
    xfil = dict(rx="iohub_b_xfil_rx_hndlr", tmo="iohub_b_xfil_tmo_hndlr", tx="iohub_b_xfil_tx_hndlr", modes=0x7F)
    rows[127] = row("XFIL_REG_TAG_TBL_PFD_1", 1152, 1, period=250, src=0x1, dst=0x6, prio=(30, 255, 255), **xfil)
    rows[128] = row("XFIL_REG_TAG_TBL_MFD_1", 1152, 1, period=250, src=0x4, dst=0x3, prio=(255, 30, 255), **xfil)
    rows[129] = row("XFIL_REG_TAG_TBL_PFD_2", 1152, 1, period=250, src=0x2, dst=0x5, prio=(255, 255, 30), **xfil)
    rows[130] = row("XFIL_REG_DATA_RQST", 12, src=0x7, dst=0x7, modes=0x7F, rx="iohub_b_xfil_rx_hndlr",
                    prio=(30, 30, 30))
    rows[131] = row("XFIL_REG_DATA_MFD_1", 20492, 1, src=0x4, dst=0xFF, modes=0x7F, rx="iohub_b_xfil_rx_hndlr",
                    prio=(255, 30, 255))
    rows[132] = row("XFIL_REG_DATA_PFD_1", 20492, 1, src=0x1, dst=0xFF, modes=0x7F, rx="iohub_b_xfil_rx_hndlr",
                    prio=(30, 255, 255))
    rows[133] = row("XFIL_REG_DATA_PFD_2", 20492, 1, src=0x2, dst=0xFF, modes=0x7F, rx="iohub_b_xfil_rx_hndlr",
                    prio=(255, 255, 30))
    rows[148] = row("WAAS_1_PVT_DATA", 60, period=200, src=0x100, dst=0xB0FF, flags=0x2, rx="iohub_b_waas_rx_hndlr")
    rows[149] = row("WAAS_2_PVT_DATA", 60, period=200, src=0x200, dst=0xB0FF, flags=0x2, rx="iohub_b_waas_rx_hndlr")
    rows[176] = row("VLC_1_DATA", 20, period=50, src=0x100, dst=0x2FF, flags=0x2, rx="iohub_b_vlc_rx_hndlr",
                    tmo="iohub_b_vlc_tmo_hndlr")
    rows[183] = row("VLC_2_DATA", 20, period=50, src=0x200, dst=0x2FF, flags=0x2, rx="iohub_b_vlc_rx_hndlr",
                    tmo="iohub_b_vlc_tmo_hndlr")
    # The settings, commands and tuning that the displays send to the NAV receivers.
    for i in (173, 175, 178, 180, 182, 185):
        rows[i] = row(names[i], 20, src=0x7, dst=0x300)
    # The computed altitude corrections and vertical navigation records of each side.
    for i in (26, 27):
        rows[i] = side_row(names[i], 100, tx="iohub_b_baro_tx")
    for i in (166, 167):
        rows[i] = side_row(names[i], 100, size=32, tx="iohub_b_fms_vnav_tx")
    for i in (168, 169):
        rows[i] = side_row(names[i], 100, size=12, tx="iohub_b_waas_vdev_tx")
    # The WAAS receivers' RAIM results, integrity and status records that reach the position task.
    for i, size, period in ((142, 52, 0), (143, 52, 0), (150, 40, 200), (151, 40, 200), (156, 12, 0), (157, 12, 0)):
        rows[i] = row(names[i], size, period=period, src=0x300, dst=0xB0FF, rx="iohub_b_waas_rx_hndlr")
    # The glideslope receivers' data and each side's glideslope deviation; the attitude units'
    # instrument messages and their two discrete words.
    for i, unit in ((170, 0x100), (171, 0x200)):
        rows[i] = row(names[i], 8, period=50, src=unit, dst=0x2FF, rx="iop_gs_data_rx_hndlr", tmo="iop_gs_data_tmo_hndlr")
    for i in (186, 187):
        rows[i] = side_row(names[i], 100, tx="iop_gs_dev_tx_hndlr")
    for i in (122, 124):
        rows[i] = row(names[i], 48, 1, rx="iop_vah_inst_rx_hndlr")
    for i in (94, 95):
        rows[i] = side_row(names[i], 50, size=8, rx="iop_vah_dscrt_alrt_updt")
    # The active localizer and VOR packets of each side, from the side's NAV receiver.
    for i in range(188, 194):
        rows[i] = side_row(names[i], 100, tx="iohub_b_vlc_dev_tx_hndlr")
    fltr_src = {197: 0x1, 198: 0x1, 199: 0x4, 200: 0x4, 201: 0x2, 202: 0x2}
    for i, src in fltr_src.items():
        col = {0x1: 0, 0x4: 1, 0x2: 2}[src]
        prio = tuple(30 if c == col else 255 for c in range(3))
        rows[i] = row(names[i], 4, period=100, src=src, dst=0xC00000 | src, tx="iohub_b_fltr_tx_hndlr", prio=prio)
    rows[230] = row("KVR_SWS_IMPENDING_STALL", 1, period=100, src=0xFF, dst=0x3FF, tx="iohub_b_aud_msg_tx_hndlr",
                    prio=(30, 60, 90))
    # The state and sensor records of the integrated units take the rest of the data area.
    fill_ids = [146, 147, 150, 151, 152, 153, 154, 155]
    return rows, 233, 84860, fill_ids


HERE = os.path.dirname(os.path.abspath(__file__))
C_CATALOGUE = os.path.join(HERE, "iohub_c_catalogue.txt")
DSCRT_TBL = os.path.join(HERE, "..", "..", "src", "clients", "iohub_dscrt_data_tbl.cpp")

# Bus addresses of the units (the data-bus unit bits).
PFD1, PFD2, MFD1 = 0x1, 0x2, 0x4
DSPLS = 0xFF                      # the display units
PXO1, PXO2, PXOS = 0x100, 0x200, 0x300
DRU = 0x400
QUNS = 0x3000
ALL_UNITS = 0x3FFF
EVERY = 0xFF                      # rows every display produces (priorities choose)
# Modes: 1 normal, 2 configuration, 4 demo, 8 test; 0x7F all.
NORMAL, CNFG, TEST, ALL_MODES = 0x1, 0x2, 0x8, 0x7F
OWN = {PFD1: (30, 255, 255), MFD1: (255, 30, 255), PFD2: (255, 255, 30)}
PIL_SHARED = (30, 60, 255)        # pilot-side rows: PFD 1 first, then MFD 1
HUX2_SHARED = (255, 60, 30)       # PFD 2 first, then MFD 1
MFD1_FIRST = (60, 30, 90)         # MFD 1 first, then PFD 1, then PFD 2

# The discrete-input rows whose time-out is sixteen periods (39 rows of the display's own
# discrete inputs).
DSCRT_IN_SLOW = list(range(561, 570)) + list(range(574, 578)) + list(range(1024, 1043)) + \
    list(range(1047, 1052)) + [1106, 1107]
# Records that only pass through the store take what the data area leaves over.
C_FILL_IDS = [118, 16, 17]


def c_catalogue():
    names = {}
    with open(C_CATALOGUE) as f:
        for line in f:
            i, n = line.split()
            names[int(i)] = n
    return names


def c_dscrt_ids():
    """Packet ids of store C that the discrete table routes (inputs and outputs): one byte each."""
    with open(DSCRT_TBL) as f:
        txt = f.read()
    ids = set()

    def body(start):
        k = txt.index(start)
        return txt[k:txt.index("};", k)]
    for first, last, i, pair in re.findall(r"\{(\d+), (\d+), (\d+), (\d)\}", body("IN_C[]")):
        n = (int(last) - int(first) + 1) * (2 if pair == "1" else 1)
        ids.update(range(int(i), int(i) + n))
    for first, last, store, i, pair in re.findall(r"\{(\d+), (\d+), (\w), (\d+), (\d)\}", body("OUT[]")):
        if store == "C":
            n = (int(last) - int(first) + 1) * (2 if pair == "1" else 1)
            ids.update(range(int(i), int(i) + n))
    assert ids, "no discretes found in " + DSCRT_TBL
    return ids


def c_default_row(i, n, dscrt):
    """A row that no handler of I/O process C serves: only its data pass through the store."""
    if n.startswith("DSCRT_IN_") and i in DSCRT_IN_SLOW:
        return row(n, 1, period=250, src=PXOS | QUNS, dst=DSPLS, flags=0x20, tmo_mult=16)
    if i in dscrt:
        return row(n, 1, period=250, src=PXOS | QUNS, dst=DSPLS)
    if n.startswith(("EAU_", "FADEC_")):
        return row(n, 4, period=100, src=PXOS | QUNS, dst=DSPLS)
    if n.startswith("ACTV_PIL_"):
        return row(n, 4, period=100, src=PFD1 | MFD1, dst=ALL_UNITS, prio=PIL_SHARED)
    if n.startswith("ACTV_COPIL_"):
        return row(n, 4, period=100, src=PFD2, dst=ALL_UNITS, prio=OWN[PFD2])
    return row(n)


def c_pass_rows(rows, names):
    """Rows read by the client library or relayed for other units; no handler here."""
    def put(i, size, var=0, **kw):
        rows[i] = row(names[i], size, var, **kw)
    put(0, 8, src=0x3BFF, dst=0x3BFF, modes=ALL_MODES, rx="iop_hsdb_get_hsdb_rx", prio=(30, 30, 30))
    for i, unit in ((3, PXO1), (4, PXO2), (36, 0x1000), (37, 0x2000)):
        put(i, 8, period=1000, src=unit, dst=DSPLS, modes=ALL_MODES)
    put(5, 8, src=DSPLS, dst=ALL_UNITS, modes=ALL_MODES, prio=(30, 30, 30))
    for i, unit in ((42, MFD1), (6, PFD1), (7, PFD2)):       # autopilot-key packets
        put(i, 8, src=unit, dst=DSPLS | PXOS, prio=OWN[unit])
    for i, unit in ((50, PXO1), (51, PXO2)):
        put(i, 36, period=100, src=unit, dst=DSPLS)
    for i, unit in ((52, PXO1), (53, PXO2)):
        put(i, 28, period=100, src=unit, dst=DSPLS)
    for i, unit in ((289, PXO1), (290, PXO2)):
        put(i, 32, period=100, src=unit, dst=DSPLS)
    for i in (1009, 1010):
        put(i, 4, src=DSPLS, dst=DSPLS)
    # COM radios of the integrated units.
    for base, unit in ((534, PXO1), (542, PXO2)):
        put(base + 0, 13, src=unit, dst=DSPLS)                          # calibration report
        put(base + 1, 13, src=DSPLS, dst=unit)                          # calibration
        put(base + 2, 1, src=unit, dst=DSPLS, rx="iohub_com_cmnd_rx_hndlr")  # remote command
        put(base + 3, 1, src=DSPLS, dst=unit)                           # command
        put(base + 4, 8, period=100, src=unit, dst=DSPLS, flags=0x2, rx="iohub_com_data_rx_hndlr",
            tmo="iohub_com_data_tmo_hndlr")                             # data
        put(base + 5, 4, src=DSPLS, dst=unit | QUNS)                    # tune frequency
        put(base + 6, 1, period=250, src=DSPLS, dst=DSPLS | PXOS, prio=(30, 60, 90))  # tune status
        put(base + 7, 1, src=DSPLS, dst=unit)                           # level
    # Audio panels behind the integrated units.
    for base, unit, lights, prio in ((550, PXO1, PFD1 | MFD1, PIL_SHARED), (555, PXO2, PFD2 | MFD1, HUX2_SHARED)):
        put(base + 0, 40, 1, src=unit, dst=DSPLS, modes=ALL_MODES)      # instrument reply
        put(base + 1, 40, 1, src=DSPLS, dst=unit, modes=ALL_MODES)      # instrument query
        put(base + 2, 4, period=250, src=PXOS, dst=ALL_UNITS, rx="iop_hux_state_rx_hndlr")   # state
        put(base + 3, 6, period=250, src=lights, dst=DSPLS | PXOS, prio=prio,
            tx="iop_hux_lght_tx_hndlr")                                 # lighting levels
        put(base + 4, 2, period=1000, src=PXOS, dst=DSPLS | PXOS, rx="iop_hux_fail_rx_hndlr",
            tmo="iop_hux_fail_tmo_hndlr")                               # failure status
    # Engine/airframe units, relayed by the integrated units.
    for i in (197, 199, 201):
        put(i, 520, 1, src=PXOS, dst=DSPLS, rx="iop_zok_rx_hndlr")
        put(i + 1, 520, 1, src=DSPLS, dst=PXOS)
    # GPS receivers.
    for gps, unit in ((0, PXO1), (17, PXO2)):
        put(205 + gps, 8, period=1000, src=unit, dst=DSPLS)             # FDE status
        put(214 + gps, 8, period=1000, src=unit, dst=DSPLS, rx="iop_gps_rx_hndlr")   # position message
        put(216 + gps, 4, src=unit, dst=DSPLS, rx="iop_gps_rx_hndlr")                # RAIM result
        put(217 + gps, 160, period=1000, src=unit, dst=DSPLS)           # receiver state
        put(219 + gps, 156, period=1000, src=unit, dst=DSPLS, flags=0x2, rx="iop_gps_rx_hndlr")  # state
        put(220 + gps, 4, src=unit, dst=DSPLS, rx="iop_gps_rx_hndlr")                # status
    # Weather radar.
    put(206, 52, period=250, src=DRU, dst=DSPLS, modes=ALL_MODES, rx="iohub_dru_rx_hndlr", tmo="iohub_dru_tmo_hndlr")
    put(207, 28, period=250, src=DSPLS, dst=DRU | DSPLS, modes=NORMAL | TEST, prio=MFD1_FIRST, tx="iohub_dru_tx_hndlr")
    put(209, 1044, 1, src=DRU, dst=MFD1, modes=NORMAL | TEST, flags=0x1, rx="iohub_dru_rx_hndlr")
    put(223, 20, src=DSPLS, dst=DRU, modes=CNFG)
    put(224, 1016, src=DSPLS, dst=DRU, modes=CNFG)
    put(225, 8, src=DRU, dst=DSPLS, modes=CNFG, rx="iohub_dru_ack_rx_hndlr")
    put(292, 60, src=DRU, dst=DSPLS)
    put(293, 4, src=DRU, dst=DSPLS)
    put(294, 64, src=DSPLS, dst=DRU)   # the send block: a flag word and the 60-byte record
    # Date and time of the integrated units.
    for i, unit in ((1, PXO1), (2, PXO2)):
        put(i, 8, period=1000, src=unit, dst=DSPLS, modes=ALL_MODES, rx="iop_date_time_rx_hndlr",
            tmo="iop_date_time_tmo_hndlr")
    # Engine/airframe inputs that the display's own handlers take.
    put(80, 4, period=100, src=PXOS | QUNS, dst=DSPLS, rx="iop_fuel_rx_hndlr")
    put(90, 4, period=100, src=PXOS | QUNS, dst=DSPLS, rx="iop_eng_time_rx_hndlr")
    for i in (139, 277):
        put(i, 4, period=100, src=PXOS | QUNS, dst=DSPLS, rx="iohub_c_warn_rx_hndlr")
    for i in (949, 950):
        put(i, 4, period=100, src=PXOS | QUNS, dst=DSPLS)
    for i in (311, 312):
        put(i, 1, period=100, src=PXOS | QUNS, dst=DSPLS, rx="iohub_c_ga_rx_hndlr")
    for i in (700, 701):
        put(i, 1, period=100, src=PXOS | QUNS, dst=DSPLS, rx="iohub_c_timer_sw_rx_hndlr")


# Packets this display publishes: (id, size, period); pilot rows with even and copilot rows with
# odd ids where the catalogue pairs them.
C_PUBLISHED_SIDES = [
    (8, 4, 100), (10, 4, 100), (12, 4, 100), (18, 4, 100), (14, 92, 100), (20, 16, 100), (24, 4, 1000),
    (26, 2, 1000), (30, 32, 1000), (32, 16, 100), (38, 24, 100), (46, 4, 50), (48, 8, 1000),
]
C_PUBLISHED_EVERY = [
    (43, 1, 100), (203, 1, 1000), (204, 1, 1000), (243, 1, 1000), (226, 8, 1000), (227, 8, 1000),
    (235, 12, 50), (244, 12, 50), (242, 1, 500), (261, 4, 100), (274, 1, 1000), (275, 1, 500), (276, 1, 500),
    (422, 1, 100), (423, 1, 100), (495, 1, 500), (496, 1, 500), (499, 1, 500), (520, 1, 100), (521, 1, 100),
    (939, 8, 500), (1008, 4, 5000), (1011, 1, 100), (1012, 1, 100), (1100, 1, 500), (1101, 1, 500),
    (1103, 1, 1000), (1108, 4, 100),
]


# The transmit callbacks that build the published packets (rows without one pass through as stored).
C_SEL_TX = {8, 9, 10, 11, 12, 13, 18, 19, 24, 25, 32, 33, 43, 46, 47, 48, 49, 203, 204}
C_FLAG_TX = {226, 227, 235, 242, 243, 244, 261, 274, 275, 276, 422, 423, 495, 496, 499, 520, 939, 1008, 1011, 1012,
             1100, 1101, 1103, 1108}
C_NAV_TX = {14, 15, 20, 21, 26, 27, 30, 31, 38, 39}


def c_tx_of(i):
    if i in C_SEL_TX:
        return "iohub_c_sel_tx_hndlr"
    if i in C_FLAG_TX:
        return "iohub_c_flag_tx_hndlr"
    if i in C_NAV_TX:
        return "iohub_c_nav_tx_hndlr"
    return None


def c_published_rows(rows, names):
    for i, size, period in C_PUBLISHED_SIDES:
        rows[i] = row(names[i], size, period=period, src=PFD1 | MFD1, dst=ALL_UNITS, prio=PIL_SHARED, tx=c_tx_of(i))
        rows[i + 1] = row(names[i + 1], size, period=period, src=PFD2, dst=ALL_UNITS, prio=OWN[PFD2],
                          tx=c_tx_of(i + 1))
    for i, size, period in C_PUBLISHED_EVERY:
        rows[i] = row(names[i], size, period=period, src=EVERY, dst=ALL_UNITS, prio=SHARED, tx=c_tx_of(i))
    for i, unit in ((246, PFD1), (247, MFD1), (248, PFD2)):
        rows[i] = row(names[i], 144, period=1000, src=unit, dst=DSPLS, modes=ALL_MODES, flags=0x8, prio=OWN[unit],
                      rx="iohub_c_sts_rx_hndlr", tx="iohub_c_sts_tx_hndlr")


def c_xfil_rows(rows, names):
    xfil = dict(rx="iohub_c_xfil_rx_hndlr", modes=ALL_MODES)
    for i, unit in ((263, PFD1), (264, MFD1), (265, PFD2)):
        rows[i] = row(names[i], 20492, 1, src=unit, dst=DSPLS, prio=OWN[unit], **xfil)
    rows[266] = row(names[266], 8, src=0x7, dst=0x7, prio=(30, 30, 30), **xfil)
    for i, unit in ((267, PFD1), (268, MFD1), (269, PFD2)):
        rows[i] = row(names[i], 1152, 1, period=250, src=unit, dst=0x7 & ~unit, prio=OWN[unit],
                      tmo="iohub_c_xfil_tmo_hndlr", tx="iohub_c_xfil_tx_hndlr", **xfil)


def c_rows():
    names = c_catalogue()
    assert len(names) == 1146 and set(range(1151)) - set(names) == {22, 23, 54, 862, 905}
    dscrt = c_dscrt_ids()
    rows = {i: c_default_row(i, n, dscrt) for i, n in names.items()}
    c_pass_rows(rows, names)
    c_published_rows(rows, names)
    c_xfil_rows(rows, names)
    for r in rows.values():
        assert len(r["name"]) <= 24, r["name"]
    assert sum(1 for r in rows.values() if r["flags"] & 0x20) == 39
    return rows, 1151, 75768, C_FILL_IDS


def build(which):
    rows, ids, data_size, fill_ids = b_rows() if which == "b" else c_rows()
    used = sum(r["size"] for r in rows.values())
    rest = data_size - used
    assert rest >= 0, rest
    for k, i in enumerate(fill_ids):
        rows[i]["size"] += rest // len(fill_ids) + (1 if k < rest % len(fill_ids) else 0)
    assert sum(r["size"] for r in rows.values()) == data_size
    for r in rows.values():
        assert len(r["name"]) <= 25, r["name"]
        assert r["var"] or r["size"] <= 20492
    return rows, ids


def emit(which, out):
    rows, ids = build(which)
    hndlrs = ["iop_hsdb_get_hsdb_rx"]
    for r in rows.values():
        for k in ("rx", "tmo", "tx", "put"):
            if r[k] and r[k] not in hndlrs:
                hndlrs.append(r[k])
    no = {h: i + 1 for i, h in enumerate(hndlrs)}
    order = sorted(rows)
    lines = ["// Generated by tools/iop_pkt_tbl/gen_iop_pkt_tbl.py: the packet table, the id table, the priority",
             "// table and the handler table of I/O process %s's packet store." % which.upper(),
             '#include "iohub_%s_pkt_tbl.h"' % which, "",
             'extern "C" {']
    for h in hndlrs:
        if h != "iop_hsdb_get_hsdb_rx":
            lines.append("void %s(uint16_t pkt_id, hsdb_ctx* ctx);" % h)
    lines += ["}", "", "const hsdb_hndlr iohub_%s_hndlrs[%d] = {" % (which, len(hndlrs) + 1), "    nullptr,"]
    lines += ["    %s," % h for h in hndlrs]
    # Store C's table is a constant expression, so that the build checks that its rows fill the data
    # area in id order.
    kind = "constexpr" if which == "c" else "const"
    lines += ["};", "", "%s pkt_info iohub_%s_pkt_tbl[%d] = {" % (kind, which, len(order))]
    ofst = 0
    for i in order:
        r = rows[i]
        h = [no[r[k]] if r[k] else 0 for k in ("rx", "tmo", "tx", "put")]
        lines.append('    {"%s", %d, %d, %d, {}, %d, %d, 0x%X, 0x%X, 0x%X, {}, 0x%X, %d, %d, %d, %d},' % (
            r["name"], r["size"], ofst, r["var"], r["period"], r["timeout"], r["src"], r["dst"], r["modes"],
            r["flags"], *h))
        ofst += r["size"]
    lines += ["};", ""]
    if which == "c":
        lines += ["static_assert(iohub_c_rows_fill_data(iohub_c_pkt_tbl), \"rows must fill the data area in id order\");",
                  ""]
    lines += ["const uint16_t iohub_%s_id_tbl[%d] = {" % (which, ids)]
    slot = {i: k for k, i in enumerate(order)}
    ent = [str(slot[i]) if i in slot else "0xFFFF" for i in range(ids)]
    for k in range(0, ids, 16):
        lines.append("    " + ", ".join(ent[k:k + 16]) + ",")
    lines += ["};", "", "const uint8_t iohub_%s_pkt_prio_tbl[%d] = {" % (which, 3 * len(order))]
    for i in order:
        lines.append("    %d, %d, %d,  // %d" % (*rows[i]["prio"], i))
    lines += ["};", ""]
    with open(out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("b", "c"):
        sys.exit("usage: gen_iop_pkt_tbl.py b|c out.cpp")
    emit(sys.argv[1], sys.argv[2])
