#pragma once

#include "core/models/JsonFields.h"
#include "core/threads/Background.h"
#include "shared/http/HttpInterceptor.h"

#include <QJsonValue>
#include <QList>

#include <type_traits>

namespace exam {

// How every REST client turns an answer into a record, with one set of
// failure texts. A failed request keeps its HttpError. An answer that does not
// read becomes an error of kind Unknown without a response: an empty answer or
// one that is not JSON has one of the texts below, a record that does not read
// the reader's own text, which names the record and the field
// (`UserModel: "id" is not a number`, or an enum's "`x` is not one of the
// supported values: ..."). A repository renders either with HttpError::text().
class HttpReply
{
public:
    template<typename T>
    using Decoded = Either<HttpError, T>;

    // In the interface's language, so they are read when used.
    static QString emptyAnswer();
    static QString unreadableAnswer();

    // The answer's body as JSON, an object or a list. An empty body, a JSON
    // null and a body that is not JSON are failures.
    static Decoded<QJsonValue> json(const HttpResult &result);

    // The answer read by `read`, which takes the whole JSON value or, when it
    // takes a QJsonObject, the object that the answer must be ("Expected a
    // JSON object").
    template<typename T, typename Reader>
    static Decoded<T> decode(const HttpResult &result, Reader read)
    {
        const Decoded<QJsonValue> body = json(result);
        if (body.isLeft())
            return Decoded<T>::left(body.left());
        Result<T> record = [&] {
            if constexpr (std::is_invocable_v<Reader, const QJsonValue &>)
                return read(body.right());
            else
                return readObjectValue<T>(body.right(), read);
        }();
        if (record.isLeft())
            return Decoded<T>::left(unreadableRecord(record.left()));
        return Decoded<T>::right(std::move(record.right()));
    }

    // An answer that must be a list of objects, each read by `read`.
    template<typename T, typename Reader>
    static Decoded<QList<T>> decodeList(const HttpResult &result, Reader read)
    {
        return decode<QList<T>>(result, [&read](const QJsonValue &value) { return readObjectList<T>(value, read); });
    }

    // Answers at least this long are read off the UI thread by
    // decodeInBackground() and decodeListInBackground(): reading a few
    // hundred kilobytes of JSON into records takes longer than a frame.
    static constexpr qsizetype backgroundBytes = qsizetype(64) * 1024;

    // As decode(), for answers that can be long (a page of records): a long
    // answer is read on the thread pool, so `read` must be safe to call there
    // (a record reader that touches nothing shared). `done` runs on the
    // receiver's thread, and never once the receiver is gone; a short answer
    // (or none) is read at once.
    template<typename T, typename Reader, typename Done>
    static void decodeInBackground(const HttpResult &result, QObject *receiver, Reader read, Done done)
    {
        if (!receiver || result.isLeft() || result.right().body.size() < backgroundBytes) {
            done(decode<T>(result, read));
            return;
        }
        runInBackground(
            receiver, [result, read] { return decode<T>(result, read); }, std::move(done));
    }

    // As decodeList(), for lists that can be long, as decodeInBackground().
    template<typename T, typename Reader, typename Done>
    static void decodeListInBackground(const HttpResult &result, QObject *receiver, Reader read, Done done)
    {
        decodeInBackground<QList<T>>(
            result, receiver, [read](const QJsonValue &value) { return readObjectList<T>(value, read); },
            std::move(done));
    }

    // An answer that is JSON but not the record: the error's text is the
    // reader's `detail`, which names the record and the field.
    static HttpError unreadableRecord(const QString &detail);

    // The failure as its text, the value as it is.
    template<typename T>
    static Result<T> toResult(const Decoded<T> &decoded)
    {
        return decoded.isLeft() ? failure<T>(decoded.left().text()) : success(decoded.right());
    }
};

} // namespace exam
