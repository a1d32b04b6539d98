// "Export sheet" and "Import sheet": the loaded bank as a PNG sheet laid out as
// grftool export lays it out, and such a sheet read back into the bank by grftool
// import's rules; both run in grfedit.wasm (tools/page_sheets.cpp), this side only
// decodes and encodes the PNG (png_codec.js) and moves the pixels. Loaded when a
// sheet button is first used (app.js).
'use strict';
(function () {
  const page = window.grfedit;

  function text(pointer) {
    const heap = Module.HEAPU8;
    let end = pointer;
    while (heap[end]) end++;
    return new TextDecoder().decode(heap.subarray(pointer, end));
  }
  function programMessage() { return text(Module._grf_sheet_message()); }
  function running() { return document.body.dataset.state === 'ready' && Module._grf_sheet_export; }

  // The bank as the program hands it down (page.wantBank) is read before the
  // program runs again: nothing is awaited between the two.
  async function exportSheet() {
    if (!running()) return;
    const bank = await page.wantBank();
    if (!Module._grf_sheet_export(bank.pointer, bank.size, 1)) {
      page.say(programMessage(), true);
      return;
    }
    const width = Module._grf_sheet_width(), height = Module._grf_sheet_height();
    const pixels = Module.HEAPU8.slice(Module._grf_sheet_pixels(), Module._grf_sheet_pixels() + width * height);
    const colours = Module.HEAPU8.slice(Module._grf_sheet_colours(), Module._grf_sheet_colours() + 768);
    const said = programMessage();
    const name = bank.name.replace(/\.[^.]*$/, '') + '.png';
    page.saveBlob(await grfPng.encodeIndexed(width, height, pixels, colours), name);
    page.say(name + ': ' + said);
  }

  // Reads `file` into the bank open in the editor; resolves to the message shown.
  async function importSheet(file) {
    if (!running()) return '';
    let image;
    try {
      image = await grfPng.decode(new Uint8Array(await file.arrayBuffer()), function (width, height) {
        return Module._grf_sheet_scale(width, height) ? '' : programMessage();
      });
    } catch (error) {
      const said = file.name + (error.sizeRefused ? ' ' : ' cannot be read: ') + error.message;
      page.say(said, true);
      return said;
    }
    const bank = await page.wantBank();
    // The program's memory may grow for the pixels: its view is taken after the call.
    const pixels = image.indexed ? image.indices : image.rgba;
    const room = Module._grf_sheet_take(pixels.length);
    Module.HEAPU8.set(pixels, room);
    if (image.indexed) Module.HEAPU8.set(image.colours, Module._grf_sheet_palette());
    const taken = Module._grf_sheet_import(bank.pointer, bank.size, image.width, image.height, image.indexed ? 1 : 0,
                                           image.indexed ? image.colours.length / 4 : 0);
    const said = file.name + ': ' + programMessage();
    page.say(said, !taken);
    if (taken) page.wake();
    return said;
  }

  page.exportSheet = exportSheet;
  page.importSheet = importSheet;
})();
