'use strict';
// Lays out an aviation database file from a model (regions, waypoints with their detail blocks,
// airways, sites, airspaces, grids, tables); FORMAT.md is the layout.
const C = require('./adb_codec');

const NONE18 = 0x3ffff;
const NO_TEXT = 0x7ffff;
const NO_OFST = 0xffffff;
const SEC_COUNT = 80;
// A model with a magnetic model block adds section 81.
const SEC_COUNT_IGRF = 81;

// Size list S[k], k = 1..72.
const S = (() => {
  const s = new Array(73).fill(0);
  Object.assign(s, { 1: 2, 2: 7, 3: 1, 4: 14, 5: 4, 6: 15, 7: 7, 8: 4, 9: 1, 10: 3, 11: 2, 12: 3, 13: 1, 18: 9,
    19: 11, 20: 13, 21: 1, 22: 3, 23: 5, 25: 5, 26: 3, 27: 1, 28: 3, 52: 2, 53: 2, 54: 1, 58: 1, 59: 3, 60: 1, 61: 2,
    62: 3, 63: 1, 64: 2, 65: 4, 66: 7, 67: 8, 69: 1, 70: 16, 72: 44 });
  [10, 4, 6, 6, 3, 7, 3, 6, 6, 8, 5, 8, 7, 7, 3, 6, 11, 3, 4, 6, 3, 3, 7].forEach((v, t) => { s[29 + t] = v; });
  return s;
})();

const LEG_TYPES = ['AF', 'CA', 'CD', 'CF', 'CI', 'CR', 'DF', 'FA', 'FC', 'FD', 'FM', 'HA', 'HF', 'HM', 'IF', 'PI', 'RF',
  'TF', 'VA', 'VD', 'VI', 'VM', 'VR'];
const CLS = { APT: 0, INT: 1, NDB: 2, VOR: 3 };
const MAIN_SEC = [8, 16, 20, 26];
const LEAD_SEC = [5, 13, 17, 23];
const GRID_SEC = [6, 14, 18, 24];
const IDT_SEC = [7, 15, 19, 25];
const NAME_SEC = [9, null, 21, 27];
const CITY_SEC = [10, null, 22, 28];
const REC_SIZE = [28, 13, 20, 23];

class TextPool {
  constructor() { this.buf = new C.Buf(); this.at = new Map(); }
  add(text) {
    if (text === undefined || text === null || text === '') return NO_TEXT;
    if (this.at.has(text)) return this.at.get(text);
    const ofst = this.buf.n;
    if (ofst > 0x7fffe) throw new Error('text pool full');
    this.buf.bytes(C.prefixEncode(text));
    this.at.set(text, ofst);
    return ofst;
  }
}

// Grid cells of 1457 grid units; rows of five cells from column -90.
const CELL = 1457;
function gridUnit(deg) { return Math.floor(C.semi(deg) / 2 ** 14); }
function cellOf(latDeg, lonDeg) {
  return [Math.floor(gridUnit(latDeg) / CELL), Math.floor(gridUnit(lonDeg) / CELL)];
}

// Grid records and item list from items carrying their cells: [{cells: [[row, col], ...], item}].
// Waypoint, airway and airspace grids: cells of 1457 grid units, rows of five cells from column -90,
// two more bits of each first index in bytes 4 and 25.
function buildGrid(entries) {
  return buildCellGrid(entries, { cell: CELL, per: 5, col0: -90, size: 26, edge: 32753, hiBits: true });
}

// The same for any cell size and cells per record; an edge key that does not fit 16 bits is stored
// as g.edge with its low bits.
function buildCellGrid(entries, g) {
  const flat = [];
  entries.forEach((e, order) => {
    const seen = new Set();
    for (const [r, c] of e.cells) {
      const k = `${r},${c}`;
      if (seen.has(k)) continue;
      seen.add(k);
      flat.push({ r, c, item: e.item, order });
    }
  });
  flat.sort((a, b) => a.r - b.r || a.c - b.c || a.order - b.order);
  const items = flat.map((f) => f.item);
  const cells = new Map();
  flat.forEach((f, i) => {
    const k = `${f.r},${f.c}`;
    if (!cells.has(k)) cells.set(k, { first: i, count: 0 });
    cells.get(k).count++;
  });
  const rows = new Map();
  for (const f of flat) {
    const c0 = Math.floor((f.c - g.col0) / g.per) * g.per + g.col0;
    rows.set(`${f.r},${c0}`, [f.r, c0]);
  }
  const none = g.hiBits ? NONE18 : 0xffff;
  const recs = [...rows.values()].sort((a, b) => a[0] - b[0] || a[1] - b[1]).map(([r, c0]) => {
    const rec = new C.Rec(g.size);
    const lat = r * g.cell, lon = c0 * g.cell;
    rec.i16(0, (lon >> 2) < -32768 ? g.edge : lon >> 2).bits(4, 0, 2, lon & 3);
    rec.i16(2, (lat >> 1) < -32768 ? g.edge : lat >> 1).bits(4, 2, 1, lat & 1);
    for (let k = 0; k < g.per; ++k) {
      const cell = cells.get(`${r},${c0 + k}`);
      const first = cell ? cell.first : none, count = cell ? cell.count : 0;
      rec.u32(5 + 4 * k, (count & 0xffff) | ((first & 0xffff) << 16));
      if (!g.hiBits) continue;
      const hi = first >> 16;
      if (k === 0) rec.bits(4, 3, 2, hi);
      else if (k === 1) rec.bits(4, 5, 2, hi);
      else rec.bits(25, 2 * (k - 2), 2, hi);
    }
    return rec.b;
  });
  return { recs, items };
}

function idx3(v) { const r = new C.Rec(3); r.u16(0, v & 0xffff); r.u8(2, (v >> 16) & 3); return r.b; }

function labelRecs(names) { return (names || []).map((n) => { const r = Buffer.alloc(25); r.write(n, 0, 'latin1'); return r; }); }

// Position offsets (5 bytes) of a point from the airport reference, units of 128 semicircles.
function posnOfs(apt, lat, lon) {
  const dLat = apt.lat7 - C.semi7Lat(lat), dLon = apt.lon7 - C.semi7Lon(lon);
  const r = new C.Rec(5);
  r.i16(0, dLon >> 4).i16(2, dLat >> 4).u8(4, (dLat & 15) | ((dLon & 15) << 4));
  return r.b;
}

