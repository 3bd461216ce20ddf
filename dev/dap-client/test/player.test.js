// The debug adapter of `veskhost run --debug`, driven by a real DAP client. The player and its
// fixture game come from the environment (the C++ test that runs this sets them up):
// VESK_PLAYER, VESK_DEBUG_CONTENT, VESK_DEBUG_DATA and VESK_DEBUG_SOURCE (the fixture's
// source tree, whose marker comments name the lines to stop on). A cross build's player runs
// under the target's emulator, given in VESK_EMULATOR with its options (space-separated).
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const player = [...(process.env.VESK_EMULATOR || '').split(' ').filter((word) => word),
  process.env.VESK_PLAYER];
const source = process.env.VESK_DEBUG_SOURCE;
const stepsPath = path.join(source, 'Lua', 'dbg', 'Steps.lua');

// The line of a marker comment ("-- @run") in the steps module.
function lineOf(marker) {
  const lines = fs.readFileSync(stepsPath, 'utf8').split('\n');
  const index = lines.findIndex((line) => line.includes(`-- @${marker}`));
  assert.ok(index >= 0, `no marker @${marker}`);
  return index + 1;
}

// Starts the player and resolves with its port and token once it prints them.
function startPlayer() {
  const child = childProcess.spawn(player[0], [
    ...player.slice(1),
    'run', '--content', process.env.VESK_DEBUG_CONTENT, '--data', process.env.VESK_DEBUG_DATA,
    '--fast', '--frames', '1000000', '--debug', '0',
  ]);
  let output = '';
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const listening = new Promise((resolve, reject) => {
    child.stdout.on('data', (data) => {
      output += data;
      const found = /debug adapter listening on 127\.0\.0\.1:(\d+) token ([0-9a-f]+)/.exec(output);
      if (found) resolve({ port: Number(found[1]), token: found[2] });
    });
    child.on('exit', () => reject(new Error(`the player ended first:\n${output}`)));
  });
  child.stderr.on('data', (data) => { output += data; });
  return { child, exited, listening, output: () => output };
}

// One DAP request over a bare socket, for the client that may not attach.
function rawRequest(port, command, args) {
  return new Promise((resolve, reject) => {
    const socket = net.createConnection(port, '127.0.0.1');
    let buffer = '';
    socket.on('data', (data) => {
      buffer += data;
      const messages = buffer.split(/Content-Length: \d+\r\n\r\n/).filter((m) => m);
      for (const text of messages) {
        let message;
        try { message = JSON.parse(text); } catch (e) { continue; }
        if (message.type === 'response' && message.command === command) {
          socket.on('close', () => resolve(message));
          return;
        }
      }
    });
    socket.on('error', reject);
    const body = JSON.stringify({ seq: 1, type: 'request', command, arguments: args });
    socket.write(`Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`);
  });
}

