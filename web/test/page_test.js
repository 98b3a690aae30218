// SPDX-License-Identifier: MIT
// The page in headless Chromium against the native program at a
// pseudo-terminal of the same size (tmux): each case's keys are typed into
// both, and the page's screen (its text, its cursor, its title and the
// program's exit status) must be the native one's. Then the page as a
// hosted site: installable, and opened again with the network off.
// node page_test.js PAGE.html NATIVE_PROGRAM
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { cases: allCases } = require('./cases');

const [pageFile, native] = process.argv.slice(2);
if (!native) {
  console.error('usage: node page_test.js PAGE.html NATIVE_PROGRAM');
  process.exit(2);
}
// CRAMER_PAGE_CASES, a pattern, picks the cases whose names match.
const only = process.env.CRAMER_PAGE_CASES ? new RegExp(process.env.CRAMER_PAGE_CASES) : null;
const cases = allCases.filter((c) => !only || only.test(c.name));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Each line of the report also goes to CRAMER_PAGE_REPORT, for make
// test-web to show the times when the test passes.
const report = process.env.CRAMER_PAGE_REPORT;
if (report) fs.writeFileSync(report, '');
function say(line) {
  console.log(line);
  if (report) fs.appendFileSync(report, line + '\n');
}

// Debian's chromium, never one downloaded; its sandbox refuses root.
function chromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, 'chromium');
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch (e) {
      // on along the PATH
    }
  }
  console.error('page_test: chromium is missing: apt-get install chromium');
  process.exit(1);
}

// ---- The native program under tmux, on a server of the test's own ----

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cramer-page-test-'));
const socket = path.join(work, 'tmux');
// A pane's history is as long as the page's scrollback: set before the
// pane is made, in the server's configuration.
const tmuxConf = path.join(work, 'tmux.conf');
fs.writeFileSync(tmuxConf, 'set-option -g history-limit 10000\n');
function tmux(...args) {
  return execFileSync('tmux', ['-S', socket, '-f', tmuxConf, '-u', ...args], { encoding: 'utf8' });
}

class Native {
  // With `feed`, the program's input is that text, all at once, through a
  // pseudo-terminal of its own at the same size (script): tmux loses
  // some of a paste of hundreds of kilobytes.
  constructor(name, rows, cols = 80, feed = null) {
    this.target = name;
    this.cols = cols;
    this.statusFile = path.join(work, `${name}.status`);
    let program = `'${native}'`;
    if (feed !== null) {
      const file = path.join(work, `${name}.feed`);
      fs.writeFileSync(file, feed);
      // Once the program has its terminal in its own mode: no echo by the
      // terminal's.
      program = `(sleep 0.5; cat '${file}'; exec sleep 100000) | script -qfec "stty cols ${cols} rows ${rows}; ${program}" /dev/null`;
    }
    // The shell waits on the program with Ctrl+C caught, not ignored (the
    // program would keep it ignored), and stays so that the screen does.
    const command = `trap : INT QUIT; ${program}; echo $? > '${this.statusFile}'; exec sleep 100000`;
    tmux('new-session', '-d', '-s', name, '-x', String(cols), '-y', String(rows), 'sh', '-c', command);
    tmux('set-option', '-t', name, 'window-size', 'manual');
  }

  send(step) {
    if (step.type !== undefined || step.insert !== undefined) {
      // Enter as the key a terminal sends, the rest as typed.
      for (const [i, piece] of (step.type !== undefined ? step.type : step.insert).split('\n').entries()) {
        if (i > 0) tmux('send-keys', '-t', this.target, 'Enter');
        if (piece !== '') tmux('send-keys', '-t', this.target, '-l', piece);
      }
    } else if (step.key !== undefined) {
      const keys = { Enter: 'Enter', Backspace: 'BSpace', 'Control+c': 'C-c', 'Control+d': 'C-d', 'Control+z': 'C-z', 'Control+\\': 'C-\\' };
      for (let i = 0; i < (step.times || 1); ++i) tmux('send-keys', '-t', this.target, keys[step.key]);
    } else if (step.paste !== undefined) {
      // From a file: a big paste is more than a command's argument holds.
      const file = path.join(work, 'paste');
      fs.writeFileSync(file, step.paste);
      tmux('load-buffer', '-b', 'paste', file);
      tmux('paste-buffer', '-b', 'paste', '-d', '-t', this.target);
    } else if (step.resize !== undefined) {
      tmux('resize-window', '-t', this.target, '-x', String(step.resize.cols || this.cols), '-y', String(step.resize.rows));
    }
  }