function build(model) {
  const texts = new TextPool();
  const secs = new Map(); // n -> {size, recs: [Buffer] } or {size, raw: Buffer, count}
  const put = (n, size, recs) => secs.set(n, { size, recs });
  const putRaw = (n, size, raw) => secs.set(n, { size, raw, count: Math.ceil(raw.length / size) });

  // Regions.
  const regions = model.regions.map(([code, name]) => ({ code, name }));
  const rgnIdx = new Map(regions.map((r, i) => [r.code, i]));
  if (regions.length > 511) throw new Error('too many regions');
  const rgnOf = (code) => {
    if (!rgnIdx.has(code)) throw new Error(`unknown region ${code}`);
    return rgnIdx.get(code);
  };

  // Waypoint tables, sorted by key, region, name.
  const tbls = [model.airports, model.ints, model.ndbs, model.vors].map((list, t) => {
    const recs = (list || []).map((w) => ({ ...w, cls: t, key: C.idKey(w.ident), rgn: rgnOf(w.rgn),
      lat7: C.semi7Lat(w.lat), lon7: C.semi7Lon(w.lon) }));
    recs.sort((a, b) => C.keyCmp(a.key, b.key) || cmpStr(regions[a.rgn].code, regions[b.rgn].code) ||
      cmpStr(a.name || '', b.name || '') || cmpStr(a.city || '', b.city || ''));
    recs.forEach((w, i) => { w.idx = i; });
    return recs;
  });
  const B = [1000];
  for (let t = 0; t < 4; ++t) B.push(B[t] + tbls[t].length);
  const byRef = new Map();
  tbls.forEach((recs, t) => recs.forEach((w) => {
    const cn = Object.keys(CLS)[t];
    for (const k of [`${cn}:${w.ident}`, `${cn}:${w.ident}@${regions[w.rgn].code}`]) if (!byRef.has(k)) byRef.set(k, w);
  }));
  const wpt = (ref) => {
    const w = byRef.get(ref);
    if (!w) throw new Error(`unknown waypoint ${ref}`);
    return w;
  };
  const wptId = (ref) => { const w = wpt(ref); return B[w.cls] + w.idx; };
  const ctx = { S, texts, wpt, wptId, B, tbls };
  tbls.forEach((recs) => recs.forEach((w) => { if (w.assoc_ref) w.assoc = wptId(w.assoc_ref); }));

  // Detail blocks first (their offsets go into the airport records).
  const dtl = new C.Buf();
  dtl.u16(0); // offset 0 is no block
  for (const a of tbls[0]) {
    if (!a.detail) continue;
    dtl.align(2);
    a.dtlOfst = dtl.n;
    dtl.bytes(detailBlock(a, ctx));
  }
  dtl.align(2);

  // Main records.
  const mainRecs = tbls.map((recs, t) => recs.map((w) => mainRec(w, t, texts)));

  // Lead indexes, name and city indexes, id tables and grids.
  tbls.forEach((recs, t) => {
    const lead = new Array(164).fill(NONE18);
    recs.forEach((w, i) => { const l = w.key[4] - 4; if (l >= 0 && l < 164 && lead[l] === NONE18) lead[l] = i; });
    put(LEAD_SEC[t], 3, lead.map(idx3));
    put(MAIN_SEC[t], REC_SIZE[t], mainRecs[t]);
    if (NAME_SEC[t]) {
      const order = (f) => recs.map((w, i) => [f(w), i]).sort((x, y) => cmpBytes(x[0], y[0]) || x[1] - y[1]).map((x) => idx3(x[1]));
      put(NAME_SEC[t], 3, order((w) => w.name || ''));
      put(CITY_SEC[t], 3, order((w) => w.city || ''));
    }
    const g = buildGrid(recs.map((w) => ({ cells: [cellOf(w.lat, w.lon)], item: w.idx })));
    put(GRID_SEC[t], 26, g.recs);
    put(IDT_SEC[t], 3, g.items.map(idx3));
  });

  put(2, 2, S.slice(1).map((v) => { const r = Buffer.alloc(2); r.writeUInt16LE(v); return r; }));
  put(3, 9, regions.map((r) => C.packSixbit((r.code + '  ').slice(0, 2) + r.name, 12)));
  // Procedure names collected by the detail blocks.
  put(12, 5, procNameRecs(ctx));

  // Label tables.
  for (const [n, names] of Object.entries(model.labels || {})) put(+n, 25, labelRecs(names));

  // Information record: the model's leading bytes, then the procedure list capacities.
  const info = Buffer.alloc(17);
  (model.info || []).forEach((v, i) => { info[i] = v; });
  procListCaps(tbls[0]).forEach((v, t) => { info[INFO_CAP_BYTE[t]] = v; });
  put(67, 17, [info]);

  // Sites, second sites, airspaces, airways, navaid frequency index, grids and tables.
  buildSites(model, ctx, put);
  buildAirspaces(model, ctx, put, putRaw);
  buildCentres(model, put, putRaw);
  buildAirways(model, ctx, put);
  buildNavFreqIdx(ctx, put);
  buildHeight(model, put);
  buildDatums(model, put);
  put(80, 17, (model.sbas || []).map((p) => {
    const r = new C.Rec(17);
    r.u8(0, (p.approved ? 1 : 0) | (p.id << 1));
    r.b.write((p.name + ' '.repeat(12)).slice(0, 12), 1, 'latin1');
    r.u32(13, p.minver);
    return r.b;
  }));
  put(44, 2, []);
  put(45, 2, []);
  buildMagvar(model, put);
  if (model.igrf) buildIgrf(model.igrf, put);

  // Byte pools.
  putRaw(4, 1, texts.buf.out());
  putRaw(11, 2, dtl.out());

  // Upload block: its word 1 is patched once the size is known.
  put(76, 52, [(() => {
    const r = new C.Rec(52);
    r.u32(0, 1);
    r.b.write('DEMO DATA', 8, 'latin1');
    r.b.write('NOT FOR NAVIGATION', 21, 'latin1');
    return r.b;
  })()]);

  const { b, dir } = layout(model, secs);
  // Region offsets known only now: the airspaces' outlines and altitude blocks, the upload size.
  const base = dir[52].ofst;
  const put24 = (at, v) => { b[at] = v & 0xff; b[at + 1] = (v >> 8) & 0xff; b[at + 2] = (v >> 16) & 0xff; };
  (model.airspaces || []).filter((s) => s.table === 1).forEach((s, i) => put24(dir[40].ofst + 29 * i + 17, base + (s.block ? s._blk : s._outl)));
  (model.airspaces || []).filter((s) => s.table === 2).forEach((s, i) => put24(dir[41].ofst + 26 * i + 17, base + (s.block ? s._blk : s._outl)));
  (model.centres || []).forEach((cn, i) => put24(dir[35].ofst + 19 * i + 14, dir[38].ofst + cn._bnd));
  b.writeUInt32LE(b.length - 4, dir[76].ofst + 4);
  b.writeUInt32LE(C.crcRegister(b.subarray(0, b.length - 4)), b.length - 4);
  return { b, dir, B: ctx.B, tbls: ctx.tbls, regions };
}

function cmpStr(a, b) { return a < b ? -1 : a > b ? 1 : 0; }
function cmpBytes(a, b) { return cmpStr(Buffer.from(a, 'latin1').toString('hex'), Buffer.from(b, 'latin1').toString('hex')); }

function textAddr(rec, at, lo, ofst) {
  rec.bits(at, lo, 19, ofst);
  rec.bits(at, lo + 19, 3, 7);
}

// Value T of an airport: 12 less its standard offset from UTC in hours. Its five bits hold
// offsets from -19 to +12; the zones east of +12 (+13, +14) are held at +12.
function utcValueT(hours) { return 12 - Math.max(-19, Math.min(12, Math.trunc(hours))); }

