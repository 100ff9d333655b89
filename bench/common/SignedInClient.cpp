#include "SignedInClient.h"

#include "Features.h"

#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "shared/http/ApiConfig.h"

namespace exam::bench {

SignedInClient::SignedInClient(const QString &serviceDir, const QString &identifier)
{
    if (!_stateDir.isValid() || !_service.start(serviceDir, _stateDir.path())) {
        _failure = QStringLiteral("the exam service did not start");
        return;
    }
    _world = _service.signedInWorld(identifier);
    if (_world.id.isEmpty() || _world.accessToken.isEmpty()) {
        _failure = QStringLiteral("the exam service gave no world or token");
        return;
    }
    qputenv(exam::ApiConfig::environmentVariable, _world.baseUrl.toUtf8());
    exam::registerFeatures();
    auto *tokens = new exam::MemoryTokenStore;
    _container.overrideWith(exam::tokenStoreProvider, tokens);
    tokens->write(exam::TokenStore::accessTokenKey, _world.accessToken, {});
}

} // namespace exam::bench
