// SPDX-License-Identifier: MIT
// The keys of each case, typed alike into the page and into the native
// program at its pseudo-terminal. A step is keys typed ({type}, with \n as
// Enter), a key pressed ({key}, `times` over), a paste ({paste}), a resize
// ({resize: {rows, cols}}: without cols, of the window), a phone's keyboard
// coming up ({keyboard: the height it leaves}), the device turned
// ({rotate}), text put in as an on-screen keyboard does ({insert}), or a
// check of the page's own ({page}: the native program has no such thing).
// A case's `view` is the device, window or colour scheme it has.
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
  // The widget puts the screen's text in the document a moment after it
  // draws it.
  await page.waitForFunction(() => {
    const tree = document.querySelector('.xterm-accessibility-tree');
    return tree && tree.textContent.includes('Input your choice here:');
  }, { polling: 20, timeout: 2000 }).catch(() => {});
  const found = await page.evaluate(() => {
    const term = window.cramer.terminal;
    const rows = document.querySelector('.xterm-rows');
    const tree = document.querySelector('.xterm-accessibility-tree');
    return {
      lang: document.documentElement.lang,
      cols: term.cols,
      fontSize: parseFloat(getComputedStyle(rows).fontSize),
      unfilled: window.innerHeight - term.element.querySelector('.xterm-screen').getBoundingClientRect().height,
      cell: term._core._renderService.dimensions.css.cell.height,
      focused: document.activeElement === term.textarea,
      text: tree ? tree.textContent : '',
    };
  });
  const wrong = [];
  if (found.lang !== 'en') wrong.push(`lang ${JSON.stringify(found.lang)}`);
  if (found.cols !== 80) wrong.push(`${found.cols} columns`);
  wrong.push(...(await contrast('dark')(page)));
  if (found.fontSize < 14) wrong.push(`a font of ${found.fontSize} px`);
  if (found.unfilled < 0 || found.unfilled >= found.cell) wrong.push(`${found.unfilled} px of the window's height unused`);
  if (!found.focused) wrong.push('the keyboard not on the terminal');
  if (!found.text.includes('Input your choice here:')) wrong.push('the screen\'s text not in the document');
  return wrong;
}

// The live regions of the page's accessibility tree (as a screen reader
// has them): each one's role and text.
async function liveRegions(page) {
  const session = await page.target().createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const textOf = (n) => {
    if (!n) return '';
    if (n.role && n.role.value === 'StaticText') return (n.name && n.name.value) + '\n';
    return (n.childIds || []).map((id) => textOf(byId.get(id))).join('');
  };
  const live = (n) => (n.properties || []).some((p) => p.name === 'live' && p.value.value !== 'off');
  return nodes.filter((n) => !n.ignored && live(n)).map((n) => ({ role: n.role && n.role.value, text: textOf(n) }));
}

// Until `test` holds of the live regions, a second at most.
async function heard(page, test) {
  let regions = [];
  for (let i = 0; i < 25; ++i) {
    regions = await liveRegions(page);
    if (test(regions)) return [];
    await new Promise((resolve) => setTimeout(resolve, 40));
  }
  return [`live regions: ${JSON.stringify(regions).slice(0, 400)}`];
}

// A pasted system's answer is heard, each row of it, and nothing says
// there was too much to announce.
async function answerHeard(page) {
  const rows = ['-22.3575', '-59.8049', '29.7056'];
  const wrong = await heard(page, (regions) => regions.some((r) => rows.every((row) => r.text.includes(row))));
  for (const r of await liveRegions(page)) {
    if (r.text.includes('Too much output')) wrong.push(`a live region says ${JSON.stringify(r.text.slice(0, 80))}`);
  }
  return wrong;
}