  screen() {
    const text = tmux('capture-pane', '-p', '-t', this.target, '-S', '-', '-E', '-');
    const [x, y, history, ...title] = tmux('display-message', '-p', '-t', this.target,
      '#{cursor_x} #{cursor_y} #{history_size} #{pane_title}').replace(/\n$/, '').split(' ');
    return {
      lines: trimmed(text.replace(/\n$/, '').split('\n')),
      cursor: [Number(x), Number(y) + Number(history)],
      onScreen: [Number(x), Number(y)],
      title: title.join(' '),
    };
  }

  status() {
    try {
      return Number(fs.readFileSync(this.statusFile, 'utf8'));
    } catch (e) {
      return null;  // still running
    }
  }

  // Settled: the screen unchanged over a few polls.
  async settle(polls = 100) {
    let last = null;
    let same = 0;
    for (let i = 0; i < polls && same < 3; ++i) {
      await sleep(40);
      const now = JSON.stringify(this.screen());
      same = now === last ? same + 1 : 0;
      last = now;
    }
  }

  end() {
    tmux('kill-session', '-t', this.target);
  }
}

function trimmed(lines) {
  const out = lines.map((line) => line.replace(/ +$/, ''));
  while (out.length > 0 && out[out.length - 1] === '') out.pop();
  return out;
}

// ---- The page ----

async function pageScreen(page) {
  return page.evaluate(() => {
    const term = window.cramer.terminal;
    const buffer = term.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
    // At a full row the cursor waits past the last column, where tmux
    // shows it in that column.
    const x = Math.min(buffer.cursorX, term.cols - 1);
    return { lines, cursor: [x, buffer.cursorY + buffer.baseY], onScreen: [x, buffer.cursorY], title: document.title };
  }).then((screen) => ({ ...screen, lines: trimmed(screen.lines) }));
}

// Until the program waits for keys with none unread and the widget has
// drawn all it was given.
async function pageSettle(page, timeout = 10000) {
  await page.waitForFunction(() => window.cramer.idle(), { timeout, polling: 10 });
  await page.evaluate(() => new Promise((resolve) => window.cramer.terminal.write('', resolve)));
}

async function pageSend(page, step) {
  if (step.type !== undefined) {
    await page.keyboard.type(step.type);
  } else if (step.insert !== undefined) {
    // As an on-screen keyboard puts text in: no key events, Enter aside.
    const session = await page.target().createCDPSession();
    for (const [i, piece] of step.insert.split('\n').entries()) {
      if (i > 0) await page.keyboard.press('Enter');
      if (piece !== '') await session.send('Input.insertText', { text: piece });
    }
    await session.detach();
  } else if (step.key !== undefined) {
    for (let i = 0; i < (step.times || 1); ++i) {
      const keys = step.key.split('+');
      for (const k of keys.slice(0, -1)) await page.keyboard.down(k);
      await page.keyboard.press(keys[keys.length - 1]);
      for (const k of keys.slice(0, -1).reverse()) await page.keyboard.up(k);
    }
  } else if (step.paste !== undefined) {
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.querySelector('.xterm-helper-textarea')
        .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, step.paste);
  } else if (step.resize !== undefined) {
    if (step.resize.cols) {
      await page.evaluate((r) => window.cramer.terminal.resize(r.cols, r.rows), step.resize);
    } else {
      // The window itself: the page gives the widget the rows it holds.
      const height = await page.evaluate((rows) => {
        const cell = window.cramer.terminal._core._renderService.dimensions.css.cell.height;
        return Math.floor(cell * rows + cell / 2);
      }, step.resize.rows);
      await page.setViewport({ width: 1000, height });
      await page.waitForFunction((rows) => window.cramer.terminal.rows === rows, {}, step.resize.rows);
    }
  }
}

