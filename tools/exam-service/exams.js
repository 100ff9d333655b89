// Exams and stored files of the local exam service: demo exams that are
// active, upcoming and finished relative to the current time, starting an
// exam, and stored files that only a signed-in user may download.
'use strict';

const MINUTE = 60 * 1000;

function demoExams(now) {
  const at = offset => new Date(now + offset).toISOString();
  const exam = (id, title, description, start, end, duration, extra = {}) => ({
    id, title, description, startDate: at(start), endDate: at(end), duration,
    totalScore: 20, passingScore: 10, questionDetails: [], createdAt: at(-7 * 24 * 60 * MINUTE),
    updatedAt: at(-24 * 60 * MINUTE), creator: null, deletedAt: null,
    groups: [{ id: 1, title: 'گروه خیاطی', level: 1 }], usersTime: [], ...extra,
  });
  return [
    exam(101, 'آزمون خیاطی مقدماتی', 'اندازه‌گیری، الگو و برش', -30 * MINUTE, 90 * MINUTE, 45),
    exam(102, 'آزمون دوخت و دوز', null, 90 * MINUTE, 5 * 60 * MINUTE, 60),
    exam(103, 'آزمون کمک‌های اولیه', 'سوختگی و برق‌گرفتگی', -3 * 24 * 60 * MINUTE, -3 * 24 * 60 * MINUTE + 120 * MINUTE, 90),
    exam(104, 'آزمون الگوسازی', null, -60 * MINUTE, 60 * MINUTE, 30,
      { usersTime: [{ id: 9, examId: 104, startTime: at(-50 * MINUTE), endTime: at(-20 * MINUTE), status: 'completed' }] }),
  ];
}

// A 1x1 grey PNG stands for every stored image.
const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==', 'base64');

// Answers the routes of this module, or null for any other route.
function handle(world, method, route, user) {
  let match;
  if (method === 'GET' && route === '/exam') {
    if (!user) return unauthorized();
    return { status: 200, body: demoExams(Date.now()) };
  }
  if (method === 'POST' && (match = /^\/exam\/([^/]+)\/start$/.exec(route))) {
    if (!user) return unauthorized();
    const exam = demoExams(Date.now()).find(e => String(e.id) === match[1]);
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

function unauthorized() {
  return error(401, 'Unauthorized');
}

function error(status, message) {
  const names = { 400: 'Bad Request', 401: 'Unauthorized', 404: 'Not Found' };
  return { status, body: { message, error: names[status] || 'Error', statusCode: status } };
}

module.exports = { handle, demoExams };