// The main record of a waypoint of class t.
function mainRec(w, t, texts) {
  const r = new C.Rec(REC_SIZE[t]);
  r.i16(0, w.lon7 >> 9).i16(2, w.lat7 >> 8);
  r.bits(4, 0, 8, w.lat7 & 0xff).bits(4, 8, 9, w.lon7 & 0x1ff).bits(4, 17, 9, w.rgn);
  const nameText = w.name ? (w.sfx ? w.name + w.sfx : w.name) : '';
  const assoc = w.assoc === undefined ? NONE18 : w.assoc;
  if (t === 0) {
    r.bits(4, 26, 3, w.type || 0).bits(4, 29, 1, 1);
    r.u8(8, w.key[2]).u8(9, w.key[3]);
    r.u16(10, ((w.elev + 5000) & 0x7fff) | (w.detail ? 0x8000 : 0));
    textAddr(r, 12, 0, texts.add(w.city));
    if (w.utc !== undefined) r.bits(12, 24, 5, utcValueT(w.utc));
    textAddr(r, 16, 0, texts.add(nameText));
    r.bits(16, 22, 1, w.sfx ? 1 : 0);
    if (w.detail) {
      r.bits(16, 25, 7, w.dtlOfst >> 16);
      r.u16(22, w.dtlOfst & 0xffff);
    } else {
      r.u8(22, w.rwy_hft || 0).u8(23, w.rwy_surf === undefined ? 15 : w.rwy_surf);
    }
    r.u16(25, assoc & 0xffff).u8(27, (assoc >> 16) & 3);
  } else if (t === 1) {
    r.bits(4, 26, 2, assoc >> 16);
    r.u8(8, (w.key[1] & 0xfc) | 2).u8(9, w.key[2]).u8(10, w.key[3]);
    r.u16(11, assoc & 0xffff);
  } else if (t === 2) {
    r.bits(4, 26, 2, assoc >> 16);
    r.u8(8, w.key[2]).u8(9, w.key[3]);
    r.u16(10, (w.freq & 0x7fff) | (w.sfx ? 0x8000 : 0));
    textAddr(r, 12, 0, texts.add(w.city));
    r.bits(12, 22, 2, w.ndb_cls || 0);
    textAddr(r, 15, 0, texts.add(nameText));
    r.bits(16, 14, 1, 1);
    r.u16(18, assoc & 0xffff);
  } else {
    r.bits(4, 26, 1, w.v1 || 0).bits(4, 27, 2, w.vor_cls || 0).bits(4, 29, 3, w.vor_type || 0);
    r.u8(8, w.key[2]).u8(9, w.key[3]);
    textAddr(r, 10, 0, texts.add(w.city));
    r.bits(10, 22, 1, w.sfx ? 1 : 0).bits(10, 23, 1, 1);
    r.u8(13, w.freq_code === undefined ? 255 : w.freq_code);
    textAddr(r, 14, 0, texts.add(nameText));
    r.bits(14, 22, 1, w.v2 || 0).bits(14, 23, 9, w.decl || 0);
    r.u16(18, (w.elev || 0) + 5000);
    r.u16(20, assoc & 0xffff).u8(22, (assoc >> 16) & 3);
  }
  return r.b;
}

// ---- procedure list capacities ----

// The information record's byte for each capacity type 0..9.
const INFO_CAP_BYTE = [7, 10, 12, 8, 11, 13, 9, 14, 15, 16];
const SEG_ENROUTE = 0, SEG_RUNWAY = 2, ROLE_IAF = 1;

// Entry points of an approach: every leg of an initial approach fix, and the first leg of every
// segment that another segment follows (the same leg counted once).
function apprEntryPoints(p) {
  let n = 0;
  p.segments.forEach((s, i) => s.legs.forEach((L, k) => {
    if ((L.role || 0) === ROLE_IAF || (k === 0 && i < p.segments.length - 1)) ++n;
  }));
  return n;
}

// The longest list of each kind that any airport's procedures give, by capacity type: 0 approaches
// of an airport, 2 and 3 departure transitions and departures, 4, 5 and 6 arrival runways,
// transitions and arrivals, 7 approach transitions (the VECTORS entry, then one per entry point or,
// without entry points, the approach's first fix). A part list without parts of its kind still
// shows one entry. Types 1, 8 and 9 size no list and stay 0; every value is held to a byte.
function procListCaps(airports) {
  const caps = new Array(10).fill(0);
  const raise = (t, v) => { caps[t] = Math.min(255, Math.max(caps[t], v)); };
  const ofKind = (p, kind) => p.segments.filter((s) => (s.kind || 0) === kind).length;
  for (const a of airports) {
    const d = a.detail || {};
    const apprs = d.approaches || [], arvls = d.arrivals || [], dprts = d.departures || [];
    if (apprs.length) raise(0, apprs.length);
    if (arvls.length) raise(6, arvls.length);
    if (dprts.length) raise(3, dprts.length);
    for (const p of apprs) raise(7, 1 + Math.max(apprEntryPoints(p), 1));
    for (const p of arvls) { raise(5, Math.max(ofKind(p, SEG_ENROUTE), 1)); raise(4, Math.max(ofKind(p, SEG_RUNWAY), 1)); }
    for (const p of dprts) raise(2, Math.max(ofKind(p, SEG_ENROUTE), 1));
  }
  return caps;
}

// ---- airport detail blocks ----

function procNameIdx(ctx, name) {
  if (name === undefined || name === null) return 0xffff;
  ctx.procNames = ctx.procNames || [];
  ctx.procNameAt = ctx.procNameAt || new Map();
  if (!ctx.procNameAt.has(name)) { ctx.procNameAt.set(name, ctx.procNames.length); ctx.procNames.push(name); }
  return ctx.procNameAt.get(name);
}
function procNameRecs(ctx) { return (ctx.procNames || []).map((n) => Buffer.concat([C.packId(n, 5), Buffer.alloc(1)])); }

function detailBlock(a, ctx) {
  const d = a.detail;
  const lists = [];
  const more = (arr, i) => i < arr.length - 1;
  if (d.runways && d.runways.length) lists[0] = Buffer.concat(d.runways.map((w, i) => runway(a, w, more(d.runways, i))));
  if (d.freqs && d.freqs.length) lists[1] = Buffer.concat(d.freqs.map((f, i) => freq(f, more(d.freqs, i), ctx)));
  if (d.points && d.points.length) {
    lists[2] = Buffer.concat(d.points.map((p, i) => {
      const r = new C.Rec(S[18]);
      posnOfs(a, p.lat, p.lon).copy(r.b, 0);
      C.packId(p.ident, 5).copy(r.b, 5);
      r.b[5] |= more(d.points, i) ? 1 : 0;
      return r.b;
    }));
  }
  if (d.ndbs && d.ndbs.length) {
    lists[3] = Buffer.concat(d.ndbs.map((p, i) => {
      const r = new C.Rec(S[19]);
      posnOfs(a, p.lat, p.lon).copy(r.b, 0);
      C.packId(p.ident, 3).copy(r.b, 5);
      r.u16(8, (p.freq & 0x7fff) | (more(d.ndbs, i) ? 0x8000 : 0)).u8(10, p.cls || 0);
      return r.b;
    }));
  }
  if (d.locs && d.locs.length) {
    lists[4] = Buffer.concat(d.locs.map((p, i) => {
      const r = new C.Rec(S[6]);
      posnOfs(a, p.lat, p.lon).copy(r.b, 0);
      C.packId(p.ident, 4).copy(r.b, 5);
      r.u8(8, p.code).u8(9, (p.l1 & 0x7f) | (p.l2 ? 0x80 : 0));
      const crs = Math.round(p.course * 10);
      r.bits(10, 0, 9, p.var || 0).bits(10, 9, 1, p.gs ? 1 : 0).bits(10, 10, 1, more(d.locs, i) ? 1 : 0);
      r.bits(10, 12, 4, crs & 15).u8(12, crs >> 4);
      const ang = Math.round((p.angle_a || 0) * 100);
      r.bits(13, 5, 3, ang & 7).u8(14, ang >> 3);
      const parts = [r.b];
      if (p.gs) {
        const g = new C.Rec(S[7]);
        posnOfs(a, p.gs.lat, p.gs.lon).copy(g.b, 0);
        g.u16(5, Math.round(p.gs.angle * 100));
        parts.push(g.b);
      }
      return Buffer.concat(parts);
    }));
  }
  if (d.approaches && d.approaches.length) lists[6] = Buffer.concat(d.approaches.map((p, i) => approach(a, p, more(d.approaches, i), ctx)));
  if (d.arrivals && d.arrivals.length) lists[7] = Buffer.concat(d.arrivals.map((p, i) => arrDep(a, p, more(d.arrivals, i), S[23], ctx)));
  if (d.departures && d.departures.length) lists[8] = Buffer.concat(d.departures.map((p, i) => arrDep(a, p, more(d.departures, i), S[25], ctx)));
  if (d.fas && d.fas.length) lists[9] = Buffer.concat(d.fas.map((f, i) => fasRec(f, more(d.fas, i))));
  let flags = 0;
  lists.forEach((l, k) => { if (l) flags |= 1 << k; });
  const out = new C.Buf();
  out.u16(flags);
  for (let k = 0; k < 16; ++k) if (lists[k]) { out.u16(lists[k].length); }
  for (let k = 0; k < 16; ++k) if (lists[k]) out.bytes(lists[k]);
  return out.out();
}

