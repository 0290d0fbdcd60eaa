'use strict';
// Byte-level codecs of the aviation database file: little-endian fields, packed 6-bit texts,
// identifier keys, prefix-coded texts, the file's CRC register and the FAS block's CRC-32Q.

// A growing byte buffer with little-endian writers.
class Buf {
  constructor() {
    this.b = Buffer.alloc(4096);
    this.n = 0;
  }
  need(k) {
    if (this.n + k <= this.b.length) return;
    let m = this.b.length * 2;
    while (m < this.n + k) m *= 2;
    const nb = Buffer.alloc(m);
    this.b.copy(nb, 0, 0, this.n);
    this.b = nb;
  }
  bytes(arr) {
    this.need(arr.length);
    for (let i = 0; i < arr.length; ++i) this.b[this.n++] = arr[i] & 0xff;
    return this;
  }
  u8(v) { return this.bytes([v]); }
  u16(v) { return this.bytes([v, v >>> 8]); }
  u24(v) { return this.bytes([v, v >>> 8, v >>> 16]); }
  u32(v) { return this.bytes([v, v >>> 8, v >>> 16, v >>> 24]); }
  align(a) {
    while (this.n % a) this.u8(0);
    return this;
  }
  out() { return this.b.subarray(0, this.n); }
}

// A fixed record of n bytes with bit-field writers (bits of the little-endian word at an offset).
class Rec {
  constructor(n) { this.b = Buffer.alloc(n); }
  u8(at, v) { this.b[at] = v & 0xff; return this; }
  u16(at, v) { this.b.writeUInt16LE(v & 0xffff, at); return this; }
  i16(at, v) { this.b.writeInt16LE(v, at); return this; }
  u32(at, v) { this.b.writeUInt32LE(v >>> 0, at); return this; }
  f32(at, v) { this.b.writeFloatLE(v, at); return this; }
  // Sets bits lo..lo+w-1 of the little-endian value of the bytes from at on (up to 4 bytes).
  bits(at, lo, w, v) {
    const nb = Math.min(4, this.b.length - at);
    let word = 0;
    for (let i = 0; i < nb; ++i) word += this.b[at + i] * 2 ** (8 * i);
    const mask = 2 ** w - 1;
    const val = (v & mask) >>> 0;
    const hi = Math.floor(word / 2 ** (lo + w));
    const low = word % 2 ** lo;
    word = hi * 2 ** (lo + w) + val * 2 ** lo + low;
    for (let i = 0; i < nb; ++i) this.b[at + i] = Math.floor(word / 2 ** (8 * i)) & 0xff;
    return this;
  }
}

// Identifier alphabet: blank 0, letters 1..26, digits 32..41, others their low six bits.
function idCode(ch) {
  if (ch === ' ') return 0;
  const c = ch.charCodeAt(0);
  if (c >= 65 && c <= 90) return c - 64;
  if (c >= 48 && c <= 57) return c - 48 + 32;
  return c & 0x3f;
}

// Packs codes into a field of ceil(6k/8) bytes, read from its last byte backwards.
function packCodes(codes) {
  const nbytes = Math.ceil((6 * codes.length) / 8);
  const out = Buffer.alloc(nbytes);
  let bitpos = 0; // bits from the top of the last byte going backwards
  for (const c of codes) {
    for (let k = 5; k >= 0; --k) {
      const bit = (c >> k) & 1;
      const byte = nbytes - 1 - (bitpos >> 3);
      if (bit) out[byte] |= 0x80 >> (bitpos & 7);
      ++bitpos;
    }
  }
  return out;
}

function padText(t, k) { return (t + ' '.repeat(k)).slice(0, k); }
function packId(text, k) { return packCodes([...padText(text, k)].map(idCode)); }
function packSixbit(text, k) { return packCodes([...padText(text, k)].map((c) => (c.charCodeAt(0) - 32) & 0x3f)); }

