// Build step of the page: node minify.js TERSER IN OUT [--whole-program] writes IN
// made small with terser (Debian's node-terser) to OUT. The page's download stays
// small; globals and property names are kept, so that the page and its tests see the
// same names. With --whole-program (emscripten's glue, which is one program of its
// own) its top-level names are shortened too, all but Module, which the page shares.
'use strict';
const fs = require('fs');
const [terserPath, input, output, whole] = process.argv.slice(2);
const options = whole === '--whole-program'
  ? { compress: true, mangle: { toplevel: true, reserved: ['Module'] }, toplevel: true, ecma: 2020 }
  : { compress: true, mangle: true, ecma: 2020 };
require(terserPath).minify(fs.readFileSync(input, 'utf8'), options)
  .then(function (result) { fs.writeFileSync(output, result.code + '\n'); })
  .catch(function (error) {
    console.error('minify.js: ' + input + ': ' + (error && error.message || error));
    process.exit(1);
  });
