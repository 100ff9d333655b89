// The proctoring session's part of the local exam service: the REST paths
// under /environment and the "/environment" Socket.IO namespace.
//
// A socket's handshake auth must carry a token that this service issued; the
// socket then belongs to that token's world. Tests drive the namespace
// through the admin path: emit events (raw payloads too, floods, one large
// payload), kick, silence the heartbeat, reject the next handshakes; and read
// what the sockets sent and the room videos the clients uploaded.
'use strict';

const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const livekit = require('./livekit');
const storage = require('./storage');
const users = require('./users');

function stateOf(world) {
  if (!world.environment) {
    world.environment = {
      reports: demoReports(Date.now()),
      socketLog: [],        // {type: 'connect'|'event'|'disconnect', ...}
      rejectAuth: 0,        // handshakes still to be refused
      holdConnected: false, // true: "client_connected" only when a test emits it
      genKeys: null,        // answer of gen-keys; null: the key script or the default below
      keyScript: null,      // how the keys follow the room uploads (POST key-script); null: the default
      roomUploads: 0,       // room videos uploaded since the world (or its key script) began
      roomVideos: [],       // the files of every room upload, {filename, contentType, data}, oldest first
      reportsByKey: new Map(), // "<profile id>:<Idempotency-Key>" to the report stored for it
      enteredExam: new Map(),  // profile id to the exam its examinee last entered (an exam_entered report)
      warnings: [],
    };
  }
  return world.environment;
}

function userOf(world, headers) {
  const value = headers['authorization'] || '';
  const match = /^Bearer (.+)$/.exec(value);
  return match ? world.users.get(world.accessTokens.get(match[1])) : undefined;
}

function numericId(user) {
  const digits = String(user.id).replace(/\D/g, '');
  return digits ? Number(digits) : 1;
}

function newReport(fields) {
  const now = new Date().toISOString();
  return { id: 'r-' + crypto.randomBytes(6).toString('hex'), createdAt: now, updatedAt: now,
    acknowledged: false, resolved: false, ...fields };
}

// The proctor console's demo: the examinees of the active demo exam (its
// group's members, users.js) with reports of several types and severities,
// some of them acknowledged, from the steps before the exam to alerts during
// it. Grouped answers are made from these.
const DEMO_EXAM_ID = 101;
// The stored ids of the demo's evidence videos, served by evidenceVideo().
const EVIDENCE_VIDEO_IDS = [7001, 7002];