function diff(expected, got) {
  const out = [];
  const n = Math.max(expected.length, got.length);
  for (let i = 0; i < n; ++i) {
    if (expected[i] !== got[i]) {
      out.push(`  line ${i + 1}: native ${JSON.stringify(expected[i])}`);
      out.push(`  line ${i + 1}: page   ${JSON.stringify(got[i])}`);
      if (out.length > 12) break;
    }
  }
  return out.join('\n');
}

// A phone's keyboard coming up: the window keeps `fraction` of its height
// (the content resized, as Chromium on a phone does), and the terminal's
// rows follow; the native one is given the same size.
async function keyboardUp(page, nat, fraction) {
  const view = page.viewport();
  const rows = await page.evaluate(() => window.cramer.terminal.rows);
  await page.setViewport({ ...view, height: Math.round(view.height * fraction) });
  try {
    await page.waitForFunction((was) => window.cramer.terminal.rows !== was, { timeout: 3000 }, rows);
  } catch (e) {
    await page.setViewport(view);
    return ['the rows left as they were with the keyboard up'];
  }
  const size = await page.evaluate(() => [window.cramer.terminal.cols, window.cramer.terminal.rows]);
  nat.send({ resize: { cols: size[0], rows: size[1] } });
  await pageSettle(page);
  // The line being typed (the cursor's row) is on the screen left.
  const wrong = await page.evaluate(() => {
    const term = window.cramer.terminal;
    const row = term.element.querySelectorAll('.xterm-rows > div')[term.buffer.active.cursorY];
    const box = row.getBoundingClientRect();
    const view = window.visualViewport;
    return box.top >= view.offsetTop && box.bottom <= view.offsetTop + view.height + 0.5 ? [] :
      [`the cursor's row at ${box.top}-${box.bottom} px, the view ${view.offsetTop}+${view.height} px`];
  });
  await page.setViewport(view);
  await page.waitForFunction((was) => window.cramer.terminal.rows === was, {}, rows);
  nat.send({ resize: { cols: size[0], rows } });
  return wrong;
}

// The device turned on its side (or back): the page takes the columns and
// rows it then holds, and the native terminal is given them.
async function rotate(page, nat) {
  const view = page.viewport();
  const size = await page.evaluate(() => [window.cramer.terminal.cols, window.cramer.terminal.rows]);
  await page.setViewport({ ...view, width: view.height, height: view.width, isLandscape: !view.isLandscape });
  try {
    await page.waitForFunction((was) => window.cramer.terminal.cols !== was[0] || window.cramer.terminal.rows !== was[1],
      { timeout: 3000 }, size);
  } catch (e) {
    return ['the columns and rows left as they were on turning'];
  }
  const now = await page.evaluate(() => [window.cramer.terminal.cols, window.cramer.terminal.rows]);
  nat.send({ resize: { cols: now[0], rows: now[1] } });
  return [];
}

// Every row wholly in the window, its first column too, at a font of at
// least 14 px.
async function allInView(page) {
  return page.evaluate(() => {
    const term = window.cramer.terminal;
    const wrong = [];
    const size = parseFloat(getComputedStyle(term.element.querySelector('.xterm-rows')).fontSize);
    if (size < 14) wrong.push(`a font of ${size} px`);
    const rows = term.element.querySelectorAll('.xterm-rows > div');
    const width = document.documentElement.clientWidth;
    const height = window.visualViewport.height;
    for (const [i, row] of [...rows].entries()) {
      const box = row.getBoundingClientRect();
      const text = row.textContent.replace(/\s+$/, '');
      // The text's own width: the row's element may run past it.
      const range = document.createRange();
      range.selectNodeContents(row);
      const ink = range.getBoundingClientRect();
      if (box.left < 0 || (text !== '' && ink.right > width + 0.5) || box.top < 0 || box.bottom > height + 0.5) {
        wrong.push(`row ${i + 1} (${JSON.stringify(text.slice(0, 20))}) at ${box.left}..${ink.right} x ` +
          `${box.top}..${box.bottom}, the window ${width} x ${height}`);
        if (wrong.length > 3) break;
      }
    }
    return wrong;
  });
}

