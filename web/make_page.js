// SPDX-License-Identifier: MIT
// Writes the one-file page: the template with the terminal widget's
// stylesheet and script, the page's script and the program (its
// WebAssembly inside) inlined, so that it opens from disk with no server
// and no network, and serves as one static file as well.
// node make_page.js TEMPLATE XTERM_CSS XTERM_JS PAGE_JS PROGRAM_JS OUT
'use strict';
const fs = require('fs');

const [template, xtermCss, xtermJs, pageJs, programJs, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node make_page.js TEMPLATE XTERM_CSS XTERM_JS PAGE_JS PROGRAM_JS OUT');
  process.exit(2);
}

// No script may end its element early, and no map is there to fetch.
function script(file) {
  return fs.readFileSync(file, 'utf8')
    .replace(/^\/\/# sourceMappingURL=.*$/gm, '')
    .replace(/<\/(script)/gi, '<\\/$1');
}

const parts = {
  XTERM_CSS: fs.readFileSync(xtermCss, 'utf8').replace(/<\/(style)/gi, '<\\/$1'),
  XTERM_JS: script(xtermJs),
  PAGE_JS: script(pageJs),
  PROGRAM_JS: script(programJs),
};
let page = fs.readFileSync(template, 'utf8');
for (const [name, text] of Object.entries(parts)) {
  const mark = `/*@${name}@*/`;
  if (!page.includes(mark)) {
    console.error(`make_page.js: ${template} has no ${mark}`);
    process.exit(1);
  }
  // A function, so that no $ in the text is taken for a pattern.
  page = page.replace(mark, () => text);
}
fs.writeFileSync(out, page);