function demoReports(now) {
  const MINUTE = 60 * 1000;
  const list = [];
  let seq = 0;
  const add = (studentId, minutesAgo, type, severity, details, extra = {}) => {
    const at = new Date(now - minutesAgo * MINUTE).toISOString();
    list.push({ id: `demo-${studentId}-${++seq}`, examId: DEMO_EXAM_ID, studentId, type, severity, details,
      source: extra.source || 'behavior_analysis', acknowledged: false, resolved: false, evidence: extra.evidence || {},
      createdAt: at, updatedAt: at, ...(extra.acknowledged ? { acknowledged: true, acknowledgedBy: 103,
        acknowledgedAt: at } : {}), ...(extra.count ? { count: extra.count } : {}) });
  };
  // 101: passed every step, then a few alerts during the exam.
  add(101, 29, 'exam_entered', 'low', 'آزمون‌دهنده وارد آزمون شد', { source: 'manual' });
  add(101, 28, 'room_verification_started', 'low', 'بررسی محیط آغاز شد', { source: 'room_monitoring' });
  add(101, 27, 'room_verification_passed', 'low', 'محیط آزمون تایید شد', { source: 'room_monitoring' });
  add(101, 26, 'face_verification_success', 'low', 'چهره تایید شد', { source: 'face_verification' });
  add(101, 25, 'exam_started', 'low', 'آزمون آغاز شد', { source: 'manual' });
  add(101, 20, 'tab_switch', 'medium', 'خروج از صفحهٔ آزمون', { count: 2 });
  add(101, 16, 'multiple_faces_detected', 'critical', 'بیش از یک چهره در تصویر دیده شد',
    { source: 'face_verification', evidence: { results: [{ embeddingId: 10 }, { embeddingId: 20 }, { embeddingId: 10 }] } });
  add(101, 12, 'tab_switch', 'medium', 'خروج دوباره از صفحهٔ آزمون', { acknowledged: true });
  add(101, 8, 'face_not_detected', 'high', 'چهره در تصویر نیست', { source: 'face_verification' });
  add(101, 5, 'unauthorized_application', 'high', 'برنامهٔ غیرمجاز باز شد', { acknowledged: true });
  add(101, 2, 'suspicious_behavior', 'critical', 'رفتار مشکوک', { evidence: { videoId: EVIDENCE_VIDEO_IDS } });
  // 102: the room check failed (acknowledged by a proctor), face check failed.
  add(102, 27, 'exam_entered', 'low', 'آزمون‌دهنده وارد آزمون شد', { source: 'manual' });
  add(102, 26, 'room_verification_started', 'low', 'بررسی محیط آغاز شد', { source: 'room_monitoring' });
  add(102, 25, 'room_verification_failed', 'high', 'محیط آزمون تایید نشد',
    { source: 'room_monitoring', acknowledged: true });
  add(102, 24, 'face_verification_failed', 'high', 'چهره تایید نشد', { source: 'face_verification' });
  add(102, 10, 'window_switch', 'medium', 'جابه‌جایی پنجره', { count: 3 });
  add(102, 4, 'room_too_dark', 'low', 'نور محیط کم است', { source: 'room_monitoring' });
  // 104: only entered so far.
  add(104, 3, 'exam_entered', 'low', 'آزمون‌دهنده وارد آزمون شد', { source: 'manual' });
  return list;
}

// A page of `list`: "page" from 1 and "pageSize" (default 10) of the query.
function pageOf(list, params) {
  const size = Math.max(1, Number(params.get('pageSize')) || 10);
  const page = Math.max(1, Number(params.get('page')) || 1);
  return list.slice((page - 1) * size, page * size);
}

// The exam's reports the admin query asks for, newest first.
function filteredReports(state, examId, params) {
  let reports = state.reports.filter(r => r.examId === examId);
  if (params.has('studentId')) reports = reports.filter(r => r.studentId === Number(params.get('studentId')));
  const severities = params.getAll('severity');
  if (severities.length) reports = reports.filter(r => severities.includes(r.severity));
  return reports.slice().reverse();
}

// How many reports the service holds about a student in an exam: the
// profile's "reportsCount" in the exam's group list.
function reportCount(world, examId, studentId) {
  return stateOf(world).reports.filter(r => r.examId === examId && r.studentId === studentId).length;
}

// A key as a key script describes it: {status, suggestions?, trialCount?, expiresInSeconds?}; null stays
// null. The trial count is the number of room uploads unless the script fixes it; a negative
// expiresInSeconds gives a key that has already expired.
function scriptedKey(spec, type, examId, uploads) {
  if (!spec) return null;
  const now = Date.now();
  const ttl = Number(spec.expiresInSeconds ?? 3600);
  return { key: (type === 'face' ? 'fk-' : 'rk-') + crypto.randomBytes(8).toString('hex'), examId,
    taskId: 't-' + type, type, status: spec.status ?? 'success', suggestions: spec.suggestions ?? null,
    trialCount: spec.trialCount ?? uploads, createdAt: new Date(now).toISOString(),
    expiredAt: new Date(now + ttl * 1000).toISOString() };
}

