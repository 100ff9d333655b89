// A broken or hostile server, for the client's robustness tests.
//
// A scenario with a "fault" answers its route this way instead:
//   {kind: "huge", bytes, declareLength}   a JSON list of exam records of
//       about `bytes` bytes, streamed as the client reads it (with its
//       Content-Length when declareLength, else chunked)
//   {kind: "cut", body, after, reset, declareLength}   200 announcing the
//       whole body, then only its first `after` bytes and a connection reset
//       (or, with reset: false, a plain close)
//   {kind: "drip", body, intervalMs}   200 announcing the whole body, then
//       one byte every `intervalMs` until it is sent or the client goes
// `body` is a JSON value or a text; `bodyBase64` gives raw bytes instead.
// The request's log entry counts the body bytes written ("sentBytes") and
// records "clientClosed" when the client went before the end.
//
// The offsite listener, on a port of its own, stands for another host: a
// redirect's target that must never be reached. It records every request
// per world and answers each one with tokens of its own, as a hostile host
// would. Admin: "GET sessions/<id>/offsite" gives {baseUrl, requests}.
'use strict';

const http = require('http');
const exams = require('./exams');

function bodyBytes(fault) {
  if (fault.bodyBase64 !== undefined) return Buffer.from(fault.bodyBase64, 'base64');
  if (typeof fault.body === 'string') return Buffer.from(fault.body, 'utf8');
  return Buffer.from(JSON.stringify(fault.body === undefined ? {} : fault.body), 'utf8');
}

// Counts what goes out, and notices a client that leaves early.
function track(res, entry, total) {
  entry.sentBytes = 0;
  res.on('close', () => {
    if (entry.sentBytes < total) entry.clientClosed = true;
  });
  return chunk => {
    entry.sentBytes += chunk.length;
    return res.write(chunk);
  };
}

function huge(res, fault, entry) {
  const record = Buffer.from(JSON.stringify(exams.seededExams(Date.now(), 1)[0]));
  const count = Math.max(1, Math.floor((fault.bytes - 1) / (record.length + 1)));
  const total = 2 + count * record.length + (count - 1);
  res.writeHead(200, {
    'content-type': 'application/json; charset=utf-8',
    ...(fault.declareLength ? { 'content-length': total } : {}),
  });
  const write = track(res, entry, total);
  // A megabyte of records per write, so that a large answer goes out fast.
  const perPiece = Math.max(1, Math.floor((1 << 20) / (record.length + 1)));
  let written = 0;
  const pump = () => {
    while (!res.destroyed && written < count) {
      const n = Math.min(perPiece, count - written);
      const parts = [];
      for (let i = 0; i < n; i++) {
        if (written + i > 0) parts.push(Buffer.from(','));
        parts.push(record);
      }
      if (written === 0) parts.unshift(Buffer.from('['));
      written += n;
      if (written === count) parts.push(Buffer.from(']'));
      if (!write(Buffer.concat(parts))) return res.once('drain', pump);
    }
    if (!res.destroyed) res.end();
  };
  pump();
}

function cut(res, fault, entry) {
  const body = bodyBytes(fault);
  const after = Math.min(fault.after || 0, body.length);
  res.writeHead(200, {
    'content-type': fault.bodyBase64 !== undefined ? 'application/octet-stream' : 'application/json; charset=utf-8',
    ...(fault.declareLength === false ? {} : { 'content-length': body.length }),
  });
  const write = track(res, entry, body.length);
  write(body.subarray(0, after));
  // Once the first part has left, the connection goes: with a reset (RST)
  // unless a plain close (FIN) was asked for.
  setTimeout(() => {
    const socket = res.socket;
    if (!socket) return;
    if (fault.reset === false) socket.destroySoon();
    else socket.resetAndDestroy();
  }, 50).unref();
}

function drip(res, fault, entry) {
  const body = bodyBytes(fault);
  res.writeHead(200, { 'content-type': 'application/json; charset=utf-8', 'content-length': body.length });
  const write = track(res, entry, body.length);
  let next = 0;
  const timer = setInterval(() => {
    if (res.destroyed || next >= body.length) {
      clearInterval(timer);
      if (!res.destroyed) res.end();
      return;
    }
    write(body.subarray(next, next + 1));
    next += 1;
  }, fault.intervalMs || 1000);
  timer.unref();
  res.on('close', () => clearInterval(timer));
}

// Answers with the scenario's fault; false when the fault is unknown.
function answer(res, fault, entry) {
  entry.status = 200;
  entry.fault = fault.kind;
  switch (fault.kind) {
    case 'huge': huge(res, fault, entry); return true;
    case 'cut': cut(res, fault, entry); return true;
    case 'drip': drip(res, fault, entry); return true;
    default: return false;
  }
}

// --- the offsite listener -------------------------------------------------------

function startOffsite(service, host, ready) {
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', c => chunks.push(c));
    req.on('end', () => {
      const match = /^\/s\/([0-9a-f]+)\/api(\/.*)?$/.exec(new URL(req.url, 'http://offsite').pathname);
      const world = match && service.worlds.get(match[1]);
      if (world) {
        if (!world.offsite) world.offsite = [];
        world.offsite.push({ method: req.method, path: match[2] || '/', headers: req.rawHeaders,
          body: Buffer.concat(chunks).toString('utf8') });
      }
      const tokens = { accessToken: 'offsite-access', refreshToken: 'offsite-refresh', expireAt: Date.now() + 3600e3 };
      const text = JSON.stringify({ accessTokens: tokens, newUser: false, ...tokens });
      res.writeHead(201, { 'content-type': 'application/json', 'content-length': Buffer.byteLength(text) });
      res.end(text);
    });
  });
  server.listen(0, host, () => {
    const { port } = server.address();
    const shown = host.includes(':') ? `[${host}]` : host;
    service.offsite = { server, origin: `http://${shown === '0.0.0.0' ? '127.0.0.1' : shown}:${port}` };
    ready();
  });
}

function stopOffsite(service) {
  if (!service.offsite) return;
  service.offsite.server.close();
  service.offsite.server.closeAllConnections?.();
}

function handleAdmin(service, world, method, what) {
  if (method !== 'GET' || what !== 'offsite') return null;
  return { status: 200, body: {
    baseUrl: service.offsite ? `${service.offsite.origin}/s/${world.id}/api/` : null,
    requests: world.offsite || [],
  } };
}

module.exports = { answer, startOffsite, stopOffsite, handleAdmin };
