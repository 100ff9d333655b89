#pragma once

#include "core/either/Either.h"
#include "shared/http/HttpError.h"
#include "shared/http/HttpRequest.h"

#include <QObject>

#include <functional>

namespace exam {

using HttpResult = Either<HttpError, HttpResponse>;

// A hook around every request of a client. Each hook must call its `next`
// exactly once, possibly later; `call` lives as long as the request does and
// is the context for anything the hook schedules.
class HttpInterceptor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    using RequestNext = std::function<void(Either<HttpError, HttpRequest>)>;
    using ResultNext = std::function<void(HttpResult)>;

    virtual void onRequest(HttpRequest request, QObject *call, RequestNext next) = 0;
    virtual void onError(HttpError error, const HttpRequest &request, QObject *call, ResultNext next) = 0;
};

} // namespace exam
