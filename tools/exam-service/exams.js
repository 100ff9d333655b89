// Exams and stored files of the local exam service: demo exams that are
// active, upcoming and finished relative to the current time (or as many
// seeded ones as an admin asks for), starting an exam, and stored files that
// only a signed-in user may download.
'use strict';

const MINUTE = 60 * 1000;
// The most exams a world may be seeded with.
const MAX_SEEDED = 100000;

function examBuilder(now) {
  const at = offset => new Date(now + offset).toISOString();
  return (id, title, description, start, end, duration, extra = {}) => ({
    id, title, description, startDate: at(start), endDate: at(end), duration,
    totalScore: 20, passingScore: 10, questionDetails: [], createdAt: at(-7 * 24 * 60 * MINUTE),
    updatedAt: at(-24 * 60 * MINUTE), creator: null, deletedAt: null,
    groups: [{ id: 1, title: 'گروه خیاطی', level: 1 }], usersTime: [], ...extra,
  });
}

function demoExams(now) {
  const exam = examBuilder(now);
  const at = offset => new Date(now + offset).toISOString();
  return [
    exam(101, 'آزمون خیاطی مقدماتی', 'اندازه‌گیری، الگو و برش', -30 * MINUTE, 90 * MINUTE, 45),
    exam(102, 'آزمون دوخت و دوز', null, 90 * MINUTE, 5 * 60 * MINUTE, 60),
    exam(103, 'آزمون کمک‌های اولیه', 'سوختگی و برق‌گرفتگی', -3 * 24 * 60 * MINUTE, -3 * 24 * 60 * MINUTE + 120 * MINUTE, 90),
    exam(104, 'آزمون الگوسازی', null, -60 * MINUTE, 60 * MINUTE, 30,
      { usersTime: [{ id: 9, examId: 104, startTime: at(-50 * MINUTE), endTime: at(-20 * MINUTE), status: 'completed' }] }),
  ];
}

// `count` exams in the demo's mix, relative to `now`: a quarter under way,
// a quarter upcoming, a quarter finished days ago and a quarter whose
// attempt has ended. Windows differ a little from exam to exam, as a real
// catalogue's would, so that they do not all change at the same moment.
function seededExams(now, count) {
  const exam = examBuilder(now);
  const at = offset => new Date(now + offset).toISOString();
  const list = [];
  for (let i = 0; i < count; i++) {
    const id = 1001 + i;
    const title = `آزمون شماره ${i + 1}`;
    const spread = (i % 97) * MINUTE;
    switch (i % 4) {
      case 0:
        list.push(exam(id, title, 'اندازه‌گیری، الگو و برش', -30 * MINUTE - spread, 90 * MINUTE + spread, 45));
        break;
      case 1:
        list.push(exam(id, title, null, 90 * MINUTE + spread, 5 * 60 * MINUTE + spread, 60));
        break;
      case 2:
        list.push(exam(id, title, 'سوختگی و برق‌گرفتگی', -3 * 24 * 60 * MINUTE - spread,
          -3 * 24 * 60 * MINUTE + 120 * MINUTE - spread, 90));
        break;
      default:
        list.push(exam(id, title, null, -60 * MINUTE - spread, 60 * MINUTE + spread, 30, {
          usersTime: [{ id: 9, examId: id, startTime: at(-50 * MINUTE), endTime: at(-20 * MINUTE), status: 'completed' }],
        }));
    }
  }
  return list;
}

// The world's catalogue: the demo exams unless it was seeded.
function createState() {
  return { seeded: null };
}

function examsOf(world, now) {
  const seeded = world.exams && world.exams.seeded;
  return seeded === null || seeded === undefined ? demoExams(now) : seededExams(now, seeded);
}

// A 1x1 grey PNG stands for every stored image.
const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==', 'base64');

// Answers the routes of this module, or null for any other route.
function handle(world, method, route, user) {
  let match;
  if (method === 'GET' && route === '/exam') {
    if (!user) return unauthorized();
    return { status: 200, body: examsOf(world, Date.now()) };
  }
  if (method === 'POST' && (match = /^\/exam\/([^/]+)\/start$/.exec(route))) {
    if (!user) return unauthorized();
    const exam = examsOf(world, Date.now()).find(e => String(e.id) === match[1]);
    if (!exam) return error(404, 'exam not found');
    const now = Date.now();
    if (!(Date.parse(exam.startDate) < now && now < Date.parse(exam.endDate)) || exam.usersTime.length)
      return error(400, 'exam is not active');
    exam.usersTime = [{ id: 1, examId: exam.id, userId: 1, startTime: new Date(now).toISOString(), status: 'started' }];
    return { status: 201, body: exam };
  }
  if (method === 'GET' && (match = /^\/storage\/download\/([A-Za-z0-9_-]*[A-Za-z_-][A-Za-z0-9_-]*)$/.exec(route))) {
    if (!user) return unauthorized();
    return { status: 200, body: PIXEL, headers: { 'content-type': 'image/png' } };
  }
  return null;
}

// Admin: "POST exams" {count} seeds the world with that many exams;
// "DELETE exams" brings back the demo exams.
function handleAdmin(world, method, what, json) {
  if (what !== 'exams') return null;
  if (method === 'DELETE') {
    world.exams = createState();
    return { status: 204 };
  }
  if (method === 'POST') {
    const count = json.count;
    if (!Number.isInteger(count) || count < 0 || count > MAX_SEEDED)
      return error(400, `count must be a whole number from 0 to ${MAX_SEEDED}`);
    world.exams = { seeded: count };
    return { status: 201, body: { exams: count } };
  }
  return null;
}

function unauthorized() {
  return error(401, 'Unauthorized');
}

function error(status, message) {
  const names = { 400: 'Bad Request', 401: 'Unauthorized', 404: 'Not Found' };
  return { status, body: { message, error: names[status] || 'Error', statusCode: status } };
}

module.exports = { createState, handle, handleAdmin, demoExams, seededExams };