// The keys a world answers. A key script {face?, room?, roomAfterUpload?}: the face key (a successful
// one when the script leaves it out), the room key before any room upload (none when left out), and
// after the n-th upload the n-th entry of roomAfterUpload (a list; its last entry repeats; one key
// stands for a list of one; a successful key when left out). Without a script: a successful face key,
// no room key until a room video is uploaded, then a successful one.
function keysOf(state, examId) {
  const script = state.keyScript || {};
  const uploads = state.roomUploads;
  const face = 'face' in script ? script.face : { status: 'success', trialCount: 1 };
  let room = script.room ?? null;
  if (uploads > 0) {
    const after = 'roomAfterUpload' in script ? script.roomAfterUpload : { status: 'success' };
    const list = Array.isArray(after) ? after : [after];
    room = list.length ? list[Math.min(uploads, list.length) - 1] : null;
  }
  return { faceKey: scriptedKey(face, 'face', examId, uploads), roomKey: scriptedKey(room, 'room', examId, uploads) };
}

// The user's id as the service's records carry it (the profile's integer).
function profileId(user) {
  return users.profileIdOf(user.identifier) ?? numericId(user);
}

// Each examinee has a private room per exam, which proctors join too.
function privateRoomName(examId, studentId) {
  return `exam-${examId}-${studentId}`;
}

function displayName(user) {
  return [user.firstName, user.lastName].filter(Boolean).join(' ');
}

// The world's face check is done before the examinee enters (the key
// script's face key, a successful one unless it says otherwise): the service
// pushes its key once the examinee has entered and their socket is there
// (whichever comes second), as the real service pushes a key once its check
// is done, so that the room scan leads on to the waiting step.
function isEntered(report) {
  return String(report.type ?? '').toLowerCase() === 'exam_entered';
}

function pushFaceKey(service, world, user, examId) {
  const state = stateOf(world);
  const faceKey = (state.genKeys || keysOf(state, Number(examId))).faceKey;
  if (faceKey) emitToUser(service, world, user, 'exam_gen_key', faceKey);
}

function emitToUser(service, world, user, event, payload) {
  for (const socket of service.io.of('/environment').sockets.values()) {
    if (socket.data.world === world && socket.data.user === user) socket.emit(event, payload);
  }
}

function emitToWorld(service, world, event, payload) {
  for (const socket of service.io.of('/environment').sockets.values()) {
    if (socket.data.world === world) socket.emit(event, payload);
  }
}

// --- REST ---------------------------------------------------------------------

