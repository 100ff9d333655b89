#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace exam {

class AuthFeildConstant;
class AuthProvider;
class CountdownProvider;
class Router;

// The sign-in form's side in C++: what the fields collect, the validators,
// submit and resend. Lives as long as its form.
class TeddyFormModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString pageState READ pageState WRITE setPageState NOTIFY pageStateChanged)
    Q_PROPERTY(QString identifier READ identifier NOTIFY identifierChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY authChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
public:
    explicit TeddyFormModel(QObject *parent = nullptr);

    QString pageState() const { return _pageState; }
    void setPageState(const QString &pageState);
    QString identifier() const;
    bool loading() const;
    int countdown() const;

    Q_INVOKABLE void setIdentifier(const QString &text);
    Q_INVOKABLE void setCode(const QString &code);
    // Validators: the translation key of the error, or empty when valid.
    Q_INVOKABLE static QString validateIdentifier(const QString &text);
    Q_INVOKABLE static QString validateMinLength(const QString &text, int length, const QString &errorKey);
    Q_INVOKABLE static QString validateExactLength(const QString &text, int length, const QString &errorKey);
    // Hands the collected entity to the sign-in notifier; a login that gave
    // a value replaces the route with "home".
    Q_INVOKABLE void submit();
    Q_INVOKABLE void resend();

signals:
    void pageStateChanged();
    void identifierChanged();
    void authChanged();
    void countdownChanged();

private:
    QString _pageState = QStringLiteral("EXISTS");
    ProviderSubscription _auth;
    ProviderSubscription _fields;
    ProviderSubscription _countdown;
    QPointer<Router> _router;
};

// The sign-in frame's side: tells the frame when a failure is to be shown.
class AuthBaseModel : public QObject
{
    Q_OBJECT
public:
    explicit AuthBaseModel(QObject *parent = nullptr);

signals:
    // The status turned ERROR with a text (an empty text included).
    void failure(const QString &message);

private:
    ProviderSubscription _auth;
    bool _wasError = false;
};

} // namespace exam
