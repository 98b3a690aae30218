// SPDX-License-Identifier: MIT
// Writes the one-file page: the template with the terminal widget's
// stylesheet and scripts, the page's script and the program (its
// WebAssembly inside) inlined, so that it opens from disk with no server
// and no network, and serves as one static file as well. With SITE_DIR,
// also the page as a site to host: the same page, with its manifest and
// its service worker (SW_JS, given the version it keeps), so that it is
// installed as an app and opens offline.
// node make_page.js TEMPLATE XTERM_CSS XTERM_JS FIT_JS PAGE_JS PROGRAM_JS OUT [SITE_DIR SW_JS]
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [template, xtermCss, xtermJs, fitJs, pageJs, programJs, out, siteDir, swJs] = process.argv.slice(2);
if (!out || (siteDir && !swJs)) {
  console.error('usage: node make_page.js TEMPLATE XTERM_CSS XTERM_JS FIT_JS PAGE_JS PROGRAM_JS OUT [SITE_DIR SW_JS]');
  process.exit(2);
}

// No script may end its element early, and no map is there to fetch.
function script(file) {
  return fs.readFileSync(file, 'utf8')
    .replace(/^\/\/# sourceMappingURL=.*$/gm, '')
    .replace(/<\/(script)/gi, '<\\/$1');
}

function fill(text, parts) {
  for (const [name, value] of Object.entries(parts)) {
    const mark = name.endsWith('HEAD') ? `<!--@${name}@-->` : `/*@${name}@*/`;
    if (!text.includes(mark)) {
      console.error(`make_page.js: ${template} has no ${mark}`);
      process.exit(1);
    }
    // A function, so that no $ in the text is taken for a pattern.
    text = text.replace(mark, () => value);
  }
  return text;
}

const page = fill(fs.readFileSync(template, 'utf8'), {
  XTERM_CSS: fs.readFileSync(xtermCss, 'utf8').replace(/<\/(style)/gi, '<\\/$1'),
  XTERM_JS: script(xtermJs),
  FIT_JS: script(fitJs),
  PAGE_JS: script(pageJs),
  PROGRAM_JS: script(programJs),
});
fs.writeFileSync(out, fill(page, { SITE_HEAD: '' }));

if (siteDir) {
  fs.mkdirSync(siteDir, { recursive: true });
  const hosted = fill(page, {
    SITE_HEAD: [
      '<link rel="manifest" href="manifest.webmanifest">',
      '<link rel="icon" href="icon.svg" type="image/svg+xml">',
      '<link rel="apple-touch-icon" href="icon-192.png">',
      '<script>if (\'serviceWorker\' in navigator) navigator.serviceWorker.register(\'sw.js\');</script>',
    ].join('\n'),
  });
  const manifest = JSON.stringify({
    name: 'cramer',
    short_name: 'cramer',
    description: 'Solves a linear system AX=B of up to nine unknowns by Cramer\'s rule',
    lang: 'en',
    start_url: './',
    scope: './',
    display: 'standalone',
    background_color: '#000000',
    theme_color: '#000000',
    icons: [
      { src: 'icon.svg', sizes: 'any', type: 'image/svg+xml', purpose: 'any' },
      { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
      { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
    ],
  }, null, 2) + '\n';
  // A new build is a new cache: the worker that keeps it replaces the old.
  const version = crypto.createHash('sha256').update(hosted).update(manifest).digest('hex').slice(0, 16);
  fs.writeFileSync(path.join(siteDir, 'index.html'), hosted);
  fs.writeFileSync(path.join(siteDir, 'manifest.webmanifest'), manifest);
  fs.writeFileSync(path.join(siteDir, 'sw.js'), fill(fs.readFileSync(swJs, 'utf8'), { VERSION: version }));
}
