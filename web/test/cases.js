// SPDX-License-Identifier: MIT
// The keys of each case, typed alike into the page and into the native
// program at its pseudo-terminal. A step is keys typed ({type}, with \n as
// Enter), a key pressed ({key}, `times` over), a paste ({paste}), a resize
// ({resize: {rows, cols}}: without cols, of the window), or a check of the
// page's own ({page}: the native program has no such thing).
'use strict';
const fs = require('fs');
const path = require('path');

// The example session of the README: each line after its prompt.
const example = [{ type: '2\n' }, { type: '1 1\n' }, { type: '2 -1\n' }, { type: '3\n' }, { type: '0\n' }];

const nineByNine = fs.readFileSync(path.join(__dirname, '../../tests/program/transcripts/nine_unknowns.in'), 'utf8');

// What the page does with keys that are the browser's: whether the widget
// left each keydown to the browser (not cancelled).
async function browserKeys(page) {
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.ctrlKey, !e.defaultPrevented]));
    window.copied = null;
    document.addEventListener('copy', (e) => { window.copied = e.clipboardData.getData('text/plain'); });
  });
  const press = async (key, ctrl) => {
    if (ctrl) await page.keyboard.down('Control');
    await page.keyboard.press(key);
    if (ctrl) await page.keyboard.up('Control');
  };
  // Ctrl+C with text selected copies it, and the program goes on.
  await page.evaluate(() => {
    const buffer = window.cramer.terminal.buffer.active;
    for (let row = 0; row < buffer.length; ++row) {
      if (buffer.getLine(row).translateToString(true).startsWith('Solving')) window.cramer.terminal.select(0, row, 35);
    }
  });
  await press('c', true);
  const copied = await page.evaluate(() => window.copied);
  await page.evaluate(() => window.cramer.terminal.clearSelection());
  for (const [key, ctrl] of [['F5', false], ['r', true], ['f', true]]) await press(key, ctrl);
  // Ctrl+V pastes what was copied into the line; Ctrl+U takes it back.
  await press('v', true);
  await page.waitForFunction(() => window.cramer.idle(), { polling: 10 });
  const line = await page.evaluate(() => {
    const buffer = window.cramer.terminal.buffer.active;
    return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true);
  });
  await press('u', true);
  const seen = (await page.evaluate(() => window.keysSeen)).filter(([key]) => key !== 'Control');
  const wrong = [];
  if (copied !== 'Solving Equation System Linear AX=B') wrong.push(`Ctrl+C with a selection copied ${JSON.stringify(copied)}`);
  if (!line.endsWith('Solving Equation System Linear AX=B')) wrong.push(`Ctrl+V pasted no copy: ${JSON.stringify(line)}`);
  const kept = ['c', 'F5', 'r', 'f', 'v'];
  for (const [key, ctrl, left] of seen) {
    if (kept.includes(key) && !left) wrong.push(`${ctrl ? 'Ctrl+' : ''}${key} was kept from the browser`);
  }
  if (JSON.stringify(seen.map(([key]) => key)) !== JSON.stringify(kept)) {
    wrong.push(`keydowns seen: ${JSON.stringify(seen)}`);
  }
  return wrong;
}

// Whether the page shows the program ended: no cursor, and the cursor
// there while it ran.
async function cursorGone(page) {
  return page.evaluate(() => document.querySelector('.xterm-rows .xterm-cursor') === null);
}

// The program starts afresh on reload.
async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => window.cramer && window.cramer.idle(), { polling: 10 });
  return [];
}

// The page as a page: its language, title and font size, the terminal of
// 80 columns as high as the window, the keyboard focused, and the screen's
// text in the document (the screen-reader mode's tree).
async function asAPage(page) {
  const found = await page.evaluate(() => {
    const term = window.cramer.terminal;
    const rows = document.querySelector('.xterm-rows');
    const tree = document.querySelector('.xterm-accessibility-tree');
    return {
      lang: document.documentElement.lang,
      cols: term.cols,
      fontSize: parseFloat(getComputedStyle(rows).fontSize),
      unfilled: window.innerHeight - term.element.getBoundingClientRect().height,
      cell: term._core._renderService.dimensions.css.cell.height,
      focused: document.activeElement === term.textarea,
      text: tree ? tree.textContent : '',
    };
  });
  const wrong = [];
  if (found.lang !== 'en') wrong.push(`lang ${JSON.stringify(found.lang)}`);
  if (found.cols !== 80) wrong.push(`${found.cols} columns`);
  if (found.fontSize < 14) wrong.push(`a font of ${found.fontSize} px`);
  if (found.unfilled < 0 || found.unfilled >= found.cell) wrong.push(`${found.unfilled} px of the window's height unused`);
  if (!found.focused) wrong.push('the keyboard not on the terminal');
  if (!found.text.includes('Input your choice here:')) wrong.push('the screen\'s text not in the document');
  return wrong;
}

