/*
 * Implements the token store on QtKeychain, with one self-deleting job per keychain read, write or
 * removal. Each public call passes through whenTakenOver(), which holds it back until a one-time
 * take-over of tokens from the preferences has finished. The take-over visits the token names one
 * at a time through chained callbacks, then releases the held calls in the order they arrived.
 * readEntry(), writeEntry() and removeEntry() turn each job's result into optional value and error
 * texts.
 */
#include "core/storage/KeychainTokenStore.h"

#include "core/logging/Logger.h"

#include <QSettings>
#include <QTimer>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

const QStringList &tokenNames()
{
    // This list also sets the order of the take-over: the access token first, then the refresh
    // token.
    static const QStringList names{TokenStore::accessTokenKey, TokenStore::refreshTokenKey};
    return names;
}

template<typename Job>
Job *newJob(const QString &service, const QString &name, QObject *parent)
{
    auto *job = new Job(service, parent);
    job->setKey(name);
    // The job deletes itself once it has finished, so no caller keeps hold of it.
    job->setAutoDelete(true);
    // Never let QtKeychain keep a secret in a plain file.
    job->setInsecureFallback(false);
    return job;
}

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service, QSettings *preferences, QObject *parent)
    : TokenStore(parent)
    , _service(std::move(service))
    , _preferences(preferences)
{
    if (!_preferences) {
        // Without preferences passed in, the default QSettings is created and owned here, so
        // _preferences is never null afterwards.
        _ownPreferences = std::make_unique<QSettings>();
        _preferences = _ownPreferences.get();
    }
}

KeychainTokenStore::~KeychainTokenStore() = default;

void KeychainTokenStore::read(const QString &name, ReadCallback done)
{
    whenTakenOver([this, name, done = std::move(done)] {
        // A read error is logged and reported to the caller as an absent value.
        readEntry(name, [done](std::optional<QString> value, std::optional<QString> error) {
            if (error)
                logger().warning(u"Could not read from the credential store"_s, *error);
            done(std::move(value));
        });
    });
}

void KeychainTokenStore::write(const QString &name, const QString &value, DoneCallback done)
{
    whenTakenOver([this, name, value, done = std::move(done)] { writeEntry(name, value, done); });
}

void KeychainTokenStore::remove(const QString &name, DoneCallback done)
{
    whenTakenOver([this, name, done = std::move(done)] { removeEntry(name, done); });
}

void KeychainTokenStore::checkUsable(DoneCallback done)
{
    static const QString probe = u"storeCheck"_s;
    whenTakenOver([this, done = std::move(done)] {
        // When the probe write fails, its error goes to done and no removal is attempted.
        writeEntry(probe, u"1"_s, [this, done](std::optional<QString> error) {
            if (error) {
                logger().warning(u"The credential store takes no writes"_s, *error);
                done(error);
                return;
            }
            // Once the write has succeeded, a failed removal of the probe is only logged, and the
            // store still counts as usable.
            removeEntry(probe, [done](const std::optional<QString> &removeError) {
                if (removeError)
                    logger().warning(u"Could not remove the credential store's check entry"_s, *removeError);
                done(std::nullopt);
            });
        });
    });
}

void KeychainTokenStore::whenTakenOver(std::function<void()> operation)
{
    // Done runs the call now, Running only holds it back, and NotStarted holds it back and starts
    // the take-over.
    if (_takeOverState == TakeOverState::Done) {
        operation();
        return;
    }
    _waiting.append(std::move(operation));
    if (_takeOverState == TakeOverState::NotStarted) {
        _takeOverState = TakeOverState::Running;
        // When no token name is in the preferences, the take-over finishes inside this call and
        // runs the operation before returning.
        takeOver(0);
    }
}

void KeychainTokenStore::takeOver(qsizetype index)
{
    if (index >= tokenNames().size()) {
        finishTakeOver();
        return;
    }
    const QString name = tokenNames().at(index);
    // A name with no entry in the preferences is skipped.
    if (!_preferences->contains(name)) {
        takeOver(index + 1);
        return;
    }
    const QString plain = _preferences->value(name).toString();
    readEntry(name,
              [this, index, name, plain](const std::optional<QString> &held, const std::optional<QString> &error) {
                  // The plain value is not copied when the keychain read failed, when the keychain
                  // already holds a value or when the plain value is empty; it is deleted all the
                  // same.
                  if (error || held || plain.isEmpty()) {
                      if (error)
                          logger().warning(u"Could not take over a stored token"_s, *error);
                      deletePlainEntry(name);
                      takeOver(index + 1);
                      return;
                  }
                  // The plain entry is deleted even when this write fails.
                  writeEntry(name, plain, [this, index, name](std::optional<QString> writeError) {
                      if (writeError)
                          logger().warning(u"Could not take over a stored token"_s, *writeError);
                      deletePlainEntry(name);
                      takeOver(index + 1);
                  });
              });
}

void KeychainTokenStore::deletePlainEntry(const QString &name)
{
    _preferences->remove(name);
    // sync() saves the removal to disk straight away.
    _preferences->sync();
}

void KeychainTokenStore::finishTakeOver()
{
    _takeOverState = TakeOverState::Done;
    // The state is already Done and the list is emptied before the held calls run, so any call
    // they make runs immediately.
    const auto waiting = std::exchange(_waiting, {});
    for (const auto &operation : waiting)
        operation();
}

void KeychainTokenStore::readEntry(const QString &name, KeychainReadCallback done)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(_service, name, this);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        // Success gives the text, EntryNotFound gives neither value nor error, and any other error
        // gives only its text.
        switch (job->error()) {
        case QKeychain::NoError:
            done(job->textData(), std::nullopt);
            break;
        case QKeychain::EntryNotFound:
            done(std::nullopt, std::nullopt);
            break;
        default:
            done(std::nullopt, job->errorString());
        }
    });
    job->start();
}

void KeychainTokenStore::writeEntry(const QString &name, const QString &value, DoneCallback done)
{
    auto *job = newJob<QKeychain::WritePasswordJob>(_service, name, this);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        // A write with no callback still runs; its outcome is simply not reported.
        if (!done)
            return;
        done(job->error() == QKeychain::NoError ? std::nullopt : std::optional(job->errorString()));
    });
    job->start();
}

void KeychainTokenStore::removeEntry(const QString &name, DoneCallback done)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>(_service, name, this);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        if (!done)
            return;
        // An entry that was not there counts as removed.
        const bool removed = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        done(removed ? std::nullopt : std::optional(job->errorString()));
    });
    job->start();
}

} // namespace exam