// The contrast of the terminal's text and of the page's own (the notice)
// against their backgrounds: at least 7:1; and light on dark or dark on
// light as the system prefers.
function contrast(scheme) {
  return async (page) => {
    const colours = await page.evaluate(() => {
      const rgb = (css) => css.match(/[\d.]+/g).slice(0, 3).map(Number);
      const term = window.cramer.terminal.element;
      const notice = document.getElementById('ended');
      return {
        terminal: [rgb(getComputedStyle(term.querySelector('.xterm-rows')).color),
          rgb(getComputedStyle(term.querySelector('.xterm-viewport')).backgroundColor)],
        page: [rgb(getComputedStyle(notice).color), rgb(getComputedStyle(document.body).backgroundColor)],
      };
    });
    const luminance = (c) => {
      const [r, g, b] = c.map((v) => { const x = v / 255; return x <= 0.04045 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4; });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const wrong = [];
    for (const [what, [fg, bg]] of Object.entries(colours)) {
      const [a, b] = [luminance(fg), luminance(bg)];
      const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      if (ratio < 7) wrong.push(`${what}: contrast ${ratio.toFixed(1)}:1 (${fg} on ${bg})`);
      if ((scheme === 'light') !== (b > a)) wrong.push(`${what}: ${fg} on ${bg} for a ${scheme} scheme`);
    }
    return wrong;
  };
}

// The ended page: a notice outside the terminal, heard, with a button
// that Enter presses; then the program afresh.
async function endedNotice(page) {
  const found = await page.evaluate(() => {
    const notice = document.getElementById('ended');
    const button = notice.querySelector('button');
    const box = notice.getBoundingClientRect();
    return {
      text: notice.textContent,
      inTerminal: window.cramer.terminal.element.contains(notice),
      focused: button !== null && document.activeElement === button,
      inView: box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight + 0.5,
    };
  });
  const wrong = [];
  if (!found.text.includes('cramer has ended.')) wrong.push(`the notice says ${JSON.stringify(found.text)}`);
  if (found.inTerminal) wrong.push('the notice in the terminal');
  if (!found.inView) wrong.push('the notice out of view');
  if (!found.focused) wrong.push('the button not focused');
  wrong.push(...(await heard(page, (regions) => regions.some((r) => r.role === 'status' && r.text.includes('cramer has ended.')))));
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await page.waitForFunction(() => window.cramer && window.cramer.idle() && window.cramer.status === null, { polling: 10 });
  const notice = await page.evaluate(() => document.getElementById('ended').textContent);
  if (notice !== '') wrong.push(`started again, the notice still says ${JSON.stringify(notice)}`);
  return wrong;
}

// A tap off the terminal (on a phone, on its margin) brings the keyboard.
async function tapFocuses(page) {
  await page.evaluate(() => document.activeElement.blur());
  const { width, height } = page.viewport();
  await page.touchscreen.tap(width - 2, height - 2);
  const focused = await page.evaluate(() => document.activeElement === window.cramer.terminal.textarea);
  return focused ? [] : ['a tap left the keyboard away'];
}

// `n` systems pasted after the menu, each answered.
function systems(n) {
  let text = '';
  for (let i = 0; i < n; ++i) text += `c2\n${(i % 97) + 1} 1\n2 -1\n3\n0\n`;
  return text;
}

// The widget's line feeds, counted from now; after one pasted system and
// then many, the many have as many lines each; the widget never held
// more than a bounded amount unshown.
async function countFrom(page) {
  await page.evaluate(() => {
    window.lineFeeds = 0;
    window.cramer.terminal.onLineFeed(() => { window.lineFeeds += 1; });
  });
  return [];
}
let perSystem = 0;
async function onePerSystem(page) {
  perSystem = await page.evaluate(() => window.lineFeeds);
  return perSystem > 0 ? [] : ['no line for a system'];
}
function allAnswered(n) {
  return async (page) => {
    const [lines, behind] = await page.evaluate(() => [window.lineFeeds, window.cramer.mostBehind]);
    const wrong = [];
    if (lines !== perSystem * (n + 1)) wrong.push(`${lines} lines for ${n + 1} systems of ${perSystem}`);
    if (behind > 1 << 20) wrong.push(`the widget held ${behind} bytes unshown`);
    return wrong;
  };
}

// Ctrl+C while a big paste is being answered ends the program at once,
// and the page answers meanwhile.
async function interruptPaste(page) {
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    document.querySelector('.xterm-helper-textarea')
      .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, '2\n1 1\n2 -1\n3\n0\n' + systems(10000));
  await new Promise((resolve) => setTimeout(resolve, 200));
  const wrong = [];
  const t = Date.now();
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  if (Date.now() - t > 500) wrong.push(`the page took ${Date.now() - t} ms to answer`);
  if (await page.evaluate(() => window.cramer.idle())) wrong.push('the paste answered before Ctrl+C');
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  try {
    await page.waitForFunction(() => window.cramer.status === 255, { polling: 10, timeout: 3000 });
  } catch (e) {
    wrong.push(`no end after Ctrl+C: status ${await page.evaluate(() => window.cramer.status)}`);
  }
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
  { name: 'a pasted 9x9 system, heard', steps: [{ paste: nineByNine, timed: 'pasted 9x9 answered' }, { page: answerHeard },
    { type: 'c' },
    { paste: '2\n1 1\n2 -1\n3\n0\n' }] },
  {
    name: 'a resize of the window while a line is typed',
    steps: [{ type: '2\n1 1\n2 -1\n' }, { type: '3 ' }, { resize: { rows: 12 }, timed: 'resize redrawn' }, { type: '0\n' },
      { type: 'a' },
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
  // Narrower than 80 columns: the terminal as wide as the window, every
  // column in view, the program's lines laid out at that width.
  {
    name: 'a phone: typed by its on-screen keyboard, the prompt above it, turned on its side',
    view: { device: 'Pixel 5' },
    steps: [{ insert: '2\n' }, { insert: '1 1\n2 -1\n' }, { type: '3\n0\n' }, { keyboard: 0.55 }, { page: tapFocuses },
      { type: 'a' }, { type: 'h' }, { rotate: true }, { type: 'c2\n1 2\n3 4\n5\n6\n' }],
  },
  { name: 'a small phone', view: { device: 'iPhone SE' }, steps: [...example, { type: 'a' }] },
  { name: 'a phone on its side', view: { device: 'Pixel 5 landscape' }, steps: [...example, { type: 'h' }] },
  { name: 'a tablet', view: { device: 'iPad Mini' }, steps: [...example, { type: 'h' }] },
  {
    name: 'a 500-px window, the light scheme',
    view: { viewport: { width: 500, height: 400 }, scheme: 'light' },
    steps: [...example, { type: 'a' }],
    check: contrast('light'),
  },
  {
    name: 'zoom 200 %',
    view: { viewport: { width: 640, height: 400, deviceScaleFactor: 2 } },
    steps: [...example, { type: 'c2\n' + '7'.repeat(60) + ' 1\n2 3\n4\n5\n' }],
  },
  {
    name: 'the ended page says so and starts again',
    steps: [...example, { type: 'c' }, { key: 'Control+d' }, { page: endedNotice, restart: true }, ...example],
  },
  // The native program is fed all of it at once (feed).
  {
    name: 'a 10,000-system paste answered in full, then Ctrl+C',
    feed: true,
    lastLines: 8000,
    steps: [...example, { page: countFrom }, { paste: systems(1) }, { page: onePerSystem },
      { paste: systems(10000), timed: '10,000 systems answered', slow: true }, { page: allAnswered(10000) }],
    check: async (page) => {
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
      await page.waitForFunction(() => window.cramer.status !== null, { polling: 10, timeout: 3000 }).catch(() => {});
      const status = await page.evaluate(() => window.cramer.status);
      return status === 255 ? [] : [`Ctrl+C after the paste: status ${status}`];
    },
  },
  { name: 'Ctrl+C in the middle of a big paste', pageOnly: true, steps: [{ page: interruptPaste }] },
];

module.exports = { cases };
