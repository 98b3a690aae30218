// SPDX-License-Identifier: MIT
// The page's console: a terminal widget as wide as the window (at most 80
// columns) and as high as what the window shows, and the terminal driver's
// side of the program (the host of console/web/host.js). Keys go to the
// program unechoed, one by one; it edits and echoes the line itself, as at
// a terminal in its own mode.
(function () {
  'use strict';

  var kColumns = 80;
  var kFont = 16;  // CSS px
  var kSmallFont = 14;  // where 80 columns at kFont do not fit: still legible
  var kInterrupted = -1000;  // console/web/host.h
  var kResized = -1001;
  // The program waits while the widget holds more than kBehind bytes it
  // has not shown, until it holds kCaughtUp at most.
  var kBehind = 131072;
  var kCaughtUp = 16384;
  var kSaidLines = 200;  // the newest lines kept in the page's live region

  // White on black, or black on white where the system prefers light: 21:1.
  var themes = {
    dark: { background: '#000000', foreground: '#ffffff', cursor: '#ffffff', cursorAccent: '#000000',
      selectionBackground: '#ffffff', selectionForeground: '#000000' },
    light: { background: '#ffffff', foreground: '#000000', cursor: '#000000', cursorAccent: '#ffffff',
      selectionBackground: '#000000', selectionForeground: '#ffffff' },
  };
  var light = window.matchMedia('(prefers-color-scheme: light)');

  var term = new Terminal({
    cols: kColumns,
    rows: 24,
    fontSize: kFont,
    theme: light.matches ? themes.light : themes.dark,
    fontFamily: 'DejaVu Sans Mono, Liberation Mono, Menlo, Consolas, monospace',
    // The screen's text in the document for screen readers, and for the
    // browser's find.
    screenReaderMode: true,
    scrollback: 10000,
    cursorBlink: true,
    // The terminal's output processing: a line feed starts the next line
    // at its first column.
    convertEol: true,
  });
  var screen = document.getElementById('console');
  var fitter = new FitAddon.FitAddon();
  term.loadAddon(fitter);
  term.open(screen);
  light.addEventListener('change', function () {
    term.options.theme = light.matches ? themes.light : themes.dark;
  });

  // The widget's own announcements give up on a pasted system ("too much
  // output"): the page's live region says each line instead.
  var widgetSays = screen.querySelector('.live-region');
  if (widgetSays) {
    widgetSays.setAttribute('aria-live', 'off');
    widgetSays.setAttribute('aria-hidden', 'true');
  }
  var said = document.getElementById('said');
  var toSay = [];
  var sayTimer = null;
  function say() {
    sayTimer = null;
    var lines = toSay.splice(0).slice(-kSaidLines);
    var more = document.createDocumentFragment();
    lines.forEach(function (line) {
      var row = document.createElement('div');
      row.textContent = line;
      more.appendChild(row);
    });
    said.appendChild(more);
    while (said.childNodes.length > kSaidLines) said.removeChild(said.firstChild);
  }
  // A line is said once it is ended: its rows, the wrapped ones with it.
  term.onLineFeed(function () {
    var buffer = term.buffer.active;
    var last = buffer.baseY + buffer.cursorY - 1;
    var first = last;
    while (first > 0 && buffer.getLine(first) && buffer.getLine(first).isWrapped) --first;
    var text = '';
    for (var row = first; row <= last; ++row) {
      var line = buffer.getLine(row);
      if (line) text += line.translateToString(row === last);
    }
    if (text.trim() === '') return;
    toSay.push(text);
    if (toSay.length > kSaidLines) toSay.shift();
    if (sayTimer === null) sayTimer = setTimeout(say, 100);
  });

  // For the tests and for anyone curious: the widget, and the program's
  // end once it comes.
  var state = {
    terminal: term,
    status: null,
    firstWait: null,
    // Whether the program waits for keys with none left unread (or has
    // ended): what it writes then is all there is until the next key.
    idle: function () { return ended || (waiter !== null && queue.length === 0); },
    fitter: fitter,
    // The most the widget has held unshown.
    mostBehind: 0,
  };
  window.cramer = state;

  var encoder = new TextEncoder();
  var queue = [];  // Uint8Arrays of keys not yet read
  var interrupted = false;
  var resized = false;  // till the program asks (take_resized)
  var resizeWakes = false;  // till a read has been interrupted by it, as by SIGWINCH
  var ended = false;
  var waiter = null;
  var timer = null;
  var unshown = 0;  // bytes written to the widget, not yet shown
  var caughtUp = null;

  function isExit(e) {
    return e && e.name === 'ExitStatus';
  }

  // The program goes on from where it waited; its end comes out of it as
  // an ExitStatus thrown by the runtime.
  function run(w) {
    try {
      w();
    } catch (e) {
      if (!isExit(e)) throw e;
    }
  }

  // From its read.
  function wake() {
    var w = waiter;
    waiter = null;
    clearTimeout(timer);
    if (w) run(w);
  }

  // What the terminal driver does with the keys: Ctrl+C and Ctrl+\ end the
  // program, Ctrl+Z is a stop that no shell could take back, so none.
  term.onData(function (data) {
    if (ended) {
      if (data === '\r') again();
      return;
    }
    var text = '';
    for (var i = 0; i < data.length; ++i) {
      var ch = data[i];
      if (ch === '\x03' || ch === '\x1c') {
        interrupted = true;
        wake();
        return;
      }
      if (ch !== '\x1a') text += ch;
    }
    if (text !== '') {
      queue.push(encoder.encode(text));
      wake();
    }
  });

  // Text put in without a key held (an emoji picker, a screen keyboard):
  // the widget leaves it alone in screen-reader mode, where the page takes
  // it as the widget would otherwise. Keys and input methods are the
  // widget's.
  var textarea = term.textarea;
  var keysDown = 0;
  textarea.addEventListener('keydown', function () { keysDown = 1; }, true);
  textarea.addEventListener('keyup', function () { keysDown = 0; }, true);
  textarea.addEventListener('input', function (e) {
    if (e.data && e.inputType === 'insertText' && !e.isComposing && keysDown === 0) {
      textarea.value = '';
      term.input(e.data, true);
    }
  });

  // Keys the browser keeps: copy when there is a selection (without one,
  // Ctrl+C is the terminal's), paste, reload, find, zoom, full screen and
  // the developer tools. The program takes none of them as a key.
  term.attachCustomKeyEventHandler(function (e) {
    if (e.type !== 'keydown') return true;
    var ctrl = e.ctrlKey || e.metaKey;
    var key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    if (ctrl && key === 'c') return !term.hasSelection();
    if (ctrl && (key === 'v' || key === 'r' || key === 'f' || key === '+' || key === '-' || key === '=' || key === '0')) {
      return false;
    }
    return !(key === 'F5' || key === 'F11' || key === 'F12');
  });

  term.onTitleChange(function (title) {
    document.title = title;
  });

  // The page follows the visual viewport: a phone's keyboard takes the
  // rows it covers, so that the line typed stays in view. A pinch zoom
  // leaves the terminal as it is.
  var page = document.getElementById('page');
  var view = window.visualViewport;
  function follow() {
    if (!view || view.scale > 1.01) return;
    page.style.top = view.offsetTop + 'px';
    page.style.height = view.height + 'px';
  }

  // As many columns as the window holds (at most 80, at 16 px or, where
  // those do not fit, at 14 px) and rows, as a terminal window has: the
  // program hears each change as a resize.
  var fittedWidth = -1;  // the width the font was chosen for
  function fit() {
    follow();
    var size;
    if (screen.clientWidth !== fittedWidth) {
      fittedWidth = screen.clientWidth;
      if (term.options.fontSize !== kFont) term.options.fontSize = kFont;
      size = fitter.proposeDimensions();
      if (size && size.cols < kColumns) term.options.fontSize = kSmallFont;
    }
    size = fitter.proposeDimensions();
    if (!size || !(size.cols > 0) || !(size.rows > 0)) return;
    var cols = Math.max(2, Math.min(kColumns, size.cols));
    var rows = Math.max(2, size.rows);
    if (cols !== term.cols || rows !== term.rows) term.resize(cols, rows);
    term.scrollToBottom();
  }
  window.addEventListener('resize', fit);
  if (view) {
    view.addEventListener('resize', fit);
    view.addEventListener('scroll', fit);
  }
  term.onResize(function () {
    if (ended) return;
    resized = true;
    resizeWakes = true;
    wake();
  });
  fit();
  resized = false;
  resizeWakes = false;

  // A tap anywhere on the page brings the keyboard (a phone's too).
  page.addEventListener('click', function (e) {
    if (!ended && !(e.target instanceof HTMLButtonElement)) term.focus();
  });

  var host = {
    isTerminal: function (fd) { return fd >= 0 && fd <= 2; },
    isPipe: function (fd) { return false; },
    columns: function (fd) { return term.cols; },
    read: function (fd, size) {
      if (interrupted) return kInterrupted;
      if (resizeWakes) {
        resizeWakes = false;
        return kResized;
      }
      if (queue.length === 0) {
        if (state.firstWait === null) state.firstWait = performance.now();
        return null;
      }
      var first = queue[0];
      if (first.length <= size) {
        queue.shift();
        return first;
      }
      queue[0] = first.subarray(size);
      return first.subarray(0, size);
    },
    readable: function (fd) {
      if (interrupted) return kInterrupted;
      return queue.length > 0 ? 1 : 0;
    },
    whenChanged: function (wake, ms) {
      waiter = wake;
      if (ms >= 0) timer = setTimeout(function () { if (waiter === wake) { waiter = null; wake(); } }, ms);
    },
    // The widget takes the bytes later: they are copied out of the
    // program's memory now. It tells when it has shown them.
    write: function (fd, bytes) {
      var size = bytes.length;
      unshown += size;
      if (unshown > state.mostBehind) state.mostBehind = unshown;
      term.write(bytes.slice(), function () {
        unshown -= size;
        if (unshown <= kCaughtUp && caughtUp) {
          var w = caughtUp;
          caughtUp = null;
          run(w);
        }
      });
      return 0;
    },
    behind: function (fd) { return unshown > kBehind; },
    whenCaughtUp: function (wake) { caughtUp = wake; },
    takeResized: function () {
      var was = resized;
      resized = false;
      return was;
    },
  };

  // The program has ended: the screen stays as it left it, without a
  // cursor (its title is the program's last word), and below it the page
  // says so, with a way to start again.
  var notice = document.getElementById('ended');
  function end(status) {
    ended = true;
    state.status = status;
    term.options.cursorBlink = false;
    term.write('\x1b[?25l');
    var text = document.createElement('p');
    text.textContent = 'cramer has ended.';
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Start cramer again';
    button.addEventListener('click', again);
    notice.appendChild(text);
    notice.appendChild(button);
    fit();
    button.focus();
  }

  // Afresh, as a reload starts it.
  function again() {
    window.location.reload();
  }

  window.Module = {
    cramerHost: host,
    onExit: end,
    print: function () {},
    printErr: function (text) { console.error(text); },
  };
  term.focus();
})();
