// SPDX-License-Identifier: MIT
// The web build under node as the native program: with a standard stream
// closed, and ended by a signal, the same output, messages and status.
// node node_test.js CRAMER_JS NATIVE_PROGRAM
'use strict';
const { spawn } = require('child_process');

const [programJs, native] = process.argv.slice(2);
if (!native) {
  console.error('usage: node node_test.js CRAMER_JS NATIVE_PROGRAM');
  process.exit(2);
}
const web = `'${process.execPath}' '${programJs}'`;

// Each through sh, for its redirections: `<&-` and `>&-` close the stream.
const redirected = [
  { name: 'standard input closed', shell: '<&-', input: '' },
  { name: 'standard output closed', shell: '>&-', input: '2\n1 1\n2 -1\n3\n0\n' },
  { name: 'standard error closed', shell: '2>&-', input: '2\n1 1\n' },
  { name: 'standard input /dev/null', shell: '</dev/null', input: '' },
  { name: 'standard output /dev/null', shell: '>/dev/null', input: '2\n' },
];
// Ended by a signal while it waits for its input (the first prompt shown).
const signals = ['SIGTERM', 'SIGHUP', 'SIGINT'];

function run(command, input, signal) {
  return new Promise((resolve) => {
    const child = spawn('sh', ['-c', command], { stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    let sent = false;
    child.stdout.on('data', (b) => {
      out.push(b);
      if (signal && !sent && Buffer.concat(out).toString().includes('dimension:')) {
        sent = true;
        child.kill(signal);
      }
    });
    child.stderr.on('data', (b) => err.push(b));
    child.on('close', (status, bySignal) => resolve({
      stdout: Buffer.concat(out).toString(), stderr: Buffer.concat(err).toString(), status: status === null ? bySignal : status,
    }));
    if (signal) {
      child.stdin.write(input);  // and kept open: the program waits
    } else {
      child.stdin.end(input);
    }
    child.stdin.on('error', () => {});
  });
}

async function main() {
  const failures = [];
  const cases = [
    ...redirected.map((c) => ({ name: c.name, make: (p) => run(`exec ${p} ${c.shell}`, c.input) })),
    ...signals.map((s) => ({ name: s, make: (p) => run(`exec ${p}`, '', s) })),
  ];
  for (const c of cases) {
    const want = await c.make(`'${native}'`);
    const got = await c.make(web);
    const wrong = ['stdout', 'stderr', 'status'].filter((k) => want[k] !== got[k])
      .map((k) => `${k}: native ${JSON.stringify(want[k]).slice(-120)}, node ${JSON.stringify(got[k]).slice(-120)}`);
    if (wrong.length) {
      failures.push(c.name);
      console.log(`FAIL ${c.name}\n  ${wrong.join('\n  ')}`);
    } else {
      console.log(`ok   ${c.name}: status ${got.status}${got.stderr ? ', ' + JSON.stringify(got.stderr) : ''}`);
    }
  }
  if (failures.length) process.exit(1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
