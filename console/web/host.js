// SPDX-License-Identifier: MIT
// The web side's host, linked into the program (emcc --js-library): the
// calls of console/web/host.h. In a page, Module.cramerHost is the terminal
// widget's side (web/page.js); under node, the process's own streams.
// A host has:
//   isTerminal(fd), isPipe(fd), columns(fd)
//   read(fd, size): a Uint8Array of at most size bytes (empty at the end of
//     the input), a number (an interruption, a resize, minus an errno), or
//     null when nothing is there yet
//   readable(fd): 1 when read would give bytes or the end, 0 when not yet,
//     or the interruption
//   whenChanged(wake, ms): calls wake() once, at the next key, interruption
//     or resize, or after ms milliseconds (never, for ms < 0)
//   write(fd, bytes): 0, or an errno
//   takeResized()
mergeInto(LibraryManager.library, {
  $cramerWeb__deps: ['$cramerNodeHost'],
  $cramerWeb: {
    current: null,
    watching: false,
    host: function() {
      if (!cramerWeb.current) {
        cramerWeb.current = Module['cramerHost'] || cramerNodeHost();
      }
      return cramerWeb.current;
    },
    // Once main has slept, its return comes back to the waking host, not
    // to the runtime that called it: the end is taken from there, so that
    // the runtime exits with main's status (and Module.onExit hears of it)
    // as it does after _exit.
    watchEnd: function() {
      if (cramerWeb.watching) return;
      cramerWeb.watching = true;
      Promise.resolve().then(function() {
        Asyncify.whenDone().then(function(status) {
          try {
            exit(status);
          } catch (e) {
            if (!(e instanceof ExitStatus)) throw e;
          }
        }, function(e) {
          if (!(e instanceof ExitStatus)) throw e;
        });
      });
    },
  },

  // Under node the streams are files and pipes, read and written as they
  // are: a read blocks the process until bytes come, as the program's own
  // read does elsewhere.
  $cramerNodeHost: function() {
    var fs = require('fs');
    var errnos = {
      'EPIPE': {{{ cDefine('EPIPE') }}}, 'EBADF': {{{ cDefine('EBADF') }}}, 'EIO': {{{ cDefine('EIO') }}},
      'ENOSPC': {{{ cDefine('ENOSPC') }}}, 'EISDIR': {{{ cDefine('EISDIR') }}}, 'EINVAL': {{{ cDefine('EINVAL') }}},
      'EFBIG': {{{ cDefine('EFBIG') }}}, 'EDQUOT': {{{ cDefine('EDQUOT') }}}, 'ECONNRESET': {{{ cDefine('ECONNRESET') }}},
    };
    var errnoOf = function(e) { return errnos[e.code] || {{{ cDefine('EIO') }}}; };
    // A descriptor another program left non-blocking: wait a little, as a
    // blocking call would, and try again.
    var pause = new Int32Array(new SharedArrayBuffer(4));
    var again = function(e) {
      if (e.code !== 'EAGAIN') return false;
      Atomics.wait(pause, 0, 0, 1);
      return true;
    };
    return {
      isTerminal: function(fd) { return false; },
      isPipe: function(fd) {
        try {
          var status = fs.fstatSync(fd);
          return status.isFIFO() || status.isSocket();
        } catch (e) {
          return false;
        }
      },
      columns: function(fd) { return 0; },
      read: function(fd, size) {
        var bytes = new Uint8Array(size);
        for (;;) {
          try {
            return bytes.subarray(0, fs.readSync(fd, bytes, 0, size, null));
          } catch (e) {
            if (e.code === 'EOF') return bytes.subarray(0, 0);
            if (!again(e)) return -errnoOf(e);
          }
        }
      },
      readable: function(fd) { return 1; },
      whenChanged: function(wake, ms) { wake(); },
      write: function(fd, bytes) {
        var done = 0;
        while (done < bytes.length) {
          try {
            done += fs.writeSync(fd, bytes, done, bytes.length - done);
          } catch (e) {
            if (!again(e)) return errnoOf(e);
          }
        }
        return 0;
      },
      takeResized: function() { return false; },
    };
  },

  cramer_web_is_terminal__deps: ['$cramerWeb'],
  cramer_web_is_terminal: function(fd) { return cramerWeb.host().isTerminal(fd) ? 1 : 0; },

  cramer_web_is_pipe__deps: ['$cramerWeb'],
  cramer_web_is_pipe: function(fd) { return cramerWeb.host().isPipe(fd) ? 1 : 0; },

  cramer_web_columns__deps: ['$cramerWeb'],
  cramer_web_columns: function(fd) { return cramerWeb.host().columns(fd); },

  cramer_web_take_resized__deps: ['$cramerWeb'],
  cramer_web_take_resized: function() { return cramerWeb.host().takeResized() ? 1 : 0; },

  cramer_web_write__deps: ['$cramerWeb'],
  cramer_web_write: function(fd, data, size) {
    return cramerWeb.host().write(fd, HEAPU8.subarray(data, data + size));
  },

  // The reads answer at once when something is there (no unwinding of the
  // stack), and sleep until the host wakes them otherwise.
  cramer_web_read__deps: ['$cramerWeb'],
  cramer_web_read: function(fd, buffer, size) {
    return Asyncify.handleSleep(function(wakeUp) {
      var host = cramerWeb.host();
      var attempt = function() {
        var got = host.read(fd, size);
        if (got === null) {
          cramerWeb.watchEnd();
          host.whenChanged(attempt, -1);
        } else if (typeof got === 'number') {
          wakeUp(got);
        } else {
          HEAPU8.set(got, buffer);
          wakeUp(got.length);
        }
      };
      attempt();
    });
  },

  cramer_web_wait_readable__deps: ['$cramerWeb'],
  cramer_web_wait_readable: function(fd, ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var host = cramerWeb.host();
      var deadline = Date.now() + ms;
      var attempt = function() {
        var ready = host.readable(fd);
        var left = deadline - Date.now();
        if (ready !== 0 || (ms >= 0 && left <= 0)) {
          wakeUp(ready);
        } else {
          cramerWeb.watchEnd();
          host.whenChanged(attempt, ms < 0 ? -1 : left);
        }
      };
      attempt();
    });
  },
});
