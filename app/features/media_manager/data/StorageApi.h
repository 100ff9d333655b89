#pragma once

#include "shared/http/CancelToken.h"
#include "shared/http/HttpInterceptor.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace exam {

class HttpClient;
class HttpBodySink;
struct FilePart;

// The four storage endpoints. Each call answers once; `cancelled` is true
// when the call ended through its cancel token.
class StorageApi
{
public:
    using Done = std::function<void(const HttpResult &result, bool cancelled)>;
    using Progress = std::function<void(qint64, qint64)>;

    explicit StorageApi(HttpClient *client);

    // The path a stored file downloads from, under the API's base URL.
    static QString downloadFilePath(qint64 id);

    void downloadFile(qint64 id, CancelTokenPtr token, Progress onReceiveProgress, Done done);
    void downloadModelStream(const QString &name, CancelTokenPtr token, std::shared_ptr<HttpBodySink> sink, Done done);
    void getAvailableModels(Done done);
    // One "files" part per file in order (file name, no content type of its
    // own), then the text field "propertyType".
    void addAttachments(CancelTokenPtr token, const QList<FilePart> &parts, const QString &propertyType,
                        Progress onSendProgress, Done done);

private:
    void run(HttpRequest request, CancelTokenPtr token, Done done);

    QPointer<HttpClient> _client;
};

} // namespace exam
