#pragma once

#include <QtGlobal>

namespace exam {

// How much one call may take: the size of its answer and its time. Every
// request carries one, chosen by what it is for; the named sets below are
// the one table of these figures.
//
// The deadline bounds the whole call, from send() to its answer: the offline
// hold, redirects and the re-send after a time-out included. It comes on top
// of the connect, send and receive time-outs, which measure silence: a
// server that drips one byte a second never trips those, but it does trip
// this. It is longer than one full inactivity time-out (60 s), so that a
// silent server still ends by that time-out first; the one re-send that
// follows it runs within what is left of the deadline.
struct HttpLimits
{
    static constexpr qint64 kibibyte = 1024;
    static constexpr qint64 mebibyte = 1024 * kibibyte;

    // The most bytes an answer's body may hold, error answers included; a
    // larger one fails the call as soon as it passes the bound (or at once,
    // when its Content-Length says so). 0: no bound here, for answers taken
    // by a sink, which keeps no body in memory and checks its own size.
    qint64 maxBodyBytes = mebibyte;
    // The whole call in milliseconds; 0: none.
    int deadlineMs = 90'000;
    // For long downloads that no fixed deadline fits: once the body has
    // begun, fewer than `minWindowBytes` arriving in any `windowMs` ends the
    // call as a time-out. 0: no such rule.
    int windowMs = 0;
    qint64 minWindowBytes = 0;

    bool operator==(const HttpLimits &) const = default;

    // A record or a short answer (sign-in, the user, the server time, an
    // exam's start, the reports): 1 MiB, 90 s.
    static constexpr HttpLimits ordinary() { return {}; }
    // The exam catalogue, the largest answer the service sends: 8 MiB, 120 s.
    static constexpr HttpLimits examList() { return {8 * mebibyte, 120'000}; }
    // Other lists of records (face templates, group users, the model list):
    // 4 MiB, 120 s.
    static constexpr HttpLimits recordList() { return {4 * mebibyte, 120'000}; }
    // A stored file held in memory (face crops, pictures): 16 MiB, 5 min.
    static constexpr HttpLimits storedFile() { return {16 * mebibyte, 300'000}; }
    // A request that sends files: its answer is a short record, but the body
    // it sends may take long to go out: 1 MiB, 15 min.
    static constexpr HttpLimits upload() { return {mebibyte, 900'000}; }
    // A model file streamed to disk: no body bound here (the sink's), a
    // backstop of 2 h, and at least 64 KiB in every minute once it flows.
    static constexpr HttpLimits modelStream() { return {0, 7'200'000, 60'000, 64 * kibibyte}; }
};

} // namespace exam