function handle(service, world, method, route, query, headers, body, entry, raw) {
  if (!route.startsWith('/environment/')) return null;
  const user = userOf(world, headers);
  if (!user) return { status: 401, body: { message: 'Unauthorized', error: 'Unauthorized', statusCode: 401 } };
  const state = stateOf(world);
  const json = body && typeof body === 'object' ? body : {};
  let m;

  if (method === 'POST' && route === '/environment/user/reports') {
    // A report sent again with the key of one already stored (its answer
    // was lost) is answered with the stored one and not stored twice.
    const key = headers['idempotency-key'];
    const kept = key && state.reportsByKey.get(`${profileId(user)}:${key}`);
    if (kept) return { status: 201, body: kept };
    // Filed under the examinee's profile id, as the proctor console asks for it.
    const report = newReport({ ...json, studentId: profileId(user), source: 'manual' });
    if (key) state.reportsByKey.set(`${profileId(user)}:${key}`, report);
    state.reports.push(report);
    emitToWorld(service, world, 'exam_node_report', report);
    if (isEntered(report)) {
      state.enteredExam.set(profileId(user), report.examId);
      pushFaceKey(service, world, user, report.examId);
    }
    return { status: 201, body: report };
  }
  if (method === 'GET' && (m = /^\/environment\/user\/gen-keys\/(\d+)$/.exec(route)))
    return { status: 200, body: state.genKeys || keysOf(state, Number(m[1])) };
  if (method === 'GET' && (m = /^\/environment\/stream-exam\/(\d+)$/.exec(route)))
    return { status: 200, body: {
      publicRoom: livekit.roomCredentials(`exam-${m[1]}-public`, String(profileId(user)), displayName(user)),
      privateRoom: livekit.roomCredentials(privateRoomName(m[1], profileId(user)), String(profileId(user)),
        displayName(user)),
    } };
  if (method === 'POST' && route === '/environment/room-verify-exam') {
    state.roomUploads++;
    // The files as they arrived, for tests that check what the client sent.
    for (const part of storage.parseMultipart(headers['content-type'], raw || Buffer.alloc(0)) || []) {
      if (part.filename !== null)
        state.roomVideos.push({ filename: part.filename, contentType: part.contentType, data: part.data });
    }
    const now = new Date().toISOString();
    return { status: 201, body: { id: 'v-' + crypto.randomBytes(6).toString('hex'), type: 'room', status: 'pending',
      mediaType: 'video', details: {}, createdAt: now, updatedAt: now } };
  }
  if (method === 'GET' && (m = /^\/environment\/admin\/connect\/(\d+)\/(\d+)$/.exec(route)))
    return { status: 200, body: livekit.roomCredentials(privateRoomName(m[1], m[2]), `proctor-${profileId(user)}`,
      displayName(user)) };
  if (method === 'POST' && route === '/environment/admin/request-media') {
    // Only the examinee named in the request hears it.
    for (const socket of service.io.of('/environment').sockets.values()) {
      if (socket.data.world === world && profileId(socket.data.user) === Number(json.studentId))
        socket.emit('request_media', { type: json.type });
    }
    return { status: 201 };
  }
  if (method === 'GET' && (m = /^\/environment\/admin\/exam\/(\d+)\/reports$/.exec(route))) {
    // Filtered by student and severities (repeated), paged, newest first.
    const params = new URLSearchParams(entry.rawQuery || '');
    const reports = filteredReports(state, Number(m[1]), params);
    return { status: 200, body: { total: reports.length, data: pageOf(reports, params) } };
  }
  if (method === 'GET' && (m = /^\/environment\/admin\/exam\/(\d+)\/reports\/grouped$/.exec(route))) {
    const params = new URLSearchParams(entry.rawQuery || '');
    params.delete('severity');
    const groups = new Map();
    for (const r of filteredReports(state, Number(m[1]), params)) {
      const key = String(r[query.groupBy] ?? 'other');
      if (!groups.has(key)) groups.set(key, []);
      groups.get(key).push(r);
    }
    const data = [...groups].map(([key, reports]) => ({ key, label: key, count: reports.length, reports }));
    return { status: 200, body: { total: data.length, data: pageOf(data, params) } };
  }
  if (method === 'PATCH' && (m = /^\/environment\/admin\/reports\/([^/]+)\/acknowledge$/.exec(route))) {
    const report = state.reports.find(r => r.id === decodeURIComponent(m[1]));
    if (!report) return { status: 404, body: { message: 'report not found', error: 'Not Found', statusCode: 404 } };
    Object.assign(report, { acknowledged: true, acknowledgedBy: numericId(user), adminNotes: json.notes ?? null,
      acknowledgedAt: new Date().toISOString() });
    return { status: 200, body: report };
  }
  if (method === 'POST' && route === '/environment/admin/send-expulsion-warning') {
    const warning = { id: 'w-' + crypto.randomBytes(6).toString('hex'), ...json, sentAt: new Date().toISOString(),
      sentBy: numericId(user), status: 'sent' };
    state.warnings.push(warning);
    emitToWorld(service, world, json.actionType === 'expulsion' ? 'examExpulsion' : 'examWarning', warning);
    return { status: 201, body: warning };
  }
  return null;
}

// --- the "/environment" namespace ------------------------------------------------

