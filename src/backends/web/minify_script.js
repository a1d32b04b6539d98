// Shrinks one of the page's scripts with terser (Debian's node-terser): local names
// shortened, dead code dropped; `Module`, the name the page and emscripten's glue
// share, is kept. Without terser the script is copied as it is.
//
// usage: node minify_script.js IN.js OUT.js
'use strict';
const fs = require('fs');

const [input, output] = process.argv.slice(2);
const code = fs.readFileSync(input, 'utf8');
let terser = null;
try {
  terser = require('terser');
} catch (e) {
  fs.writeFileSync(output, code);
  process.exit(0);
}
terser.minify(code, { compress: { passes: 2 }, mangle: { toplevel: true, reserved: ['Module'] }, toplevel: true })
  .then(function (result) { fs.writeFileSync(output, result.code); })
  .catch(function (error) {
    console.error('minify_script: ' + input + ': ' + error.message);
    process.exit(1);
  });