// The 5-byte identifier key, byte 0 first.
function idKey(ident) {
  const c = [...padText(ident.length > 6 ? '______' : ident, 6)].map(idCode);
  return [
    (c[5] << 4) & 0xff,
    ((c[4] << 2) | (c[5] >> 4)) & 0xff,
    ((c[2] << 6) | c[3]) & 0xff,
    ((c[1] << 4) | (c[2] >> 2)) & 0xff,
    ((c[0] << 2) | (c[1] >> 4)) & 0xff,
  ];
}
function keyCmp(a, b) {
  for (let i = 4; i >= 0; --i) if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// Prefix code of the text pool: character -> [bit count, code].
const PREFIX = (() => {
  const m = new Map();
  m.set('A', [3, 0]);
  ['', 'E', 'N', 'O', 'R', 'I'].forEach((c, i) => { if (c) m.set(c, [4, 2 + i]); });
  'L STUMCDHBGKPY'.split('').forEach((c, i) => m.set(c, [5, 16 + i]));
  ['V', 'W', 'F', 'J', 'Z', 'X', 'Q', '1', '2', '0', '4', '3', '6', '7', '9', '8', '5', '-', '/', ',', '.', '&',
    '(', ')', '+', ';', "'", ':', '\x03'].forEach((c, i) => m.set(c, [9, 480 + i]));
  return m;
})();
const PREFIX_END = [4, 2];

// The bytes of a prefix-coded text from bit startBit (7 = most significant) of its first byte, with
// its end code; the bits above startBit stay clear.
function prefixEncode(text, startBit = 7) {
  const bits = new Array(7 - startBit).fill(0);
  const put = ([n, code]) => { for (let k = n - 1; k >= 0; --k) bits.push((code >> k) & 1); };
  for (const ch of text) {
    const e = PREFIX.get(ch);
    if (!e) throw new Error(`character ${JSON.stringify(ch)} has no text code`);
    put(e);
  }
  put(PREFIX_END);
  const out = Buffer.alloc(Math.ceil(bits.length / 8));
  bits.forEach((b, i) => { if (b) out[i >> 3] |= 0x80 >> (i & 7); });
  return out;
}

const LIGATURES = { 'ß': 'SS', 'Æ': 'AE', 'æ': 'AE', 'Œ': 'OE', 'œ': 'OE', 'Ø': 'O', 'ø': 'O', 'Ł': 'L', 'ł': 'L',
  'Đ': 'D', 'đ': 'D', 'Þ': 'TH', 'þ': 'TH', 'ı': 'I' };

// Folds a source text into the text alphabet, cut to limit characters.
function fold(text, limit) {
  let s = '';
  for (const ch of (text || '').normalize('NFD')) {
    if (/\p{M}/u.test(ch)) continue;
    s += LIGATURES[ch] !== undefined ? LIGATURES[ch] : ch;
  }
  s = s.toUpperCase();
  let t = '';
  for (const ch of s) t += PREFIX.has(ch) && ch !== '\x03' ? ch : ' ';
  t = t.replace(/ +/g, ' ').trim();
  return t.slice(0, limit).trimEnd();
}

// CRC-32 register (reflected 0xEDB88320) without final inversion.
const CRC_TBL = (() => {
  const t = new Uint32Array(256);
  for (let i = 0; i < 256; ++i) {
    let c = i;
    for (let k = 0; k < 8; ++k) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
    t[i] = c >>> 0;
  }
  return t;
})();
function crcRegister(buf, start = 0xffffffff) {
  let c = start >>> 0;
  for (let i = 0; i < buf.length; ++i) c = (CRC_TBL[(c ^ buf[i]) & 0xff] ^ (c >>> 8)) >>> 0;
  return c >>> 0;
}

// CRC-32Q of the FAS block: reflected 0xD5828281, start 0.
const CRCQ_TBL = (() => {
  const t = new Uint32Array(256);
  for (let i = 0; i < 256; ++i) {
    let c = i;
    for (let k = 0; k < 8; ++k) c = c & 1 ? (c >>> 1) ^ 0xd5828281 : c >>> 1;
    t[i] = c >>> 0;
  }
  return t;
})();
function crc32q(buf) {
  let c = 0;
  for (let i = 0; i < buf.length; ++i) c = (CRCQ_TBL[(c ^ buf[i]) & 0xff] ^ (c >>> 8)) >>> 0;
  return c >>> 0;
}

// Degrees to 32-bit semicircles (wrapped), and to units of 128 semicircles.
function semi(deg) {
  let s = Math.round((deg * 2 ** 31) / 180);
  if (s >= 2 ** 31) s -= 2 ** 32;
  if (s < -(2 ** 31)) s += 2 ** 32;
  return s;
}
function semi7Lat(deg) { return Math.max(-(2 ** 23), Math.min(2 ** 23 - 1, Math.round(semi(deg) / 128))); }
function semi7Lon(deg) {
  let v = Math.round(semi(deg) / 128);
  if (v >= 2 ** 24) v -= 2 ** 25;
  return v;
}

module.exports = { Buf, Rec, idCode, packId, packSixbit, packCodes, idKey, keyCmp, prefixEncode, fold, crcRegister,
  crc32q, semi, semi7Lat, semi7Lon, PREFIX };
