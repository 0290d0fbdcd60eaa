#!/usr/bin/env python3
"""Writes the packet tables of I/O processes B and C: the rows the system names, with their sizes,
periods, masks, modes, flags and handlers, and the other rows by the rules of the store (time-out four
periods, sixteen for discrete inputs; rows in id order without gaps filling the data area)."""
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
            rows[i] = row(n, 16, src=0x33FF, dst=0x33FF, modes=0x13)
        elif n.startswith(("PXO_", "QUN_")):
            unit = {"PXO_1": 0x100, "PXO_2": 0x200, "QUN_1": 0x1000, "QUN_2": 0x2000}[n[:5]]
            rows[i] = row(n, 8, period=1000, src=unit, dst=0xFF, modes=0x7F)
        elif n.startswith("WAAS_"):
            rows[i] = row(n, 32, src=0x300, dst=0xB0FF, rx="iohub_b_waas_rx_hndlr")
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
    rows[130] = row("XFIL_REG_DATA_RQST", 8, src=0x7, dst=0x7, modes=0x7F, rx="iohub_b_xfil_rx_hndlr",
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


C_NAMED = {
    1: "PXO_1_DATE", 2: "PXO_1_TIME", 3: "PXO_1_TICK", 4: "PXO_2_DATE", 5: "PXO_2_TIME", 6: "PXO_2_TICK",
    7: "SYS_TICK", 42: "AP_KEYS_PFD_1", 43: "AP_CPLD_SIDE",
    197: "ZOK_1_RX", 198: "ZOK_1_TX", 199: "ZOK_2_RX", 200: "ZOK_2_TX", 201: "ZOK_3_RX", 202: "ZOK_3_TX",
    206: "DRU_DATA", 207: "DRU_STATUS", 208: "DRU_CMND", 209: "DRU_CNFG",
    223: "DRU_RGN_NOTIFICATION", 224: "DRU_RGN_BUFFER", 225: "DRU_RGN_ACK",
    246: "PFD_1_STATUS", 247: "MFD_1_STATUS", 248: "PFD_2_STATUS",
    263: "XFIL_REG_DATA_PFD_1", 264: "XFIL_REG_DATA_MFD_1", 265: "XFIL_REG_DATA_PFD_2", 266: "XFIL_REG_DATA_RQST",
    267: "XFIL_REG_TAG_TBL_PFD_1", 268: "XFIL_REG_TAG_TBL_MFD_1", 269: "XFIL_REG_TAG_TBL_PFD_2",
    1150: "DSCRT_OUT_RESERVE_8",
}


def c_rows():
    rows = {}
    gone = {22, 23, 54, 862, 905}
    for i in range(1151):
        if i in gone:
            continue
        n = C_NAMED.get(i, "PKT_%04d" % i)
        if 1 <= i <= 7:
            rows[i] = row(n, 8, period=1000, src=0x300, dst=0xFF, modes=0x7F)
        elif 8 <= i <= 49:
            side = PIL if i % 2 == 0 else COPIL
            rows[i] = row("ACTV_%s_SEL_%02d" % ("PIL" if side is PIL else "COPIL", i) if i not in C_NAMED else n, 4,
                          period=250, src=0x5 if side is PIL else 0x2, dst=0x3FF, prio=side)
        elif 50 <= i <= 196:
            rows[i] = row("EAU_%04d" % i, 4, period=100, src=0x4000, dst=0xFF)
        elif 203 <= i <= 238 and i not in C_NAMED:
            rows[i] = row("GPS_%04d" % i, 8, period=200, src=0x300, dst=0xFF)
        elif 1100 <= i <= 1138:
            rows[i] = row("DSCRT_IN_%02d" % (i - 1100), 1, period=250, src=0x7, dst=0xFF, flags=0x20, tmo_mult=16,
                          prio=SHARED)
        else:
            rows[i] = row(n)
    rows[206] = row("DRU_DATA", 1200, period=0, src=0x400, dst=0xFF, flags=0x1)
    for i, col in ((246, 0), (247, 1), (248, 2)):
        prio = tuple(30 if c == col else 255 for c in range(3))
        rows[i] = row(C_NAMED[i], 144, period=1000, src=(0x1, 0x4, 0x2)[col], dst=0xFF, modes=0x7F, flags=0x8,
                      prio=prio)
    xfil = dict(rx="iohub_c_xfil_rx_hndlr", modes=0x7F)
    for i, col in ((263, 0), (264, 1), (265, 2)):
        prio = tuple(30 if c == col else 255 for c in range(3))
        rows[i] = row(C_NAMED[i], 20492, 1, src=(0x1, 0x4, 0x2)[col], dst=0xFF, prio=prio, **xfil)
    rows[266] = row("XFIL_REG_DATA_RQST", 8, src=0x7, dst=0x7, prio=(30, 30, 30), **xfil)
    for i, col in ((267, 0), (268, 1), (269, 2)):
        prio = tuple(30 if c == col else 255 for c in range(3))
        unit = (0x1, 0x4, 0x2)[col]
        rows[i] = row(C_NAMED[i], 1152, 1, period=250, src=unit, dst=0x7 & ~unit, prio=prio,
                      tmo="iohub_c_xfil_tmo_hndlr", tx="iohub_c_xfil_tx_hndlr", **xfil)
    fill_ids = [197, 198, 199, 200, 201, 202, 207, 209]
    return rows, 1151, 75768, fill_ids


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
    lines += ["};", "", "const pkt_info iohub_%s_pkt_tbl[%d] = {" % (which, len(order))]
    ofst = 0
    for i in order:
        r = rows[i]
        h = [no[r[k]] if r[k] else 0 for k in ("rx", "tmo", "tx", "put")]
        lines.append('    {"%s", %d, %d, %d, {}, %d, %d, 0x%X, 0x%X, 0x%X, {}, 0x%X, %d, %d, %d, %d},' % (
            r["name"], r["size"], ofst, r["var"], r["period"], r["timeout"], r["src"], r["dst"], r["modes"],
            r["flags"], *h))
        ofst += r["size"]
    lines += ["};", "", "const uint16_t iohub_%s_id_tbl[%d] = {" % (which, ids)]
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
