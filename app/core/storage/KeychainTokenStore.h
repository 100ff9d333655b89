#pragma once

#include "core/storage/TokenStore.h"

#include <QList>

#include <functional>
#include <memory>

class QSettings;

namespace exam {

// The token store on the operating system's credential store (the Secret
// Service here, the Windows credential store there) through QtKeychain.
// There is no fallback: when the credential store fails, the failure is
// reported and nothing is written anywhere else.
//
// On first use in a run it takes over tokens that an earlier installation
// kept in clear in the preferences: a token the credential store lacks is
// moved into it, and the plain entry is deleted in every case, so no token
// stays in clear even when the credential store already held a newer one.
class KeychainTokenStore : public TokenStore
{
    Q_OBJECT
public:
    static inline const QString defaultService = QStringLiteral("ExamClient");

    // `preferences` is where an earlier installation kept the tokens; the
    // application's default QSettings when none is given. Not owned.
    explicit KeychainTokenStore(QString service = defaultService, QSettings *preferences = nullptr,
                                QObject *parent = nullptr);
    ~KeychainTokenStore() override;

    void read(const QString &name, ReadCallback done) override;
    void write(const QString &name, const QString &value, DoneCallback done) override;
    void remove(const QString &name, DoneCallback done) override;
    // Writes and removes a harmless entry: the one honest test that the
    // Secret Service is there, unlocked and writable.
    void checkUsable(DoneCallback done) override;

private:
    // A keychain read: the value, nothing when absent, or an error text.
    using KeychainReadCallback = std::function<void(std::optional<QString> value, std::optional<QString> error)>;

    void whenTakenOver(std::function<void()> operation);
    void takeOver(qsizetype index);
    void finishTakeOver();
    void deletePlainEntry(const QString &name);

    void readEntry(const QString &name, KeychainReadCallback done);
    void writeEntry(const QString &name, const QString &value, DoneCallback done);
    void removeEntry(const QString &name, DoneCallback done);

    enum class TakeOverState { NotStarted, Running, Done };

    QString _service;
    QSettings *_preferences;
    std::unique_ptr<QSettings> _ownPreferences;
    TakeOverState _takeOverState = TakeOverState::NotStarted;
    QList<std::function<void()>> _waiting;
};

} // namespace exam