function runway(a, w, more) {
  const r = new C.Rec(S[2]);
  r.u16(0, w.len).u8(2, (w.surf & 15) | ((w.light & 7) << 4) | (more ? 0x80 : 0));
  r.u8(3, (w.num & 31) | ((w.sfx || 0) << 5)).u8(4, w.brg || 0);
  const hasFar = w.far !== undefined, hasEnds = !!w.ends;
  r.u16(5, (w.r0 ? 1 : 0) | (w.r1 ? 2 : 0) | (hasFar ? 4 : 0) | (hasEnds ? 8 : 0) | ((w.width & 0x7ff) << 5));
  const parts = [r.b];
  if (hasFar) { const f = Buffer.alloc(S[3]); f[0] = w.far ? (w.far - 18) & 31 : 0; parts.push(f); }
  if (hasEnds) {
    const e = new C.Rec(S[4]), n = w.ends;
    const ofs = (lat, lon) => [a.lon7 - C.semi7Lon(lon), a.lat7 - C.semi7Lat(lat)];
    const [nlo, nla] = ofs(n.near[0], n.near[1]), [flo, fla] = ofs(n.far[0], n.far[1]);
    e.i16(0, nlo).i16(2, nla).i16(4, flo).i16(6, fla);
    e.bits(8, 0, 12, n.near_elev).bits(8, 12, 4, n.far_elev & 15).u8(10, (n.far_elev >> 4) & 0xff);
    const x = n.x === undefined ? 0x3fff : n.x;
    const fd = n.far_diff || 0;
    e.u16(11, (x & 0x3fff) | (fd < 0 ? 0x8000 : 0)).u8(13, Math.abs(fd));
    parts.push(e.b);
  }
  return Buffer.concat(parts);
}

function freq(f, more, ctx) {
  const r = new C.Rec(S[8]);
  r.u16(0, (f.code & 0xfff) | (f.f1 ? 0x4000 : 0) | (more ? 0x8000 : 0));
  r.u8(2, (f.type & 63) | (f.pcl ? 0x40 : 0) | (f.ext ? 0x80 : 0));
  r.u8(3, ((f.f2 || 0) & 7) | (((f.f3 || 0) & 7) << 3) | (f.f4 ? 0x40 : 0));
  const parts = [r.b];
  if (f.ext) {
    const x = f.ext;
    const kind = x.alt_kind || 0;
    parts.push(Buffer.from([(x.sector ? 1 : 0) | (kind << 1) | (x.ident ? 8 : 0) | (x.text ? 16 : 0) | ((x.f5 || 0) << 5)]));
    if (x.sector) {
      parts.push(Buffer.from([x.sector[0] & 0xff, x.sector[1] & 0xff, ((x.sector[0] >> 8) & 1) | (((x.sector[1] >> 8) & 1) << 1)]));
    }
    const nalt = kind === 0 ? 0 : kind === 3 ? 2 : 1;
    for (let i = 0; i < nalt; ++i) {
      const [ft, hundreds] = x.alts[i];
      const b = Buffer.alloc(2);
      b.writeUInt16LE(((ft + 5000) & 0x7fff) | (hundreds ? 0x8000 : 0));
      parts.push(b);
    }
    if (x.ident) parts.push(C.packId(x.ident, 4));
    if (x.text) {
      const t = C.prefixEncode(x.text, 0);   // this text starts at bit 0 of its first byte
      parts.push(Buffer.from([t.length]), t);
    }
  }
  return Buffer.concat(parts);
}

// A fix reference of a leg or approach: [class, index byte, extension Buffer or null, h bits].
function fixRef(a, ref, ctx, long) {
  if (ref && ref.pt !== undefined) return { c: ref.pt, d: ref.idx, ext: null, h: 0 };
  const w = ctx.wpt(ref);
  const i = w.idx;
  if (long) return { c: w.cls, d: i & 0xff, ext: Buffer.from([(i >> 8) & 0xff]), h: (i >> 16) & 3 };
  const e = Buffer.alloc(2);
  e.writeUInt16LE((i >> 8) & 0x3ff);
  return { c: w.cls, d: i & 0xff, ext: e, h: 0 };
}

function altField(v, h) { const b = Buffer.alloc(2); b.writeUInt16LE((v & 0x7fff) | (h ? 0x8000 : 0)); return b; }
// Angles of legs: signed 0.01 degree, so courses are kept within -180..180.
function ang(deg) { let d = ((deg % 360) + 360) % 360; if (d > 180) d -= 360; return Math.round(d * 100); }
function dist(nm, kind) { return (Math.round(nm * 10) & 0x3fff) | ((kind || 0) << 14); }

