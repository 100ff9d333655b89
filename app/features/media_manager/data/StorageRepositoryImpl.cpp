#include "features/media_manager/data/StorageRepositoryImpl.h"

#include "shared/http/HttpProviders.h"

namespace exam {

const Provider<StorageRepository> storageRepositoryProvider{
    "storageRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> StorageRepository * { return new StorageRepositoryImpl(ref.watch(httpProvider)); }};

StorageRepositoryImpl::StorageRepositoryImpl(HttpClient *client, QObject *parent)
    : StorageRepository(parent)
    , _client(client)
{
}

void StorageRepositoryImpl::downloadFile(qint64 fileId, QObject *context, Done<QByteArray> done)
{
    if (!_client) {
        done(failure<QByteArray>(HttpError::of(HttpError::Kind::Cancel).text()));
        return;
    }
    HttpRequest request;
    request.path = downloadPath(fileId);
    _client->send(std::move(request), context, [done = std::move(done)](const HttpResult &result) {
        if (result.isLeft())
            done(failure<QByteArray>(result.left().text()));
        else
            done(success(result.right().body));
    });
}

QUrl StorageRepositoryImpl::downloadUrl(qint64 fileId) const
{
    if (!_client)
        return {};
    return HttpClient::joinUrl(_client->options().baseUrl, downloadPath(fileId), {});
}

} // namespace exam
