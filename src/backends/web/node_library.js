// The scripted runner under node: PNG screenshots through node's own zlib, since
// the browser edition is built without libpng. Linked with --js-library.
mergeInto(LibraryManager.library, {
  grf_node_write_png: function (path, pixels, palette) {
    var zlib = require('zlib');
    var fs = require('fs');
    var crcTable = [];
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
    function chunk(type, data) {
      var head = Buffer.alloc(8);
      head.writeUInt32BE(data.length, 0);
      head.write(type, 4, 'latin1');
      var crc = 0xFFFFFFFF;
      var body = Buffer.concat([head.subarray(4), data]);
      for (var i = 0; i < body.length; i++) crc = crcTable[(crc ^ body[i]) & 0xFF] ^ (crc >>> 8);
      var tail = Buffer.alloc(4);
      tail.writeUInt32BE((crc ^ 0xFFFFFFFF) >>> 0, 0);
      return Buffer.concat([head.subarray(0, 4), body, tail]);
    }
    var header = Buffer.alloc(13);
    header.writeUInt32BE(320, 0);
    header.writeUInt32BE(200, 4);
    header[8] = 8;   // bit depth
    header[9] = 3;   // indexed colour
    var rows = Buffer.alloc(200 * 321);
    for (var y = 0; y < 200; y++) {
      rows[y * 321] = 0;   // filter: none
      rows.set(HEAPU8.subarray(pixels + y * 320, pixels + (y + 1) * 320), y * 321 + 1);
    }
    var png = Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
      chunk('IHDR', header),
      chunk('PLTE', Buffer.from(HEAPU8.subarray(palette, palette + 768))),
      chunk('IDAT', zlib.deflateSync(rows)),
      chunk('IEND', Buffer.alloc(0))
    ]);
    try {
      fs.writeFileSync(UTF8ToString(path), png);
      return 1;
    } catch (e) {
      return 0;
    }
  }
});