function leg(a, L, more, ctx) {
  const type = LEG_TYPES.indexOf(L.type);
  if (type < 0 && L.raw_type === undefined) throw new Error(`leg type ${L.type}`);
  const t = type < 0 ? L.raw_type : type;
  const hdr = Buffer.from([(t & 31) | (L.h5 ? 0x20 : 0) | (L.opt ? 0x40 : 0) | (more ? 0x80 : 0)]);
  if (type < 0) return hdr;
  const tp = new C.Rec(S[29 + type]);
  const exts = [];
  const alt = L.alt; // {kind, a1: [v, h], a2: [v, h]}
  const kind = alt ? alt.kind : 0;
  const t0 = (f) => (alt ? 1 : 0) | ((L.role || 0) << 1) | (f.c << 4);
  const useFix = (f) => { if (f.c <= 3) exts.push(f.ext); };
  const short = (ref) => fixRef(a, ref, ctx, false);
  const long = (ref) => fixRef(a, ref, ctx, true);
  let altInPart = false;
  switch (L.type) {
    case 'AF': {
      const f = short(L.fix), n = short(L.navaid);
      tp.u8(0, t0(f)).u8(1, f.d).u8(2, n.c << 4).u8(3, n.d).u16(4, dist(L.dist, kind)).i16(6, ang(L.angle1)).i16(8, ang(L.angle2));
      useFix(f); useFix(n);
      break;
    }
    case 'CA': case 'VA':
      tp.i16(0, ang(L.course)); tp.b.set(altField(L.alt_v[0], L.alt_v[1]), 2); altInPart = true;
      break;
    case 'CD': case 'VD': {
      const n = short(L.navaid);
      tp.u8(0, n.c << 4).u8(1, n.d).i16(2, ang(L.course)).u16(4, dist(L.dist, kind));
      useFix(n);
      break;
    }
    case 'CF': case 'FC': case 'PI': {
      const f = short(L.fix);
      tp.u8(0, t0(f)).u8(1, f.d).i16(2, ang(L.course)).u16(4, dist(L.dist, kind));
      useFix(f);
      break;
    }
    case 'CI': case 'VI': case 'VM':
      tp.i16(0, ang(L.course)).u8(2, (alt ? 4 : 0) | (kind & 3));
      break;
    case 'CR': case 'VR': {
      const n = long(L.navaid);
      tp.u8(0, n.c << 4).u8(1, n.d).i16(2, ang(L.course)).i16(4, ang(L.radial)).u8(6, (kind & 3) | (n.h << 2));
      useFix(n);
      break;
    }
    case 'DF': case 'IF': case 'TF': {
      const f = long(L.fix);
      tp.u8(0, t0(f)).u8(1, f.d).u8(2, (kind & 3) | (f.h << 2));
      useFix(f);
      break;
    }
    case 'FA': {
      const f = short(L.fix);
      tp.u8(0, ((L.role || 0) << 1) | (f.c << 4)).u8(1, f.d).i16(2, ang(L.course));
      tp.b.set(altField(L.alt_v[0], L.alt_v[1]), 4); altInPart = true;
      useFix(f);
      break;
    }
    case 'FD': {
      const f = short(L.fix), n = short(L.navaid);
      tp.u8(0, t0(f)).u8(1, f.d).u8(2, n.c << 4).u8(3, n.d).u16(4, dist(L.dist, kind)).i16(6, ang(L.course));
      useFix(f); useFix(n);
      break;
    }
    case 'FM': {
      const f = long(L.fix);
      tp.u8(0, t0(f)).u8(1, f.d).i16(2, ang(L.course)).u8(4, (kind & 3) | (f.h << 2));
      useFix(f);
      break;
    }
    case 'HA': {
      const f = long(L.fix);
      tp.u8(0, (L.time ? 1 : 0) | ((L.role || 0) << 1) | (f.c << 4)).u8(1, f.d).i16(2, ang(L.course));
      tp.b.set(altField(L.alt_v[0], L.alt_v[1]), 4); altInPart = true;
      tp.u16(6, (Math.round(L.time ? L.length : L.length * 10) & 0x3fff) | (f.h << 14));
      useFix(f);
      break;
    }
    case 'HF': case 'HM': {
      const f = long(L.fix);
      tp.u8(0, t0(f)).u8(1, f.d).i16(2, ang(L.course));
      tp.u16(4, (Math.round(L.time ? L.length : L.length * 10) & 0x3fff) | ((kind & 3) << 14)).u8(6, (L.time ? 1 : 0) | (f.h << 1));
      useFix(f);
      break;
    }
    case 'RF': {
      const f = short(L.fix), n = short(L.centre);
      const th = Math.round(L.radius * 1000);
      tp.u8(0, t0(f)).u8(1, f.d).u8(2, n.c << 4).u8(3, n.d).u16(4, (Math.floor(th / 100) & 0x3fff) | ((kind & 3) << 14));
      tp.i16(6, ang(L.angle1)).i16(8, ang(L.angle2)).u8(10, th % 100);
      useFix(f); useFix(n);
      break;
    }
    default: break;
  }
  const parts = [hdr, tp.b, ...exts];
  if (alt && !altInPart) {
    parts.push(altField(alt.a1[0], alt.a1[1]));
    if (kind === 3) parts.push(altField(alt.a2[0], alt.a2[1]));
  }
  if (L.opt) {
    const o = Buffer.alloc(S[28]);
    o[0] = (L.opt.o0 ? 1 : 0) | ((L.opt.turn || 0) << 1) | (L.opt.alt ? 8 : 0);
    if (L.opt.alt) o.writeUInt16LE((L.opt.alt[0] & 0x7fff) | (L.opt.alt[1] ? 0x8000 : 0), 1);
    parts.push(o);
  }
  return Buffer.concat(parts);
}

function segment(a, s, more, size, ctx) {
  const h = Buffer.alloc(size);
  h[0] = (more ? 1 : 0) | ((s.kind & 3) << 1);
  h.writeUInt16LE(procNameIdx(ctx, s.name), 1);
  return Buffer.concat([h, ...s.legs.map((L, i) => leg(a, L, i < s.legs.length - 1, ctx))]);
}

function approach(a, p, more, ctx) {
  const h = new C.Rec(S[20]);
  let refCls = 9, refIdx = 0, ext = null;
  if (p.ref) {
    if (p.ref.pt !== undefined) { refCls = p.ref.pt; refIdx = p.ref.idx; } else {
      const w = ctx.wpt(p.ref);
      refCls = w.cls; refIdx = w.idx;
      ext = Buffer.from([(refIdx >> 8) & 0xff]);
    }
  }
  h.u8(0, (more ? 1 : 0) | ((p.kind & 31) << 1) | (p.f6 ? 0x40 : 0) | (p.f7 ? 0x80 : 0));
  h.u16(1, procNameIdx(ctx, p.name));
  h.u8(3, (refCls & 15) | (p.f3 ? 0x80 : 0)).u8(4, refIdx & 0xff);
  h.bits(5, 0, 10, Math.round((p.vpa || 0) * 100)).bits(5, 10, 2, (refIdx >> 16) & 3).bits(5, 12, 1, p.f12 === undefined ? 1 : p.f12);
  h.u8(7, p.fas_idx === undefined ? 255 : p.fas_idx);
  const lv = p.levels || [15, 15, 15, 15], va = p.values || [63, 63, 63, 63];
  h.u8(8, (lv[0] & 15) | ((lv[1] & 15) << 4));
  h.bits(9, 0, 4, lv[2]).bits(9, 4, 4, lv[3]);
  va.forEach((v, i) => h.bits(9, 8 + 6 * i, 6, v));
  const parts = [h.b];
  if (refCls <= 3) parts.push(ext || Buffer.alloc(S[21]));
  p.segments.forEach((s, i) => parts.push(segment(a, s, i < p.segments.length - 1, S[22], ctx)));
  return Buffer.concat(parts);
}

function arrDep(a, p, more, size, ctx) {
  const h = Buffer.alloc(size);
  C.packId(p.name, 6).copy(h, 0);
  h[0] |= more ? 1 : 0;
  return Buffer.concat([h, ...p.segments.map((s, i) => segment(a, s, i < p.segments.length - 1, S[26], ctx))]);
}

// A FAS record: the 40-byte data block, the 17-bit number and the more bit.
function fasRec(f, more) {
  const b = Buffer.alloc(S[72]);
  const blk = fasBlock(f);
  blk.copy(b, 0);
  if (f.bad_crc) b[36] ^= 0x5a;
  b.writeUInt16LE(f.nmbr17 & 0xffff, 40);
  b[42] = ((f.nmbr17 >> 16) & 1) | (more ? 2 : 0);
  return b;
}

function fasLetter(ch) { return ch === ' ' || !ch ? 0 : ch.charCodeAt(0) - 64; }