const cases = [
  { name: 'the example session', steps: [...example, { type: 'a' }], check: asAPage },
  { name: 'typed-ahead lines', steps: [{ type: '2\n1 1\n2 -1\n3\n0\nc3\n1 2 3 4 5 6 7 8 9 10 11 12\n' }] },
  {
    name: 'Backspace across the 80-column wrap',
    steps: [{ type: '2\n' }, { type: '1'.repeat(77) + '2'.repeat(10) }, { key: 'Backspace', times: 12 },
      { type: '3 4\n' }, { type: '5\n6\n7\n8\n' }],
  },
  { name: 'Not a number', steps: [{ type: 'x\n' }, { type: '2\n' }, { type: '1 y\n' }, { type: '1 2\n3 4\n5 6\n' }] },
  // Ctrl+Z stops nothing: no shell could resume the program (at the
  // native one's terminal, its group is orphaned).
  { name: 'the menu keys a, h, C and c, Ctrl+Z ignored', steps: [...example, { type: 'a' }, { key: 'Control+z' },
    { type: 'h' }, { type: 'C' }, { type: 'c' }, { type: '1' }, { key: 'Control+z' }, { type: '\n4\n8\n' }] },
  {
    name: 'Ctrl+C mid-line: status 255, the title inactive, the screen kept',
    steps: [{ type: '2\n' }, { type: '1 1' }, { key: 'Control+c' }],
    check: async (page) => ((await cursorGone(page)) ? [] : ['a cursor after the end']),
  },
  { name: 'Ctrl+\\ at the menu', steps: [...example, { key: 'Control+\\' }] },
  {
    name: 'Ctrl+D ends the input',
    steps: [...example, { type: 'c' }, { type: '1\n' }, { type: '7' }, { key: 'Control+d' }],
    check: async (page) => ((await cursorGone(page)) ? [] : ['a cursor after the end']),
  },
  {
    name: 'the cursor shows while the program runs',
    steps: [{ type: '2\n' }],
    check: async (page) => ((await cursorGone(page)) ? ['no cursor while the program runs'] : []),
  },
  { name: 'a pasted 9x9 system', steps: [{ paste: nineByNine, timed: 'pasted 9x9 answered' }, { type: 'c' },
    { paste: '2\n1 1\n2 -1\n3\n0\n' }] },
  {
    name: 'a resize of the window while a line is typed',
    steps: [{ type: '2\n1 1\n2 -1\n' }, { type: '3 ' }, { resize: { rows: 12 } }, { type: '0\n' }, { type: 'a' },
      { resize: { rows: 30 } }, { type: 'c2\n' }],
  },
  {
    name: 'the typed line laid out at the widget\'s own width',
    // Resized at the menu: a terminal reflowing its rows may move a cursor
    // that a tab left past the text (tmux does).
    steps: [...example, { resize: { cols: 50, rows: 25 } }, { type: 'c' }, { type: '2\n' }, { type: '9'.repeat(70) },
      { key: 'Backspace', times: 30 }, { type: ' 1\n2 3 4\n5 6\n' }],
  },
  {
    name: 'a wide character with Backspace',
    steps: [{ type: '2\n' }, { type: '中文1' }, { key: 'Backspace', times: 2 }, { type: ' ' + 'x'.repeat(66) + '中中' },
      { key: 'Backspace', times: 3 }, { type: '\n1 2 3\n4 5\n' }],
  },
  {
    name: 'the browser keeps its keys: copy with a selection, reload, find, paste',
    steps: [{ type: '2\n' }, { page: browserKeys }, { type: '1 1\n2 -1\n3\n0\n' }],
  },
  { name: 'reload starts the program afresh', steps: [{ type: '2\n1 1\n' }, { page: reload, restart: true }, { type: '1\n5\n9\n' }] },
];

module.exports = { cases };
