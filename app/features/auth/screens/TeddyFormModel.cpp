/*
 * Connects the QML sign-in form to the sign-in notifier, the shared field values, the countdown
 * and the router, all taken once from the current provider container. The field setters write into
 * the shared AuthRequestEntity, and submit and resend hand that entity and the page state to
 * AuthProvider::call. The listeners re-emit notifier and countdown changes as QML notify signals.
 * AuthBaseModel listens to the same notifier and signals only on the move into ERROR.
 */
#include "features/auth/screens/TeddyFormModel.h"

#include "core/router/RouterProvider.h"
#include "features/auth/AuthProviders.h"
#include "features/auth/domain/AuthFeildConstant.h"
#include "features/auth/domain/AuthProvider.h"
#include "features/auth/domain/CountdownProvider.h"

#include <QPointer>

namespace exam {

namespace {

// Maps the page-state text set from QML to the enum; any other text, the empty one included, falls
// back to EXISTS.
AuthPageState pageStateOf(const QString &text)
{
    if (text == QLatin1String("SENDCODE"))
        return AuthPageState::SENDCODE;
    if (text == QLatin1String("SIGNUP"))
        return AuthPageState::SIGNUP;
    if (text == QLatin1String("LOGIN"))
        return AuthPageState::LOGIN;
    return AuthPageState::EXISTS;
}

} // namespace

TeddyFormModel::TeddyFormModel(QObject *parent)
    : QObject(parent)
{
    // QML makes the form's model: it takes what it uses from the
    // application's container here, once.
    ProviderContainer *c = ProviderContainer::current();
    if (!c)
        return;
    _auth = c->listen(authProviderProvider, [this] { emit authChanged(); });
    _fields = c->watch(authFeildConstantProvider);
    _countdown = c->listen(countdownProviderProvider, [this] { emit countdownChanged(); });
    _router = c->read(routerProvider);
}

void TeddyFormModel::setPageState(const QString &pageState)
{
    if (_pageState == pageState)
        return;
    _pageState = pageState;
    emit pageStateChanged();
}

QString TeddyFormModel::identifier() const
{
    auto *fields = _fields.get<AuthFeildConstant>();
    return fields ? fields->authRequestEntity.identifier.value_or(QString()) : QString();
}

bool TeddyFormModel::loading() const
{
    auto *auth = _auth.get<AuthProvider>();
    return auth && auth->state().status == ResponseStatus::LOADING;
}

int TeddyFormModel::countdown() const
{
    auto *countdown = _countdown.get<CountdownProvider>();
    return countdown ? countdown->state() : 0;
}

void TeddyFormModel::setIdentifier(const QString &text)
{
    if (auto *fields = _fields.get<AuthFeildConstant>()) {
        // Once set, the identifier is present even when the text is empty, since AuthRequestEntity
        // tells an emptied field from one never typed.
        fields->authRequestEntity.identifier = text;
        emit identifierChanged();
    }
}

void TeddyFormModel::setCode(const QString &code)
{
    if (auto *fields = _fields.get<AuthFeildConstant>())
        fields->authRequestEntity.code = code;
}

QString TeddyFormModel::validateIdentifier(const QString &text)
{
    // Only exactly 10 characters pass: a 9- or 11-character text returns the
    // identifierInvalidError key.
    return validateExactLength(text, 10, QStringLiteral("identifierInvalidError"));
}

QString TeddyFormModel::validateMinLength(const QString &text, int length, const QString &errorKey)
{
    return text.size() >= length ? QString() : errorKey;
}

QString TeddyFormModel::validateExactLength(const QString &text, int length, const QString &errorKey)
{
    return text.size() == length ? QString() : errorKey;
}

void TeddyFormModel::submit()
{
    auto *auth = _auth.get<AuthProvider>();
    auto *fields = _fields.get<AuthFeildConstant>();
    // A submit while the notifier's status is LOADING is dropped, so a second press cannot start a
    // second request.
    if (!auth || !fields || loading())
        return;
    QPointer<TeddyFormModel> self(this);
    auth->call(fields->authRequestEntity, pageStateOf(_pageState), false, this, [self](std::optional<bool> result) {
        // Only an engaged true result routes home; false, nullopt or a destroyed model leave the
        // route as it is.
        if (self && result && *result && self->_router)
            self->_router->replaceNamed(QStringLiteral("home"));
    });
}

void TeddyFormModel::resend()
{
    auto *auth = _auth.get<AuthProvider>();
    auto *fields = _fields.get<AuthFeildConstant>();
    if (!auth || !fields)
        return;
    // Passes isRecentCode as true and an empty callback; unlike submit, it is not held back while
    // loading.
    auth->call(fields->authRequestEntity, pageStateOf(_pageState), true, this, {});
}

AuthBaseModel::AuthBaseModel(QObject *parent)
    : QObject(parent)
{
    ProviderContainer *c = ProviderContainer::current();
    if (!c)
        return;
    _auth = c->listen(authProviderProvider, [this] {
        auto *auth = _auth.get<AuthProvider>();
        if (!auth)
            return;
        const bool isError = auth->state().status == ResponseStatus::ERROR;
        // _wasError makes failure fire once per entry into ERROR; later changes while the status
        // stays ERROR are silent until it leaves ERROR.
        if (isError && !_wasError && auth->state().hasError())
            emit failure(auth->state().errorText());
        _wasError = isError;
    });
}

} // namespace exam
