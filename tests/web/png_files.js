// Small PNG files for the tests, written and read here with node's zlib alone, so
// that the page's own PNG code is checked against something independent of it.
'use strict';
const zlib = require('zlib');

const Signature = Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]);

function crc32(bytes) {
  let c = -1;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ -1) >>> 0;
}

function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

// An 8-bit PNG: { width, height, palette: [[r, g, b], ...], indices } for an indexed
// one, { width, height, rgb } (3 bytes a pixel) for an RGB one.
function writePng(image) {
  const indexed = !!image.indices;
  const bytesPerPixel = indexed ? 1 : 3;
  const pixels = indexed ? image.indices : image.rgb;
  const rowBytes = image.width * bytesPerPixel;
  const raw = Buffer.alloc((rowBytes + 1) * image.height);
  for (let y = 0; y < image.height; y++) {
    Buffer.from(pixels.subarray(y * rowBytes, (y + 1) * rowBytes)).copy(raw, y * (rowBytes + 1) + 1);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(image.width, 0);
  header.writeUInt32BE(image.height, 4);
  header[8] = 8;
  header[9] = indexed ? 3 : 2;
  const parts = [Signature, chunk('IHDR', header)];
  if (indexed) parts.push(chunk('PLTE', Buffer.from(image.palette.flat())));
  if (indexed && image.alphas) parts.push(chunk('tRNS', Buffer.from(image.alphas)));
  parts.push(chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)));
  return Buffer.concat(parts);
}

// An 8-bit, not interlaced, indexed PNG: { width, height, palette (RGB bytes), indices }.
function readIndexedPng(bytes) {
  if (!bytes.subarray(0, 8).equals(Signature)) throw new Error('not a PNG');
  let at = 8, header = null, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], type: body[9], interlace: body[12] };
    if (type === 'PLTE') palette = Buffer.from(body);
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  if (header.depth !== 8 || header.type !== 3 || header.interlace !== 0) throw new Error('not an 8-bit indexed PNG');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const w = header.width, indices = Buffer.alloc(w * header.height);
  for (let y = 0; y < header.height; y++) {
    const type = raw[y * (w + 1)];
    for (let x = 0; x < w; x++) {
      const a = x > 0 ? indices[y * w + x - 1] : 0, b = y > 0 ? indices[(y - 1) * w + x] : 0;
      const c = x > 0 && y > 0 ? indices[(y - 1) * w + x - 1] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][type];
      indices[y * w + x] = (raw[y * (w + 1) + 1 + x] + predictor) & 0xFF;
    }
  }
  return { width: w, height: header.height, palette: palette, indices: indices };
}

module.exports = { writePng, readIndexedPng };