async function openPage(browser, url, problems, view) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url().slice(0, 100)));
  // Nothing is fetched but the page and what it holds (the program's
  // WebAssembly, as a data: address): it works offline.
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (r.url() === url || r.url().startsWith('data:')) return r.continue();
    problems.push('fetched ' + r.url().slice(0, 100));
    return r.abort();
  });
  if (view && view.device) await page.emulate(puppeteer.KnownDevices[view.device]);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: (view && view.scheme) || 'dark' }]);
  return page;
}

function viewport(view) {
  return (view && view.viewport) || (view && view.device ? puppeteer.KnownDevices[view.device].viewport :
    { width: 1000, height: 600 });
}

// ---- The hosted site ----

// The site folder served from 127.0.0.1 (a secure origin) by a server of
// the test's own: the page installable and, once visited, opened again
// with the server gone and the network off.
async function hostedSite(browser, siteDir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
    '.png': 'image/png', '.svg': 'image/svg+xml' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    const file = path.join(siteDir, path.normalize(name));
    if (!file.startsWith(siteDir) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const wrong = [];
  const page = await browser.newPage();
  page.on('pageerror', (e) => wrong.push(e.message));
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.cramer.idle(), { polling: 10 });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    const session = await page.target().createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    for (const e of installabilityErrors) wrong.push(`not installable: ${e.errorId}`);
    const { url: manifest, errors } = await session.send('Page.getAppManifest');
    if (!manifest.endsWith('/manifest.webmanifest')) wrong.push(`manifest at ${manifest}`);
    for (const e of errors) wrong.push(`manifest: ${e.message}`);
    await session.detach();
    await new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => window.cramer && window.cramer.idle(), { polling: 10, timeout: 10000 });
    await page.keyboard.type('2\n1 1\n2 -1\n3\n0\n');
    await page.waitForFunction(() => window.cramer.idle(), { polling: 10 });
    const text = await pageScreen(page);
    if (!text.lines.some((line) => /^x\[1\]= +-3\/-3= +1$/.test(line))) wrong.push(`offline, no answer: ${JSON.stringify(text.lines.slice(-12))}`);
  } catch (e) {
    wrong.push(String(e));
  } finally {
    server.close();
    await page.close();
  }
  return wrong;
}

