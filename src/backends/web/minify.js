// Build step of the page: node minify.js TERSER IN OUT writes IN made small with
// terser (Debian's node-terser) to OUT. The page's download stays small; globals
// and property names are kept, so that the page and its tests see the same names.
'use strict';
const fs = require('fs');
const [terserPath, input, output] = process.argv.slice(2);
require(terserPath).minify(fs.readFileSync(input, 'utf8'), { compress: true, mangle: true, ecma: 2020 })
  .then(function (result) { fs.writeFileSync(output, result.code + '\n'); })
  .catch(function (error) {
    console.error('minify.js: ' + input + ': ' + (error && error.message || error));
    process.exit(1);
  });