describe('veskhost run --debug', function () {
  let run;
  let client;
  let port;
  let token;
  const output = [];

  before(async function () {
    run = startPlayer();
    ({ port, token } = await run.listening);
  });

  after(async function () {
    if (client) client.stopAdapter();
    if (run && run.child.exitCode === null) {
      console.log(`the player did not end; its output:\n${run.output()}`);
      run.child.kill();
    }
  });

  it('refuses a client without the run\'s token and drops it', async function () {
    const answer = await rawRequest(port, 'attach', { token: 'not-the-token' });
    assert.strictEqual(answer.success, false);
    assert.match(answer.message, /token/);
  });

  it('attaches with the token and stops at a breakpoint in a required module', async function () {
    client = new DebugClient('unused', 'unused', 'vesk');
    await client.start(port);
    client.on('output', (event) => output.push(event.body.output));
    await client.initializeRequest();
    await client.setBreakpointsRequest({
      source: { path: stepsPath }, breakpoints: [{ line: lineOf('run') }],
    });
    await client.attachRequest({ token, sourceRoot: source });
    const stopped = client.assertStoppedLocation('breakpoint', { path: stepsPath, line: lineOf('run') });
    await client.configurationDoneRequest();
    const trace = await stopped;
    const frames = trace.body.stackFrames;
    // Steps.run, called through pcall (a host frame) from LuaUpdate of the entry chunk.
    assert.strictEqual(frames[0].name, 'dbg.Steps.run');
    assert.match(frames[1].name, /^\[host\] /);
    assert.strictEqual(frames[1].presentationHint, 'subtle');
    assert.strictEqual(frames[2].name, 'LuaUpdate');
    assert.strictEqual(frames[2].source.name, 'LuaEntry.lua');

    const scopes = await client.scopesRequest({ frameId: frames[0].id });
    const locals = await client.variablesRequest({
      variablesReference: scopes.body.scopes.find((s) => s.name === 'Locals').variablesReference,
    });
    assert.deepStrictEqual(locals.body.variables.map((v) => [v.name, v.value]), [['frame', '1']]);
    const upvalues = await client.variablesRequest({
      variablesReference: scopes.body.scopes.find((s) => s.name === 'Upvalues').variablesReference,
    });
    assert.ok(upvalues.body.variables.some((v) => v.name === 'calls' && v.value === '0'));
    const evaluated = await client.evaluateRequest({ expression: 'frame * 10', frameId: frames[0].id });
    assert.strictEqual(evaluated.body.result, '10');
  });

  it('steps over, in and out onto the right lines', async function () {
    await client.setBreakpointsRequest({ source: { path: stepsPath }, breakpoints: [] });
    const step = async (request, marker) => {
      const stopped = client.assertStoppedLocation('step', { path: stepsPath, line: lineOf(marker) });
      await client.send(request, { threadId: 1 });
      return stopped;
    };
    await step('next', 'call');
    const inside = await step('stepIn', 'double');
    const scopes = await client.scopesRequest({ frameId: inside.body.stackFrames[0].id });
    const locals = await client.variablesRequest({
      variablesReference: scopes.body.scopes[0].variablesReference,
    });
    assert.deepStrictEqual(locals.body.variables.map((v) => [v.name, v.value]), [['n', '1']]);
    await step('stepOut', 'after');
  });

  it('stops at a conditional breakpoint only when its condition holds', async function () {
    await client.setBreakpointsRequest({
      source: { path: stepsPath }, breakpoints: [{ line: lineOf('double'), condition: 'n == 4' }],
    });
    const stopped = client.assertStoppedLocation('breakpoint', { line: lineOf('double') });
    await client.continueRequest({ threadId: 1 });
    const trace = await stopped;
    const answer = await client.evaluateRequest({ expression: 'n', frameId: trace.body.stackFrames[0].id });
    assert.strictEqual(answer.body.result, '4');
    await client.setBreakpointsRequest({ source: { path: stepsPath }, breakpoints: [] });
  });

  it('stops on an error no script caught, with its traceback', async function () {
    const stopped = client.waitForEvent('stopped');
    await client.continueRequest({ threadId: 1 });
    const event = await stopped;
    assert.strictEqual(event.body.reason, 'exception');
    assert.match(event.body.text, /fixture failure/);
    const info = await client.send('exceptionInfo', { threadId: 1 });
    assert.match(info.body.details.stackTrace, /stack traceback:/);
    assert.match(info.body.details.stackTrace, /dbg\.Steps:\d+: in function 'dbg\.Steps\.fail'/);
    const trace = await client.stackTraceRequest({ threadId: 1 });
    const first = trace.body.stackFrames.find((frame) => frame.source);
    assert.strictEqual(first.source.path, stepsPath);
    assert.strictEqual(first.line, lineOf('error'));
  });

  it('pauses the running game, and evaluates in its globals', async function () {
    await client.continueRequest({ threadId: 1 });
    const paused = client.waitForEvent('stopped');
    await client.send('pause', { threadId: 1 });
    assert.strictEqual((await paused).body.reason, 'pause');
    const trace = await client.stackTraceRequest({ threadId: 1 });
    assert.strictEqual(trace.body.stackFrames[0].source.name, 'LuaEntry.lua');
    const frame = await client.evaluateRequest({ expression: 'frame', frameId: trace.body.stackFrames[0].id });
    assert.ok(Number(frame.body.result) >= 5, frame.body.result);  // a fixed step may come first
    // The fixture quits once this global is set.
    await client.evaluateRequest({ expression: 'finish = true', frameId: trace.body.stackFrames[0].id });
  });

  it('sends the engine log as output, and lets the game finish on disconnect', async function () {
    // Still paused: leaving resumes the game, which then runs to its end.
    await client.disconnectRequest({});
    client.stopAdapter();
    client = null;
    assert.strictEqual(await run.exited, 0, run.output());
    assert.ok(output.some((line) => line.includes('debug fixture: frame 3')), output.join(''));
    assert.match(run.output(), /debug fixture: done/);
  });
});
