// Writes the page's service worker for one build: the template with the build's
// content hash and its files, each with the start of its SHA-256.
//
// usage: node stamp_worker.js TEMPLATE OUT WEB_DIR FILE...   (FILE relative to WEB_DIR)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [template, out, webDir, ...names] = process.argv.slice(2);
const whole = crypto.createHash('sha256');
const files = {};
for (const name of names.slice().sort()) {
  const bytes = fs.readFileSync(path.join(webDir, name));
  files[name] = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);
  whole.update(name + '\0' + files[name] + '\0');
}
const text = fs.readFileSync(template, 'utf8')
  .replace('@BUILD@', whole.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(files, null, 1));
fs.writeFileSync(out, text);
