// PNG bytes to pixels and back, for the page's sheets. An indexed PNG keeps its
// indices, its palette and each entry's alpha; any other PNG becomes 8-bit RGBA,
// as grftool reads them (16-bit components keep their high byte, grey becomes
// RGB, a tRNS colour key becomes alpha). The browser inflates and deflates.
// window.grfPng: decode(bytes, sizeFits) and encodeIndexed(width, height, indices, rgb).
'use strict';
(function () {
  const Signature = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A];
  const Channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
  const Depths = { 0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16] };
  // Adam7: x0, y0, dx, dy of each pass.
  const Passes = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];

  const CrcTable = new Int32Array(256).map(function (_, n) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  function crc32(bytes) {
    let c = -1;
    for (let i = 0; i < bytes.length; i++) c = CrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
  }

  function damaged(why) { return new Error('damaged PNG: ' + why); }

  // Runs `bytes` through a (de)compression stream; stops with an error once the
  // output passes `limit` bytes.
  async function pipe(bytes, stream, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > limit) {
        reader.cancel();
        throw damaged('more image data than its size holds');
      }
      parts.push(value);
    }
    const out = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  function paeth(a, b, c) {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  }

  // Undoes the row filters of one (sub)image in place; returns the rows' bytes.
  function unfilter(data, at, rowBytes, rows, bpp) {
    const out = new Uint8Array(rowBytes * rows);
    for (let y = 0; y < rows; y++) {
      if (at >= data.length) throw damaged('too little image data');
      const type = data[at++];
      if (at + rowBytes > data.length) throw damaged('too little image data');
      const row = y * rowBytes, up = row - rowBytes;
      for (let x = 0; x < rowBytes; x++) {
        const a = x >= bpp ? out[row + x - bpp] : 0;
        const b = y > 0 ? out[up + x] : 0;
        const c = x >= bpp && y > 0 ? out[up + x - bpp] : 0;
        const v = data[at + x];
        if (type === 0) out[row + x] = v;
        else if (type === 1) out[row + x] = v + a;
        else if (type === 2) out[row + x] = v + b;
        else if (type === 3) out[row + x] = v + ((a + b) >> 1);
        else if (type === 4) out[row + x] = v + paeth(a, b, c);
        else throw damaged('unknown filter type ' + type);
      }
      at += rowBytes;
    }
    return { rows: out, next: at };
  }

  // Sample `s` (0-based, of `channels` x depth bits each) of a row.
  function sample(rows, rowStart, s, depth) {
    if (depth === 8) return rows[rowStart + s];
    if (depth === 16) return (rows[rowStart + 2 * s] << 8) | rows[rowStart + 2 * s + 1];
    const bit = s * depth;
    return (rows[rowStart + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
  }

  // decode(bytes, sizeFits): sizeFits(width, height) sees the header's size before
  // anything is inflated and returns '' or why that size will not do.
  async function decode(bytes, sizeFits) {
    if (bytes.length < 8 || Signature.some(function (b, i) { return bytes[i] !== b; })) throw new Error('not a PNG file');
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let header = null, palette = null, key = null, alpha = null;
    const data = [];
    let at = 8, ended = false;
    while (!ended) {
      if (at + 12 > bytes.length) throw damaged('the file ends early');
      const length = view.getUint32(at);
      if (length > bytes.length - at - 12) throw damaged('the file ends early');
      const type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
      const body = bytes.subarray(at + 8, at + 8 + length);
      if (crc32(bytes.subarray(at + 4, at + 8 + length)) !== view.getUint32(at + 8 + length)) throw damaged(type + ': CRC error');
      at += 12 + length;
      if (!header && type !== 'IHDR') throw damaged('IHDR is not the first chunk');
      if (type === 'IHDR') {
        if (length !== 13) throw damaged('IHDR has the wrong length');
        const h = new DataView(body.buffer, body.byteOffset, 13);
        header = { width: h.getUint32(0), height: h.getUint32(4), depth: body[8], colourType: body[9], interlace: body[12] };
        if (!Depths[header.colourType] || Depths[header.colourType].indexOf(header.depth) < 0 || body[10] || body[11] ||
            header.interlace > 1 || !header.width || !header.height) {
          throw damaged('a header no PNG has');
        }
        const why = sizeFits(header.width, header.height);
        if (why) throw Object.assign(new Error(why), { sizeRefused: true });
      } else if (type === 'PLTE') {
        if (length % 3 || length > 768 || length === 0) throw damaged('PLTE has the wrong length');
        palette = body;
      } else if (type === 'tRNS') {
        if (header.colourType === 3) alpha = body;
        else if (header.colourType === 0 && length >= 2) key = [view.getUint16(at - 12 - length + 8)];
        else if (header.colourType === 2 && length >= 6) {
          const k = new DataView(body.buffer, body.byteOffset, 6);
          key = [k.getUint16(0), k.getUint16(2), k.getUint16(4)];
        }
      } else if (type === 'IDAT') {
        data.push(body);
      } else if (type === 'IEND') {
        ended = true;
      } else if (!(bytes[at - length - 8] & 0x20)) {
        throw damaged('unknown critical chunk ' + type);
      }
    }
    const { width, height, depth, colourType, interlace } = header;
    const indexed = colourType === 3;
    if (indexed && !palette) throw damaged('no palette');
    const channels = Channels[colourType];
    const bpp = Math.max(1, (channels * depth) >> 3);
    const passes = interlace ? Passes : [[0, 0, 1, 1]];
    let expected = 0;
    const sizes = passes.map(function (p) {
      const w = Math.ceil((width - p[0]) / p[2]), h = Math.ceil((height - p[1]) / p[3]);
      const rowBytes = Math.ceil(w * channels * depth / 8);
      if (w > 0 && h > 0) expected += (rowBytes + 1) * h;
      return [w, h, rowBytes];
    });
    const inflated = await pipe(new Blob(data), new DecompressionStream('deflate'), expected)
      .catch(function (error) { throw error.message.startsWith('damaged') ? error : damaged('the image data cannot be inflated'); });

    const pixels = width * height;
    const image = { width: width, height: height, indexed: indexed };
    if (indexed) {
      image.indices = new Uint8Array(pixels);
      const count = palette.length / 3;
      image.colours = new Uint8Array(count * 4);
      for (let i = 0; i < count; i++) {
        image.colours.set(palette.subarray(3 * i, 3 * i + 3), 4 * i);
        image.colours[4 * i + 3] = alpha && i < alpha.length ? alpha[i] : 255;
      }
    } else {
      image.rgba = new Uint8Array(pixels * 4);
    }
    const scale = depth < 8 ? 255 / ((1 << depth) - 1) : 1;
    let next = 0;
    passes.forEach(function (p, pass) {
      const [w, h, rowBytes] = sizes[pass];
      if (w <= 0 || h <= 0) return;
      const done = unfilter(inflated, next, rowBytes, h, bpp);
      next = done.next;
      for (let y = 0; y < h; y++) {
        const rowStart = y * rowBytes;
        for (let x = 0; x < w; x++) {
          const to = (p[1] + y * p[3]) * width + p[0] + x * p[2];
          if (indexed) {
            image.indices[to] = sample(done.rows, rowStart, x, depth);
            continue;
          }
          const v = [];
          for (let c = 0; c < channels; c++) v.push(sample(done.rows, rowStart, x * channels + c, depth));
          const keyed = key && v.every(function (s, c) { return s === key[c]; });
          const eight = v.map(function (s) { return depth === 16 ? s >> 8 : Math.round(s * scale); });
          const rgb = channels < 3 ? [eight[0], eight[0], eight[0]] : eight.slice(0, 3);
          const a = channels === 2 || channels === 4 ? eight[channels - 1] : keyed ? 0 : 255;
          image.rgba.set([rgb[0], rgb[1], rgb[2], a], 4 * to);
        }
      }
    });
    return image;
  }

  function chunk(type, body) {
    const out = new Uint8Array(12 + body.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, body.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(body, 8);
    view.setUint32(8 + body.length, crc32(out.subarray(4, 8 + body.length)));
    return out;
  }

  // An 8-bit indexed PNG of width x height indices with the colours `rgb` (3 bytes each).
  async function encodeIndexed(width, height, indices, rgb) {
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, width);
    view.setUint32(4, height);
    header[8] = 8;
    header[9] = 3;
    const raw = new Uint8Array((width + 1) * height);
    for (let y = 0; y < height; y++) raw.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
    const packed = await pipe(raw, new CompressionStream('deflate'), Infinity);
    return new Blob([new Uint8Array(Signature), chunk('IHDR', header), chunk('PLTE', rgb), chunk('IDAT', packed),
                     chunk('IEND', new Uint8Array(0))], { type: 'image/png' });
  }

  window.grfPng = { decode: decode, encodeIndexed: encodeIndexed };
})();
