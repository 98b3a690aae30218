// SPDX-License-Identifier: MIT
// The page's console: a terminal widget of 80 columns as high as the
// window, and the terminal driver's side of the program (the host of
// console/web/host.js). Keys go to the program unechoed, one by one; it
// edits and echoes the line itself, as at a terminal in its own mode.
(function () {
  'use strict';

  var kColumns = 80;
  var kInterrupted = -1000;  // console/web/host.h
  var kResized = -1001;
  var kInactive = '(Inactive cramer)';

  var term = new Terminal({
    cols: kColumns,
    rows: 24,
    fontSize: 16,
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
  term.open(screen);

  // For the tests and for anyone curious: the widget, and the program's
  // end once it comes.
  var state = {
    terminal: term,
    status: null,
    firstWait: null,
    // Whether the program waits for keys with none left unread (or has
    // ended): what it writes then is all there is until the next key.
    idle: function () { return ended || (waiter !== null && queue.length === 0); },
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

  function isExit(e) {
    return e && e.name === 'ExitStatus';
  }

  // The program goes on from its read; its end comes out of it as an
  // ExitStatus thrown by the runtime.
  function wake() {
    var w = waiter;
    waiter = null;
    clearTimeout(timer);
    if (w) {
      try {
        w();
      } catch (e) {
        if (!isExit(e)) throw e;
      }
    }
  }

  // What the terminal driver does with the keys: Ctrl+C and Ctrl+\ end the
  // program, Ctrl+Z is a stop that no shell could take back, so none.
  term.onData(function (data) {
    if (ended) return;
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

  // 80 columns, and as many rows as the window's height holds.
  function fit() {
    var core = term._core;
    var cell = core && core._renderService && core._renderService.dimensions.css.cell;
    if (!cell || !cell.height) return;
    var rows = Math.max(2, Math.floor(window.innerHeight / cell.height));
    if (rows !== term.rows) term.resize(term.cols, rows);
  }
  window.addEventListener('resize', fit);
  term.onResize(function () {
    resized = true;
    resizeWakes = true;
    wake();
  });
  fit();
  resized = false;
  resizeWakes = false;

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
    // program's memory now.
    write: function (fd, bytes) {
      term.write(bytes.slice());
      return 0;
    },
    takeResized: function () {
      var was = resized;
      resized = false;
      return was;
    },
  };

  // The program has ended: the screen stays as it left it, without a
  // cursor, and the title says so.
  function end(status) {
    ended = true;
    state.status = status;
    term.options.cursorBlink = false;
    term.write('\x1b[?25l', function () {
      document.title = kInactive;
    });
    document.title = kInactive;
  }

  window.Module = {
    cramerHost: host,
    onExit: end,
    print: function () {},
    printErr: function (text) { console.error(text); },
  };
  term.focus();
})();
