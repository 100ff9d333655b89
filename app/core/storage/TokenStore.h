#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace exam {

// The signed-in user's two credentials, kept in a store that the operating
// system protects for the user. Every call is asynchronous and completes on
// the UI thread. Values never reach a log.
class TokenStore : public QObject
{
    Q_OBJECT
public:
    static inline const QString accessTokenKey = QStringLiteral("accessToken");
    static inline const QString refreshTokenKey = QStringLiteral("refreshToken");

    using ReadCallback = std::function<void(std::optional<QString> value)>;
    // Completion of a write or remove: an error text, or nothing on success.
    using DoneCallback = std::function<void(std::optional<QString> error)>;

    using QObject::QObject;

    // The value, or nothing when the entry is absent or the store unreadable.
    virtual void read(const QString &name, ReadCallback done) = 0;
    virtual void write(const QString &name, const QString &value, DoneCallback done) = 0;
    // Removing an absent entry is no failure.
    virtual void remove(const QString &name, DoneCallback done) = 0;
    // Whether a sign-in could be kept here: nothing when the store takes a
    // write, else the store's error text (for the log, not for the user).
    // Asked before a one-time code is requested, so that no code is spent
    // on a sign-in that could not be kept.
    virtual void checkUsable(DoneCallback done) = 0;
};

} // namespace exam