async function main() {
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'cramer-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userData}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, pipe: true });
  const url = 'file://' + path.resolve(pageFile);
  const failures = [];
  const figures = {};
  const started = Date.now();
  try {
    const problems = [];
    const desktop = await openPage(browser, url, problems, null);
    for (const c of cases) {
      // A case with a view of its own (a device, a window, a scheme) has a
      // page of its own.
      const page = c.view ? await openPage(browser, url, problems, c.view) : desktop;
      await page.setViewport(viewport(c.view));
      const t0 = Date.now();
      await page.goto(url);
      await pageSettle(page);
      const firstPrompt = await page.evaluate(() => window.cramer.firstWait);
      const [cols, rows] = await page.evaluate(() => [window.cramer.terminal.cols, window.cramer.terminal.rows]);
      const name = 'case' + cases.indexOf(c);
      const feed = c.feed ? c.steps.map((step) => step.type || step.paste || '').join('') : null;
      let nat = new Native(name, rows, cols, feed);
      await nat.settle();
      const notes = [];
      const stepWrong = [];
      try {
        for (const step of c.steps) {
          let t = Date.now();
          if (step.page) {
            stepWrong.push(...(await step.page(page)));
            if (step.restart) {
              nat.end();
              nat = new Native(name + 'again', rows, cols);
            }
          } else if (step.keyboard) {
            stepWrong.push(...(await keyboardUp(page, nat, step.keyboard)));
          } else if (step.rotate) {
            stepWrong.push(...(await rotate(page, nat)));
          } else {
            if (!c.feed) nat.send(step);
            t = Date.now();
            await pageSend(page, step);
          }
          // A long step (a big paste) has long to be answered.
          await pageSettle(page, step.slow ? 120000 : 10000);
          if (step.timed) {
            const ms = Date.now() - t;
            notes.push(`${step.timed} in ${ms} ms`);
            (figures[step.timed] = figures[step.timed] || []).push(ms);
          }
          await nat.settle(step.slow ? 3000 : 100);
        }
        const wrong = [...stepWrong];
        let got = await pageScreen(page);
        if (!c.pageOnly) {
          let want = nat.screen();
          // A slow native run is given time to catch up.
          for (let i = 0; i < 50 && JSON.stringify(want.lines.slice(-500)) !== JSON.stringify(got.lines.slice(-500)); ++i) {
            await sleep(40);
            want = nat.screen();
          }
          // Past its history's limit, tmux drops a tenth of it at once: a
          // long case compares its last `c.lastLines` lines.
          const last = (screen) => (c.lastLines ? { lines: screen.lines.slice(-c.lastLines), cursor: screen.onScreen } :
            screen);
          const [w, g] = [last(want), last(got)];
          if (JSON.stringify(w.lines) !== JSON.stringify(g.lines)) wrong.push('screen text:\n' + diff(w.lines, g.lines));
          if (JSON.stringify(w.cursor) !== JSON.stringify(g.cursor)) {
            wrong.push(`cursor: native ${w.cursor}, page ${g.cursor}`);
          }
          // The title the program gave the terminal, else the page's own:
          // "cramer" (after its end, the program's inactive title).
          const untitled = want.title === '' || want.title === os.hostname();
          const title = !untitled ? want.title : nat.status() === null ? 'cramer' : '(Inactive cramer)';
          if (got.title !== title && !c.feed) wrong.push(`title: expected ${JSON.stringify(title)}, page ${JSON.stringify(got.title)}`);
        }
        const status = await page.evaluate(() => window.cramer.status);
        if (!c.pageOnly && !c.feed && status !== nat.status()) wrong.push(`exit status: native ${nat.status()}, page ${status}`);
        if (c.view && !c.pageOnly) wrong.push(...(await allInView(page)));
        if (c.check) wrong.push(...(await c.check(page, status)));
        wrong.push(...problems.splice(0));
        (figures['first prompt'] = figures['first prompt'] || []).push(firstPrompt);
        const timing = [`${cols}x${rows}`, `first prompt ${firstPrompt.toFixed(0)} ms`, ...notes].join(', ');
        if (wrong.length) {
          failures.push(c.name);
          say(`FAIL ${c.name} (${timing})\n  ${wrong.join('\n  ')}`);
        } else {
          say(`ok   ${c.name}: ${got.lines.length} lines (${timing}, ${Date.now() - t0} ms)`);
        }
      } finally {
        nat.end();
        if (page !== desktop) await page.close();
      }
    }
    if (!only || only.test('hosted site')) {
      const t0 = Date.now();
      const wrong = await hostedSite(browser, path.join(path.dirname(path.resolve(pageFile)), 'site'));
      if (wrong.length) {
        failures.push('hosted site');
        say(`FAIL the hosted site, installable and offline\n  ${wrong.join('\n  ')}`);
      } else {
        say(`ok   the hosted site: installable, opened again offline (${Date.now() - t0} ms)`);
      }
    }
  } finally {
    await browser.close();
    try {
      execFileSync('tmux', ['-S', socket, 'kill-server'], { stdio: 'ignore' });
    } catch (e) {
      // none left
    }
    fs.rmSync(userData, { recursive: true, force: true });
    fs.rmSync(work, { recursive: true, force: true });
  }
  say(`page: ${fs.statSync(pageFile).size} bytes; ${cases.length} cases in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  // Each figure's median over the cases, and its slowest.
  const median = (ms) => [...ms].sort((a, b) => a - b)[Math.floor((ms.length - 1) / 2)];
  say('figures: ' + Object.entries(figures).map(([what, ms]) =>
    `${what} ${median(ms).toFixed(0)} ms${ms.length > 1 ? ` (at most ${Math.max(...ms).toFixed(0)})` : ''}`).join('; '));
  if (failures.length) {
    say(`page_test: ${failures.length} failed: ${failures.join(', ')}`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