function fasBlock(f) {
  const b = Buffer.alloc(40);
  b[0] = (f.op & 15) | ((f.prvdr & 15) << 4);
  const apt = (f.apt + '    ').slice(0, 4);
  for (let i = 0; i < 4; ++i) b[1 + i] = apt.charCodeAt(3 - i) === 32 ? 0 : apt.charCodeAt(3 - i);
  const ltr = { ' ': 0, R: 1, C: 2, L: 3 }[f.rwy_ltr || ' '];
  b[5] = (f.rwy & 63) | (ltr << 6);
  b[6] = (f.apd & 7) | (fasLetter(f.rte_ind) << 3);
  b[7] = f.rpds;
  const rpi = (f.rpi + '    ').slice(0, 4);
  for (let i = 0; i < 4; ++i) b[8 + i] = rpi.charCodeAt(3 - i) === 32 ? 0 : rpi.charCodeAt(3 - i);
  const as = (deg) => Math.round(deg * 3600 / 0.0005);
  b.writeInt32LE(as(f.ltp_lat), 12);
  b.writeInt32LE(as(f.ltp_lon), 16);
  b.writeUInt16LE(Math.round((f.ltp_hgt + 512) * 10), 20);
  const d24 = (v, at) => { const x = v & 0xffffff; b[at] = x & 0xff; b[at + 1] = (x >> 8) & 0xff; b[at + 2] = (x >> 16) & 0xff; };
  d24(as(f.fpap_lat) - as(f.ltp_lat), 22);
  d24(as(f.fpap_lon) - as(f.ltp_lon), 25);
  b.writeUInt16LE(Math.round(f.tch_ft * 10) & 0x7fff, 28);
  b.writeUInt16LE(Math.round(f.gpa * 100), 30);
  b[32] = Math.round((f.crs_wdth - 80) / 0.25);
  b[33] = f.dlo === undefined ? 255 : Math.round(f.dlo / 8);
  b[34] = Math.round(f.hal / 0.2);
  b[35] = Math.round(f.val / 0.2);
  b.writeUInt32LE(C.crc32q(b.subarray(0, 36)), 36);
  return b;
}

// ---- other sections ----

function ang16(deg) { let v = Math.round(deg * 32768 / 180); if (v >= 32768) v -= 65536; return v; }

function buildSites(model, ctx, put) {
  const sites = model.sites || [];
  const names = [], recs = [], freqs = [];
  for (const s of sites) {
    const r = new C.Rec(6);
    r.i16(0, ang16(s.lon)).i16(2, ang16(s.lat)).u16(4, freqs.length & 0x7fff);
    recs.push(r.b);
    s.freqs.forEach((f, i) => {
      const e = Buffer.alloc(2);
      e.writeUInt16LE((f.code & 0xfff) | (f.ext ? 0x4000 : 0) | (i < s.freqs.length - 1 ? 0x8000 : 0));
      freqs.push(e);
      if (f.ext) freqs.push(Buffer.from([(f.g1 ? 1 : 0) | ((f.g2 & 3) << 1)]));
    });
    const n = new C.Rec(19);
    const ofst = ctx.texts.add(s.name);
    n.u16(10, ofst & 0xffff).bits(18, 0, 3, ofst >> 16).bits(18, 3, 3, 7);
    names.push(n.b);
  }
  // Entry numbers count entries, not bytes: an extension belongs to its entry.
  let k = 0;
  const entryNo = [];
  for (const s of sites) { entryNo.push(k); k += s.freqs.length; }
  recs.forEach((r, i) => r.writeUInt16LE(entryNo[i] & 0x7fff, 4));
  put(34, 19, names);
  put(36, 6, recs);
  secsRaw(put, 37, 2, Buffer.concat(freqs));

  const s2 = [...(model.sites2 || [])].sort((a, b) => a.lat - b.lat);
  const r2 = [], f2 = new C.Buf();
  for (const s of s2) {
    const r = new C.Rec(9);
    const ofst = s.freqs.length ? f2.n : NONE18;
    s.freqs.forEach((f, i) => {
      f2.u16((f.code & 0xfff) | (f.ext ? 0x4000 : 0) | (i < s.freqs.length - 1 ? 0x8000 : 0));
      if (f.ext) {
        f2.u8((f.e0 ? 1 : 0) | ((f.e1 & 3) << 1) | (f.ident ? 8 : 0));
        if (f.ident) f2.bytes(C.packId(f.ident, 4));
      }
    });
    const nofs = ctx.texts.add(s.name);
    r.i16(0, ang16(s.lon)).u16(2, ang16(s.lat) & 0x7fff).u16(4, ofst & 0xffff).u16(6, nofs & 0xffff);
    r.u8(8, ((nofs >> 16) & 7) | (7 << 3) | (((ofst >> 16) & 3) << 6));
    r2.push(r.b);
  }
  put(30, 9, r2);
  secsRaw(put, 31, 2, f2.out());
}

function secsRaw(put, n, size, raw) {
  const recs = [];
  for (let i = 0; i + size <= raw.length; i += size) recs.push(raw.subarray(i, i + size));
  if (raw.length % size) recs.push(Buffer.concat([raw.subarray(raw.length - (raw.length % size)), Buffer.alloc(size - (raw.length % size))]));
  put(n, size, recs);
}

function sua7(deg) { return Math.round(C.semi(deg) / 1024); }
// A longitude difference of airspace units taken the short way round (across the date line).
function suaWrap(d) { return ((((d + 2 ** 21) % 2 ** 22) + 2 ** 22) % 2 ** 22) - 2 ** 21; }
// The grid columns of an airspace's box, west to east; a box across the date line (its east
// longitude written past 180) takes the last columns and then the first ones.
const SUA_COL_LAST = Math.floor((2 ** 17 - 1) / CELL), SUA_COL_FIRST = Math.floor(-(2 ** 17) / CELL);
function suaCols(c0, c1) {
  const cs = [];
  if (c1 >= c0) for (let c = c0; c <= c1; ++c) cs.push(c);
  else for (let c = c0; c <= SUA_COL_LAST + 1 + c1 - SUA_COL_FIRST; ++c) cs.push(c > SUA_COL_LAST ? c - SUA_COL_LAST - 1 + SUA_COL_FIRST : c);
  return cs;
}