function attach(service) {
  const nsp = service.io.of('/environment');
  nsp.use((socket, next) => {
    const auth = socket.handshake.auth || {};
    let world = null;
    for (const candidate of service.worlds.values()) {
      if (typeof auth.token === 'string' && candidate.accessTokens.has(auth.token)) world = candidate;
    }
    if (!world) return next(new Error('unauthorized'));
    const state = stateOf(world);
    // The auth object as it arrived, keys in their order; the token itself
    // is a secret: only a short fingerprint of it is kept.
    const fingerprint = crypto.createHash('sha256').update(auth.token).digest('hex').slice(0, 12);
    state.socketLog.push({ type: 'connect', authKeys: Object.keys(auth), tokenFingerprint: fingerprint,
      auth: Object.fromEntries(Object.entries(auth).map(([k, v]) => [k, k === 'token' ? '<token>' : v])) });
    if (state.rejectAuth > 0) {
      state.rejectAuth--;
      return next(new Error('unauthorized'));
    }
    socket.data.world = world;
    socket.data.user = world.users.get(world.accessTokens.get(auth.token));
    next();
  });
  nsp.on('connection', socket => {
    const state = stateOf(socket.data.world);
    socket.onAny((event, ...args) => {
      const last = args[args.length - 1];
      const ack = typeof last === 'function';
      state.socketLog.push({ type: 'event', event, args: ack ? args.slice(0, -1) : args, ack });
    });
    socket.on('disconnect', reason => state.socketLog.push({ type: 'disconnect', reason }));
    if (!state.holdConnected)
      socket.emit('client_connected', { userId: socket.data.user.id, socketId: socket.id });
    const entered = state.enteredExam.get(profileId(socket.data.user));
    if (entered !== undefined) pushFaceKey(service, socket.data.world, socket.data.user, entered);
  });
}

