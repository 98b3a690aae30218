// SPDX-License-Identifier: MIT
// The page in headless Chromium against the native program at a
// pseudo-terminal of the same size (tmux): each case's keys are typed into
// both, and the page's screen (its text, its cursor, its title and the
// program's exit status) must be the native one's.
// node page_test.js PAGE.html NATIVE_PROGRAM
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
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
function tmux(...args) {
  return execFileSync('tmux', ['-S', socket, '-f', '/dev/null', '-u', ...args], { encoding: 'utf8' });
}

class Native {
  constructor(name, rows) {
    this.target = name;
    this.statusFile = path.join(work, `${name}.status`);
    // The shell waits on the program with Ctrl+C caught, not ignored (the
    // program would keep it ignored), and stays so that the screen does.
    const command = `trap : INT QUIT; '${native}'; echo $? > '${this.statusFile}'; exec sleep 100000`;
    tmux('new-session', '-d', '-s', name, '-x', '80', '-y', String(rows), 'sh', '-c', command);
    tmux('set-option', '-t', name, 'window-size', 'manual');
    tmux('set-option', '-t', name, 'history-limit', '10000');
  }

  send(step) {
    if (step.type !== undefined) {
      // Enter as the key a terminal sends, the rest as typed.
      for (const [i, piece] of step.type.split('\n').entries()) {
        if (i > 0) tmux('send-keys', '-t', this.target, 'Enter');
        if (piece !== '') tmux('send-keys', '-t', this.target, '-l', piece);
      }
    } else if (step.key !== undefined) {
      const keys = { Backspace: 'BSpace', 'Control+c': 'C-c', 'Control+d': 'C-d', 'Control+z': 'C-z', 'Control+\\': 'C-\\' };
      for (let i = 0; i < (step.times || 1); ++i) tmux('send-keys', '-t', this.target, keys[step.key]);
    } else if (step.paste !== undefined) {
      tmux('set-buffer', '-b', 'paste', '--', step.paste);
      tmux('paste-buffer', '-b', 'paste', '-d', '-t', this.target);
    } else if (step.resize !== undefined) {
      tmux('resize-window', '-t', this.target, '-x', String(step.resize.cols || 80), '-y', String(step.resize.rows));
    }
  }

  screen() {
    const text = tmux('capture-pane', '-p', '-t', this.target, '-S', '-', '-E', '-');
    const [x, y, history, ...title] = tmux('display-message', '-p', '-t', this.target,
      '#{cursor_x} #{cursor_y} #{history_size} #{pane_title}').replace(/\n$/, '').split(' ');
    return {
      lines: trimmed(text.replace(/\n$/, '').split('\n')),
      cursor: [Number(x), Number(y) + Number(history)],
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
  async settle() {
    let last = null;
    let same = 0;
    for (let i = 0; i < 100 && same < 3; ++i) {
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
    return { lines, cursor: [x, buffer.cursorY + buffer.baseY], title: document.title };
  }).then((screen) => ({ ...screen, lines: trimmed(screen.lines) }));
}

// Until the program waits for keys with none unread and the widget has
// drawn all it was given.
async function pageSettle(page) {
  await page.waitForFunction(() => window.cramer.idle(), { timeout: 10000, polling: 10 });
  await page.evaluate(() => new Promise((resolve) => window.cramer.terminal.write('', resolve)));
}

async function pageSend(page, step) {
  if (step.type !== undefined) {
    await page.keyboard.type(step.type);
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

async function main() {
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'cramer-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userData}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, pipe: true });
  const url = 'file://' + path.resolve(pageFile);
  const failures = [];
  const started = Date.now();
  try {
    const page = await browser.newPage();
    const problems = [];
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

    for (const c of cases) {
      await page.setViewport({ width: 1000, height: 600 });
      const t0 = Date.now();
      await page.goto(url);
      await pageSettle(page);
      const firstPrompt = await page.evaluate(() => window.cramer.firstWait);
      const rows = await page.evaluate(() => window.cramer.terminal.rows);
      const name = 'case' + cases.indexOf(c);
      let nat = new Native(name, rows);
      await nat.settle();
      const notes = [];
      const stepWrong = [];
      try {
        for (const step of c.steps) {
          const t = Date.now();
          if (step.page) {
            stepWrong.push(...(await step.page(page)));
            if (step.restart) {
              nat.end();
              nat = new Native(name + 'again', rows);
            }
          } else {
            nat.send(step);
            await pageSend(page, step);
          }
          await pageSettle(page);
          if (step.timed) notes.push(`${step.timed} in ${Date.now() - t} ms`);
          await nat.settle();
        }
        let want = nat.screen();
        let got = await pageScreen(page);
        // A slow native run is given time to catch up.
        for (let i = 0; i < 50 && JSON.stringify(want) !== JSON.stringify(got); ++i) {
          await sleep(40);
          want = nat.screen();
        }
        const wrong = [...stepWrong];
        if (JSON.stringify(want.lines) !== JSON.stringify(got.lines)) wrong.push('screen text:\n' + diff(want.lines, got.lines));
        if (JSON.stringify(want.cursor) !== JSON.stringify(got.cursor)) {
          wrong.push(`cursor: native ${want.cursor}, page ${got.cursor}`);
        }
        // The title the program gave the terminal, else the page's own:
        // "cramer", and "(Inactive cramer)" once the program has ended.
        const status = await page.evaluate(() => window.cramer.status);
        const untitled = want.title === '' || want.title === os.hostname();
        const title = !untitled ? want.title : nat.status() === null ? 'cramer' : '(Inactive cramer)';
        if (got.title !== title) wrong.push(`title: expected ${JSON.stringify(title)}, page ${JSON.stringify(got.title)}`);
        if (status !== nat.status()) wrong.push(`exit status: native ${nat.status()}, page ${status}`);
        if (c.check) wrong.push(...(await c.check(page, status)));
        wrong.push(...problems.splice(0));
        const timing = [`first prompt ${firstPrompt.toFixed(0)} ms`, ...notes].join(', ');
        if (wrong.length) {
          failures.push(c.name);
          say(`FAIL ${c.name} (${timing})\n  ${wrong.join('\n  ')}`);
        } else {
          say(`ok   ${c.name}: ${got.lines.length} lines (${timing}, ${Date.now() - t0} ms)`);
        }
      } finally {
        nat.end();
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
  if (failures.length) {
    say(`page_test: ${failures.length} failed: ${failures.join(', ')}`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