function buildAirspaces(model, ctx, put, putRaw) {
  const all = model.airspaces || [];
  const t1 = all.filter((s) => s.table === 1), t2 = all.filter((s) => s.table === 2);
  const outl = new C.Buf();
  const blocks = [];
  const recOf = (s, size) => {
    const r = new C.Rec(size);
    const lats = s.pts.map((p) => p[0]), lons = s.pts.map((p) => p[1]);
    const corner = (at, lat, lon) => {
      const la = sua7(lat), lo = sua7(lon);
      r.i16(at, lo >> 6).i16(at + 2, la >> 5);
      r.bits(at + 4, 13, 3, lo & 7).bits(at + 4, 16, 3, (lo >> 3) & 7).bits(at + 4, 19, 5, la & 31);
    };
    corner(0, Math.min(...lats), Math.min(...lons));
    corner(7, Math.max(...lats), Math.max(...lons));
    r.bits(4, 0, 10, s.floor).bits(4, 10, 3, 7).bits(11, 0, 10, s.ceil).bits(11, 10, 3, 7);
    if (s.block) {
      blocks.push({ r, s });
      r.bits(17, 28, 1, 1);
    } else {
      const startLon = suaWrap(sua7(s.pts[0][1]) - sua7(Math.min(...lons)));
      r.i16(14, startLon >> 6).u8(16, startLon & 63);
      r.bits(17, 0, 24, 0); // patched with the outline's region offset
      s._outl = outl.n;
      s._rec = r;
      // The outline starts on the first corner's latitude: the first delta brings it to the first vertex.
      let prev = [sua7(Math.min(...lats)), sua7(s.pts[0][1])];
      const pts = s.pts.map((p) => [sua7(p[0]), sua7(p[1])]);
      pts.forEach((p, i) => {
        const dLat = p[0] - prev[0], dLon = suaWrap(p[1] - prev[1]);
        prev = p;
        const moreBit = i < pts.length - 1 ? 1 : 0;
        if (dLat >= -1024 && dLat < 1024 && dLon >= -1024 && dLon < 1024 && !(dLon === -64)) {
          outl.u8(moreBit | 2 | ((dLon & 63) << 2));
          outl.u16(((dLon >> 6) & 31) | ((dLat & 0x7ff) << 5));
        } else {
          if (dLat < -16384 || dLat >= 16384 || dLon < -16384 || dLon >= 16384) throw new Error('outline step too long');
          outl.u8(moreBit | ((dLon & 63) << 2));
          outl.u16(((dLon >> 6) & 0x1ff) | ((dLat & 0x7f) << 9));
          outl.u8((dLat >> 7) & 0xff);
        }
      });
    }
    r.bits(17, 24, 4, s.type);
    const n = ctx.texts.add(s.name), c = ctx.texts.add(s.ctrl);
    r.u16(21, n & 0xffff).u16(23, c & 0xffff);
    r.u8(25, ((n >> 16) & 7) | (((c >> 16) & 7) << 3) | (s.floor_flag ? 64 : 0) | (s.ceil_flag ? 128 : 0));
    if (size === 29) {
      const w = s.ref ? ctx.wptId(s.ref) - 1000 : NONE18;
      r.u16(26, w & 0xffff).u8(28, (w >> 16) & 3);
    }
    return r.b;
  };
  const r1 = t1.map((s) => recOf(s, 29)), r2 = t2.map((s) => recOf(s, 26));
  put(40, 29, r1);
  put(41, 26, r2);
  // Altitude blocks live in the outline pool too, behind the outlines.
  for (const { r, s } of blocks) {
    s._blk = outl.n;
    s._brec = r;
    const b = s.block;
    outl.u8(b.floor & 0xff);
    outl.u8(((b.floor >> 8) & 3) | (((b.ceil >> 8) & 3) << 2) | (b.floor_agl ? 16 : 0) | (b.ceil_agl ? 32 : 0));
    outl.u8(b.ceil & 0xff);
  }
  putRaw(52, 1, outl.out());
  const cells = [];
  [...t1, ...t2].forEach((s, i) => {
    const lats = s.pts.map((p) => p[0]), lons = s.pts.map((p) => p[1]);
    const [r0, c0] = cellOf(Math.min(...lats), Math.min(...lons)), [r1c, c1] = cellOf(Math.max(...lats), Math.max(...lons));
    const cs = [];
    for (let r = r0; r <= r1c; ++r) for (const c of suaCols(c0, c1)) cs.push([r, c]);
    cells.push({ cells: cs, item: i });
  });
  const g = buildGrid(cells);
  put(42, 26, g.recs);
  put(43, 3, g.items.map(idx3));
  put(29, 2, (model.sua_classes || []).map(([style, grp]) => Buffer.from([style & 15, grp & 7])));
}

// Communication centres: records (35), boundaries (38), frequency lists (39) and their grid (32)
// with its items (33). Centre positions are grid units, 2^18 to the circle.
const ACC_CELL = 3643;
const ACC_EDGE = 32749;        // stored value of the centre grid's west and south edges
const ACC_ESC_DLON = -1024;    // a short form with this longitude delta is an escape, never a point

function putAccDelta(out, dLat, dLon, more) {
  if (dLat >= -1024 && dLat < 1024 && dLon > ACC_ESC_DLON && dLon < 1024) {
    out.u8((more ? 1 : 0) | 2 | ((dLon & 63) << 2));
    out.u16(((dLon >> 6) & 31) | ((dLat & 0x7ff) << 5));
    return;
  }
  if (dLat < -(2 ** 16) || dLat >= 2 ** 16 || dLon < -(2 ** 17) || dLon >= 2 ** 17) throw new Error('boundary step too long');
  out.u8((more ? 1 : 0) | ((dLon & 63) << 2));
  out.u16(((dLon >> 6) & 0xfff) | ((dLat & 15) << 12));
  out.u16((dLat >> 4) & 0x1fff);
}

function buildCentres(model, put, putRaw) {
  const all = model.centres || [];
  if (!all.length) return; // the five sections stay empty, as in databases without centres
  const bnd = new C.Buf(), freqs = [], recs = [], cells = [];
  all.forEach((cn, i) => {
    const pts = cn.pts.map(([la, lo]) => [gridUnit(la), gridUnit(lo)]);
    const south = Math.min(...pts.map((p) => p[0])), north = Math.max(...pts.map((p) => p[0]));
    const west = Math.min(...pts.map((p) => p[1])), east = Math.max(...pts.map((p) => p[1]));
    if (freqs.length + cn.freqs.length > 0x3fff) throw new Error('too many centre frequencies');
    const r = new C.Rec(19);
    // The box: west and south exact (low bits in the u32 at 14), east and north rounded outwards.
    r.i16(0, west >> 2).i16(2, south >> 1).i16(4, (east + 3) >> 2).i16(6, (north + 1) >> 1);
    r.i16(8, pts[0][1] - west);
    r.u16(12, freqs.length);
    r.bits(14, 24, 2, west & 3).bits(14, 26, 1, south & 1); // bits 0..23 patched with the boundary's offset
    recs.push(r.b);
    cn.freqs.forEach((code, k) => {
      const e = new C.Rec(6);
      e.u16(0, code & 0xfff).u16(2, k < cn.freqs.length - 1 ? 0x8000 : 0);
      freqs.push(e.b);
    });
    // The boundary starts on the south edge below its first vertex: one delta per vertex from there.
    cn._bnd = bnd.n;
    let prev = [south, pts[0][1]];
    pts.forEach((p, k) => {
      putAccDelta(bnd, p[0] - prev[0], p[1] - prev[1], k < pts.length - 1);
      prev = p;
    });
    const cs = [];
    const cellOfGu = (v) => Math.floor(v / ACC_CELL);
    for (let row = cellOfGu(south); row <= cellOfGu(north); ++row)
      for (let col = cellOfGu(west); col <= cellOfGu(east); ++col) cs.push([row, col]);
    cells.push({ cells: cs, item: i });
  });
  put(35, 19, recs);
  put(39, 6, freqs);
  putRaw(38, 1, bnd.out());
  const g = buildCellGrid(cells, { cell: ACC_CELL, per: 6, col0: -36, size: 29, edge: ACC_EDGE, hiBits: false });
  put(32, 29, g.recs);
  put(33, 2, g.items.map((v) => { const b = Buffer.alloc(2); b.writeUInt16LE(v); return b; }));
}

function buildAirways(model, ctx, put) {
  const awys = model.airways || [];
  const recs = [], ents = [], refs = [];
  awys.forEach((w, n) => {
    const r = new C.Rec(8);
    C.packSixbit(w.ident, 6).copy(r.b, 0);
    const first = ents.length;
    r.u8(5, (w.type & 3) | (((first >> 16) & 3) << 6)).u16(6, first & 0xffff);
    recs.push(r.b);
    const list = [];
    list.push({ kind: 4, num: n });
    for (const e of w.entries) {
      if (e.kind !== undefined) { list.push({ kind: e.kind, val: e.val || 0 }); continue; }
      list.push({ kind: 0, e });
      if (e.alts) list.push({ kind: 1, alts: e.alts });
    }
    list.forEach((x, i) => {
      const b = new C.Rec(6);
      const moreBit = i < list.length - 1 ? 8 : 0;
      if (x.kind === 4) { b.u8(0, 4 | moreBit).bits(1, 0, 18, x.num); } else if (x.kind === 2 || x.kind === 3) {
        b.u8(0, x.kind | moreBit).u16(1, x.val & 0xffff);
      } else if (x.kind === 5) { b.u8(0, 5 | moreBit); } else if (x.kind === 0) {
        const wp = ctx.wpt(x.e.wpt);
        b.u8(0, moreBit | ((x.e.rstr || 0) << 4) | (wp.cls << 6));
        b.bits(1, 0, 18, wp.idx).bits(1, 18, 1, x.e.w1 === undefined ? 1 : x.e.w1).bits(1, 19, 2, x.e.w2 || 0).bits(1, 21, 1, x.e.w3 || 0);
        refs.push({ id: ctx.B[wp.cls] + wp.idx, entry: ents.length });
        const cl = cellOf(wp.lat, wp.lon);
        (w._cells = w._cells || []).push(cl);
      } else {
        const [a1, a2, a3] = x.alts;
        b.u8(0, 1 | moreBit | ((a1 & 15) << 4)).u8(1, (a1 >> 4) & 63).u8(2, a2 & 0xff).u8(3, (a2 >> 8) & 3).u16(4, a3 & 0x3ff);
      }
      ents.push(b.b);
    });
  });
  refs.sort((a, b) => a.id - b.id || a.entry - b.entry);
  put(46, 8, recs);
  put(47, 6, ents);
  put(48, 3, refs.map((r, i) => {
    const b = idx3(r.entry);
    if (i < refs.length - 1 && refs[i + 1].id === r.id) b[2] |= 4;
    return b;
  }));
  const g = buildGrid(awys.map((w, n) => ({ cells: w._cells || [], item: n })));
  put(74, 26, g.recs);
  put(75, 3, g.items.map(idx3));
}