// Admin: /__admin/sessions/<id>/environment/<what>
function admin(service, world, method, what, json) {
  const state = stateOf(world);
  const sockets = [...service.io.of('/environment').sockets.values()].filter(s => s.data.world === world);
  const video = /^room-videos\/(\d+)$/.exec(what);
  if (method === 'GET' && video) {
    // One uploaded room video's bytes, by its place in the list below.
    const kept = state.roomVideos[Number(video[1])];
    return kept ? { status: 200, body: kept.data } : { status: 404, body: { message: 'no such room video' } };
  }
  switch (`${method} ${what}`) {
    case 'GET room-videos':
      // The room uploads' files, oldest first (their bytes by room-videos/<index>).
      return { status: 200, body: state.roomVideos.map(({ filename, contentType, data }) =>
        ({ filename, contentType, size: data.length })) };
    case 'GET socket-log':
      return { status: 200, body: state.socketLog };
    case 'DELETE socket-log':
      state.socketLog = [];
      return { status: 204 };
    case 'GET sockets':
      return { status: 200, body: { count: sockets.length } };
    case 'POST emit':
      // {event, args: [...]} sent as they are: an empty list sends no payload.
      for (const s of sockets) s.emit(json.event, ...(json.args || []));
      return { status: 201, body: { sockets: sockets.length } };
    case 'POST burst': {
      // A flood: {event, count, args, numberField?} sent `count` times back
      // to back, then the optional {then: {event, args}} once, all in one go.
      const count = Math.min(Number(json.count || 0), 1000000);
      const args = json.args || [];
      // With numberField, the first argument of the i-th event carries i (as text) in that field.
      const argsOf = i => (json.numberField && args.length > 0
        ? [{ ...args[0], [json.numberField]: String(i) }, ...args.slice(1)] : args);
      for (const s of sockets) {
        for (let i = 0; i < count; i++) s.emit(json.event, ...argsOf(i));
        if (json.then) s.emit(json.then.event, ...(json.then.args || []));
      }
      return { status: 201, body: { sockets: sockets.length, sent: count } };
    }
    case 'POST emit-large': {
      // {event, bytes}: one event whose payload is {"data": "<bytes x's>"},
      // made here so that the admin request stays small.
      const bytes = Math.min(Number(json.bytes || 0), 64 * 1024 * 1024);
      const payload = { data: 'x'.repeat(bytes) };
      for (const s of sockets) s.emit(json.event, payload);
      return { status: 201, body: { sockets: sockets.length } };
    }
    case 'POST kick':
      for (const s of sockets) s.disconnect(true);
      return { status: 201, body: { sockets: sockets.length } };
    case 'POST silence':
      // Heartbeat loss: the server stops writing to the connection.
      for (const s of sockets) { s.conn.sendPacket = () => {}; s.conn.transport.send = () => {}; }
      return { status: 201, body: { sockets: sockets.length } };
    case 'POST drop':
      // The connection breaks without a goodbye: the client reconnects.
      for (const s of sockets) s.conn.close();
      return { status: 201, body: { sockets: sockets.length } };
    case 'POST hold-connected':
      state.holdConnected = json.hold !== false;
      return { status: 201 };
    case 'POST reject-auth':
      state.rejectAuth = Number(json.times || 1);
      return { status: 201 };
    case 'POST gen-keys':
      state.genKeys = json;
      return { status: 201 };
    case 'POST key-script':
      // A new script starts counting the room uploads again (keysOf above).
      state.keyScript = json;
      state.roomUploads = 0;
      return { status: 201 };
    case 'GET reports':
      // What the service has stored, the seeded demo reports included.
      return { status: 200, body: state.reports };
    case 'POST reports': {
      const report = newReport(json);
      state.reports.push(report);
      return { status: 201, body: report };
    }
    case 'POST console-load': {
      // The demo exam's console under load: {examinees, alerts} gives its
      // group that many examinees and the first of them that many alerts
      // (critical, high and medium in turn; every fifth acknowledged).
      const examinees = Math.min(Math.max(Number(json.examinees) || 0, 1), 10000);
      const alerts = Math.min(Math.max(Number(json.alerts) || 0, 0), 100000);
      const apiBase = `${service.origin}/s/${world.id}/api/`;
      const profiles = users.seedGroup(world, 1, examinees, apiBase);
      const studentId = profiles[0].id;
      const severities = ['critical', 'high', 'medium'];
      const types = ['tab_switch', 'face_not_detected', 'multiple_faces_detected', 'unauthorized_application'];
      const start = Date.now() - alerts * 1000;
      for (let i = 0; i < alerts; i++) {
        const at = new Date(start + i * 1000).toISOString();
        state.reports.push({ id: `load-${i}`, examId: DEMO_EXAM_ID, studentId, type: types[i % types.length],
          severity: severities[i % severities.length], details: `هشدار شماره ${i + 1}`, source: 'behavior_analysis',
          acknowledged: i % 5 === 0, resolved: false, evidence: {}, createdAt: at, updatedAt: at });
      }
      return { status: 201, body: { examinees: profiles.length, studentId, alerts } };
    }
    case 'POST live-report': {
      // A report as an examinee's client would send it: stored, and sent
      // to the world's sockets as the live event.
      const report = newReport(json);
      state.reports.push(report);
      emitToWorld(service, world, 'exam_node_report', report);
      return { status: 201, body: report };
    }
    default:
      return null;
  }
}

// --- evidence videos -------------------------------------------------------------

let evidenceClip = null;

// A three-second test-pattern MP4 made by ffmpeg on first use and kept for
// the service's run.
function evidenceClipBytes() {
  if (evidenceClip) return evidenceClip;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'exam-service-evidence-'));
  const file = path.join(folder, 'clip.mp4');
  try {
    childProcess.execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-f', 'lavfi', '-i',
      'testsrc=duration=3:size=320x180:rate=15', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-movflags',
      '+faststart', '-y', file], { stdio: ['ignore', 'ignore', 'inherit'] });
    evidenceClip = fs.readFileSync(file);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  return evidenceClip;
}

// GET /storage/download/<id> of an evidence video, for a signed-in user.
function evidenceVideo(world, method, route, headers) {
  const m = /^\/storage\/download\/(\d+)$/.exec(route);
  if (method !== 'GET' || !m || !EVIDENCE_VIDEO_IDS.includes(Number(m[1]))) return null;
  if (!userOf(world, headers)) return { status: 401, body: { message: 'Unauthorized', statusCode: 401 } };
  return { status: 200, body: evidenceClipBytes(), contentType: 'video/mp4' };
}

module.exports = { handle, attach, admin, evidenceVideo, reportCount };
