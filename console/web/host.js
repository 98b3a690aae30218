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
//   behind(fd), whenCaughtUp(wake) (optional): whether the program should
//     wait after a write, and the call of wake() once it need no longer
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
  // are. A read waits on the event loop (Asyncify), so that an ending
  // signal is heard while the program waits for its input.
  $cramerNodeHost: function() {
    var fs = require('fs');
    var errnos = {
      'EPIPE': {{{ cDefine('EPIPE') }}}, 'EBADF': {{{ cDefine('EBADF') }}}, 'EIO': {{{ cDefine('EIO') }}},
      'ENOSPC': {{{ cDefine('ENOSPC') }}}, 'EISDIR': {{{ cDefine('EISDIR') }}}, 'EINVAL': {{{ cDefine('EINVAL') }}},
      'EFBIG': {{{ cDefine('EFBIG') }}}, 'EDQUOT': {{{ cDefine('EDQUOT') }}}, 'ECONNRESET': {{{ cDefine('ECONNRESET') }}},
    };
    var errnoOf = function(e) { return errnos[e.code] || {{{ cDefine('EIO') }}}; };
    // Node puts /dev/null, opened for reading and writing, in the place of
    // a standard stream it found closed; the program's own open of it
    // (< /dev/null, > /dev/null) is for one way. A closed stream stays
    // closed to the program: its read or write fails as the kernel's would.
    var closed = [0, 1, 2].map(function(fd) {
      try {
        var flags = parseInt(/^flags:\s*([0-7]+)/m.exec(fs.readFileSync('/proc/self/fdinfo/' + fd, 'utf8'))[1], 8);
        return fs.readlinkSync('/proc/self/fd/' + fd) === '/dev/null' && (flags & 3) === 2;
      } catch (e) {
        return false;  // no /proc: taken as open
      }
    });
    var isClosed = function(fd) { return fd <= 2 && closed[fd]; };
    // The ending signals end the program with 255, as its handlers do
    // elsewhere; under node no stream is a terminal, so there is no line
    // to end and no title to set.
    ['SIGINT', 'SIGQUIT', 'SIGTERM', 'SIGHUP'].forEach(function(signal) {
      process.on(signal, function() { process.exit(255); });
    });
    // A descriptor another program left non-blocking: wait a little, as a
    // blocking call would, and try again.
    var pause = new Int32Array(new SharedArrayBuffer(4));
    var again = function(e) {
      if (e.code !== 'EAGAIN') return false;
      Atomics.wait(pause, 0, 0, 1);
      return true;
    };
    // A read of a file is done by node's threads. A pipe, a socket or a
    // terminal is read as a stream on the event loop instead: a thread
    // blocked on it would keep the process from ending on a signal.
    var got = null;  // {fd, bytes or a number}: a read done, not yet taken
    var reading = false;
    var waiting = null;
    var done = function(fd, value) {
      reading = false;
      got = { fd: fd, value: value };
      var wake = waiting;
      waiting = null;
      if (wake) wake();
    };
    var streams = {};
    var stream = function(fd) {
      if (!(fd in streams)) {
        var status = null;
        try {
          status = fs.fstatSync(fd);
        } catch (e) {
          // the read says why
        }
        var kind = status && (status.isFIFO() || status.isSocket() || status.isCharacterDevice() && require('tty').isatty(fd));
        streams[fd] = null;
        if (kind) {
          var s = require('tty').isatty(fd) ? new (require('tty').ReadStream)(fd) : new (require('net').Socket)({ fd: fd, readable: true, writable: false });
          s.pause();
          var chunks = [];
          var ended = null;
          s.on('data', function(chunk) {
            chunks.push(new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length));
            s.pause();
            if (reading) streams[fd].take();
          });
          s.on('end', function() {
            ended = new Uint8Array(0);
            if (reading) streams[fd].take();
          });
          s.on('error', function(e) {
            ended = -errnoOf(e);
            if (reading) streams[fd].take();
          });
          streams[fd] = {
            take: function() {
              if (chunks.length > 0) done(fd, chunks.shift());
              else if (ended !== null) done(fd, ended);
              else s.resume();
            },
          };
        }
      }
      return streams[fd];
    };
    var start = function(fd, size) {
      reading = true;
      var s = stream(fd);
      if (s) {
        s.take();
        return;
      }
      var bytes = new Uint8Array(size);
      fs.read(fd, bytes, 0, size, null, function(e, count) {
        if (e && e.code === 'EAGAIN') {
          setTimeout(function() { start(fd, size); }, 1);
          return;
        }
        done(fd, e ? (e.code === 'EOF' ? bytes.subarray(0, 0) : -errnoOf(e)) : bytes.subarray(0, count));
      });
    };
    return {
      isTerminal: function(fd) { return false; },
      isPipe: function(fd) {
        if (isClosed(fd)) return false;
        try {
          var status = fs.fstatSync(fd);
          return status.isFIFO() || status.isSocket();
        } catch (e) {
          return false;
        }
      },
      columns: function(fd) { return 0; },
      read: function(fd, size) {
        if (isClosed(fd)) return -{{{ cDefine('EBADF') }}};
        if (got !== null && got.fd === fd) {
          var value = got.value;
          if (typeof value === 'number' || value.length <= size) {
            got = null;
            return value;
          }
          got.value = value.subarray(size);
          return value.subarray(0, size);
        }
        if (!reading) start(fd, size);
        return null;
      },
      readable: function(fd) { return 1; },
      whenChanged: function(wake, ms) {
        if (got !== null) wake();
        else waiting = wake;
      },
      write: function(fd, bytes) {
        if (isClosed(fd)) return {{{ cDefine('EBADF') }}};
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
  // A host that holds more of the output than it has shown (the page's
  // widget, behind) has the program wait until it has caught up: its flow
  // control, as a terminal's full output queue blocks a write.
  cramer_web_write: function(fd, data, size) {
    return Asyncify.handleSleep(function(wakeUp) {
      var host = cramerWeb.host();
      var error = host.write(fd, HEAPU8.subarray(data, data + size));
      if (error === 0 && host.behind && host.behind(fd)) {
        cramerWeb.watchEnd();
        host.whenCaughtUp(function() { wakeUp(0); });
      } else {
        wakeUp(error);
      }
    });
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