function buildNavFreqIdx(ctx, put) {
  const list = [];
  ctx.tbls[3].forEach((v) => { if (v.freq_code !== undefined && v.freq_code !== 255) list.push({ n: ctx.B[3] + v.idx - 1000, f: (108000 + 50 * v.freq_code) / 10, k: 3 }); });
  ctx.tbls[2].forEach((v) => list.push({ n: ctx.B[2] + v.idx - 1000, f: v.freq, k: 2 }));
  list.sort((a, b) => a.f - b.f || a.n - b.n);
  put(71, 6, list.map((x) => {
    const r = new C.Rec(6);
    r.u16(0, x.n & 0xffff).u8(2, (x.n >> 16) & 3).bits(2, 7, 17, x.f).u8(5, x.k);
    return r.b;
  }));
}

function buildHeight(model, put) {
  const recs = (model.height || []).slice().sort((a, b) => a.row - b.row || a.col0 - b.col0).map((h) => {
    const r = Buffer.alloc(36);
    r.writeInt8(h.row, 0);
    r[1] = (h.col0 / 30) & 15;
    h.vals.forEach((v, k) => {
      for (let bit = 0; bit < 9; ++bit) if ((v >> bit) & 1) { const p = 9 * k + bit; r[2 + (p >> 3)] |= 1 << (p & 7); }
    });
    return r;
  });
  put(53, 36, recs);
}

function buildDatums(model, put) {
  put(72, 22, (model.datums || []).map((d) => {
    const r = Buffer.alloc(22);
    C.packSixbit(d.name, 20).copy(r, 0);
    r[15] = d.ellipsoid;
    r.writeInt16LE(d.dx, 16); r.writeInt16LE(d.dy, 18); r.writeInt16LE(d.dz, 20);
    return r;
  }));
  put(73, 23, (model.ellipsoids || []).map((e) => {
    const r = Buffer.alloc(23);
    r.writeFloatLE(e.a, 0); r.writeFloatLE(1 / e.inv_f, 4);
    C.packSixbit(e.name, 20).copy(r, 8);
    return r;
  }));
}

function buildMagvar(model, put) {
  const g = model.magvar;
  if (!g) { put(77, 8, []); return; }
  const hdr = new C.Rec(8);
  hdr.u8(0, g.lat_step).u16(2, g.lon_step).u16(6, g.cols);
  const vals = Buffer.alloc(g.values.length * 2);
  g.values.forEach((v, i) => vals.writeInt16LE(v, 2 * i));
  const recs = [hdr.b];
  for (let i = 0; i < vals.length; i += 8) recs.push(Buffer.concat([vals.subarray(i, i + 8), Buffer.alloc(Math.max(0, 8 - (vals.length - i)))]));
  put(77, 8, recs);
}

// The magnetic model block (section 81, records of 16 bytes): the 52-byte header padded to four
// records {desc[23], part number[13], f32 base year, u32 degree, u32 coefficient bytes, u32 CRC-32Q
// of them}, then one record per coefficient {f32 g, h, g-dot, h-dot}.
function buildIgrf(m, put) {
  const coef = Buffer.alloc(16 * m.coefs.length);
  m.coefs.forEach((c, i) => c.forEach((v, k) => coef.writeFloatLE(v, 16 * i + 4 * k)));
  const hdr = Buffer.alloc(64);
  hdr.write(m.desc.slice(0, 22), 0, 'latin1');
  hdr.write(m.part_number.slice(0, 12), 23, 'latin1');
  hdr.writeFloatLE(m.base_year, 36);
  hdr.writeUInt32LE(m.degree, 40);
  hdr.writeUInt32LE(coef.length, 44);
  hdr.writeUInt32LE(C.crc32q(coef), 48);
  const recs = [];
  for (let i = 0; i < hdr.length; i += 16) recs.push(hdr.subarray(i, i + 16));
  for (let i = 0; i < coef.length; i += 16) recs.push(coef.subarray(i, i + 16));
  put(81, 16, recs);
}

// ---- file ----

function layout(model, secs) {
  const out = new C.Buf();
  const hdr = Buffer.alloc(512);
  const cyc = new C.Rec(17);
  cyc.i16(0, model.cycle);
  model.dates.forEach(([m, d, y], i) => { cyc.u8(2 + 4 * i, m).u8(3 + 4 * i, d).u16(4 + 4 * i, y); });
  cyc.b.copy(hdr, 129);
  hdr[146] = 'e'.charCodeAt(0);
  C.packSixbit(model.part_number, 16).copy(hdr, 147);
  hdr.write((model.name + ' '.repeat(30)).slice(0, 30), 159, 'latin1');
  hdr.write(model.text1.slice(0, 24), 189, 'latin1');
  hdr.write(model.text2.slice(0, 24), 214, 'latin1');
  out.bytes(hdr);
  const secCount = model.igrf ? SEC_COUNT_IGRF : SEC_COUNT;
  out.bytes(Buffer.alloc(8 * secCount));
  const dir = [];
  for (let n = 2; n <= secCount; ++n) {
    out.align(4);
    const s = secs.get(n);
    const ofst = out.n;
    let size = 0, count = 0;
    if (s) {
      size = s.size;
      if (s.raw) { out.bytes(s.raw); while ((out.n - ofst) % size) out.u8(0); count = (out.n - ofst) / size; } else {
        for (const r of s.recs) { if (r.length !== size) throw new Error(`section ${n}: record of ${r.length} bytes, not ${size}`); out.bytes(r); }
        count = s.recs.length;
      }
    }
    if (ofst > 0xfffffe) throw new Error('file too large for 24-bit offsets');
    dir[n] = { ofst, size, count };
  }
  out.u32(0);
  const b = Buffer.from(out.out());
  const ent = (n, ofst, size, count) => {
    const at = 512 + 8 * (n - 1);
    b[at] = ofst & 0xff; b[at + 1] = (ofst >> 8) & 0xff; b[at + 2] = (ofst >> 16) & 0xff;
    b[at + 3] = (size >> 8) & 0xff; b[at + 4] = size & 0xff;
    b[at + 5] = count & 0xff; b[at + 6] = (count >> 8) & 0xff; b[at + 7] = (count >> 16) & 0xff;
  };
  ent(1, 512, 8, secCount);
  for (let n = 2; n <= secCount; ++n) ent(n, dir[n].ofst, dir[n].size, dir[n].count);
  return { b, dir };
}

module.exports = { build, S, SEC_COUNT, NONE18, NO_OFST };
