#include "Wait.h"

#include "core/providers/ProviderContainer.h"
#include "core/storage/KeychainTokenStore.h"
#include "core/storage/TimeLimitedTokenStore.h"
#include "core/storage/TokenStoreProvider.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Everything Qt prints while a test runs, to prove no token reaches a log.
QStringList &capturedMessages()
{
    static QStringList messages;
    return messages;
}

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages().append(message);
    fprintf(stderr, "%s\n", qPrintable(message));
}

// Collects one answer of the store; wait() runs the event loop until it is in.
template<typename Value>
class Waiter
{
public:
    std::function<void(Value)> callback()
    {
        return [this](Value value) {
            _value = std::move(value);
            _done = true;
        };
    }
    Value wait()
    {
        EXPECT_TRUE(exam::testing::waitUntil([this] { return _done; })) << "the token store did not answer";
        return _value;
    }

private:
    Value _value{};
    bool _done = false;
};

using Maybe = std::optional<QString>;

Maybe readSync(TokenStore &store, const QString &name)
{
    Waiter<Maybe> waiter;
    store.read(name, waiter.callback());
    return waiter.wait();
}

Maybe writeSync(TokenStore &store, const QString &name, const QString &value)
{
    Waiter<Maybe> waiter;
    store.write(name, value, waiter.callback());
    return waiter.wait();
}

Maybe removeSync(TokenStore &store, const QString &name)
{
    Waiter<Maybe> waiter;
    store.remove(name, waiter.callback());
    return waiter.wait();
}

QString uniqueToken(const char *kind)
{
    return u"%1-%2"_s.arg(QString::fromLatin1(kind), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

class TokenStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        // A fresh service name per test, so tests never see each other's entries.
        _service = u"ExamClientTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        _preferences = std::make_unique<QSettings>(_dir.filePath(u"prefs.ini"_s), QSettings::IniFormat);
        capturedMessages().clear();
    }

    void TearDown() override
    {
        // Leave the keyring as it was found.
        KeychainTokenStore store(_service, _preferences.get());
        removeSync(store, TokenStore::accessTokenKey);
        removeSync(store, TokenStore::refreshTokenKey);
    }

    std::unique_ptr<KeychainTokenStore> makeStore()
    {
        return std::make_unique<KeychainTokenStore>(_service, _preferences.get());
    }

    void expectNotLogged(const QStringList &secrets)
    {
        for (const QString &message : capturedMessages()) {
            for (const QString &secret : secrets)
                EXPECT_FALSE(message.contains(secret)) << "a token was logged";
        }
    }

    QTemporaryDir _dir;
    QString _service;
    std::unique_ptr<QSettings> _preferences;
};

} // namespace

// Runs inside the private keyring session.
class KeyringStore : public TokenStoreFixture
{
};

TEST_F(KeyringStore, WriteReadRemove)
{
    auto store = makeStore();
    const QString access = uniqueToken("access");
    const QString refresh = uniqueToken("refresh");

    EXPECT_EQ(readSync(*store, TokenStore::accessTokenKey), std::nullopt);
    EXPECT_EQ(writeSync(*store, TokenStore::accessTokenKey, access), std::nullopt);
    EXPECT_EQ(writeSync(*store, TokenStore::refreshTokenKey, refresh), std::nullopt);
    EXPECT_EQ(readSync(*store, TokenStore::accessTokenKey), access);
    EXPECT_EQ(readSync(*store, TokenStore::refreshTokenKey), refresh);

    // A write replaces the earlier value; another store instance sees it.
    const QString renewed = uniqueToken("access");
    EXPECT_EQ(writeSync(*store, TokenStore::accessTokenKey, renewed), std::nullopt);
    EXPECT_EQ(readSync(*makeStore(), TokenStore::accessTokenKey), renewed);

    EXPECT_EQ(removeSync(*store, TokenStore::accessTokenKey), std::nullopt);
    EXPECT_EQ(readSync(*store, TokenStore::accessTokenKey), std::nullopt);
    EXPECT_EQ(readSync(*store, TokenStore::refreshTokenKey), refresh);
    // Removing an absent entry is no failure.
    EXPECT_EQ(removeSync(*store, TokenStore::accessTokenKey), std::nullopt);

    // Nothing reached the preferences file.
    _preferences->sync();
    EXPECT_TRUE(_preferences->allKeys().isEmpty());
    expectNotLogged({access, refresh, renewed});
}

TEST_F(KeyringStore, TakesOverPlainTokensAndDeletesThem)
{
    const QString access = uniqueToken("access");
    const QString refresh = uniqueToken("refresh");
    _preferences->setValue(TokenStore::accessTokenKey, access);
    _preferences->setValue(TokenStore::refreshTokenKey, refresh);
    _preferences->setValue(u"downloading_first"_s, true);
    _preferences->sync();

    auto store = makeStore();
    EXPECT_EQ(readSync(*store, TokenStore::refreshTokenKey), refresh);
    EXPECT_EQ(readSync(*store, TokenStore::accessTokenKey), access);
    EXPECT_FALSE(_preferences->contains(TokenStore::accessTokenKey));
    EXPECT_FALSE(_preferences->contains(TokenStore::refreshTokenKey));
    // Other preferences are no tokens and stay.
    EXPECT_TRUE(_preferences->value(u"downloading_first"_s).toBool());

    // The file on disk holds no token either.
    QFile file(_preferences->fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains(access.toUtf8()));
    EXPECT_FALSE(content.contains(refresh.toUtf8()));
    expectNotLogged({access, refresh});
}

TEST_F(KeyringStore, PlainTokenIsDeletedWhenTheProtectedStoreHoldsOne)
{
    const QString held = uniqueToken("access");
    const QString stale = uniqueToken("stale");
    EXPECT_EQ(writeSync(*makeStore(), TokenStore::accessTokenKey, held), std::nullopt);

    _preferences->setValue(TokenStore::accessTokenKey, stale);
    _preferences->sync();
    auto store = makeStore();
    // The first call of the run waits for the take-over to finish.
    EXPECT_EQ(readSync(*store, TokenStore::accessTokenKey), held);
    EXPECT_FALSE(_preferences->contains(TokenStore::accessTokenKey));
    EXPECT_EQ(readSync(*store, TokenStore::refreshTokenKey), std::nullopt);
    expectNotLogged({held, stale});
}

TEST_F(KeyringStore, TakeOverRunsOnceBeforeTheFirstCall)
{
    const QString plain = uniqueToken("refresh");
    _preferences->setValue(TokenStore::refreshTokenKey, plain);
    _preferences->sync();

    auto store = makeStore();
    // Queued calls made before the take-over finished run after it, in order.
    Waiter<Maybe> removed;
    Waiter<Maybe> afterRemove;
    store->remove(TokenStore::refreshTokenKey, removed.callback());
    store->read(TokenStore::refreshTokenKey, afterRemove.callback());
    EXPECT_EQ(removed.wait(), std::nullopt);
    EXPECT_EQ(afterRemove.wait(), std::nullopt);
    EXPECT_FALSE(_preferences->contains(TokenStore::refreshTokenKey));

    // A plain token appearing later in the same run is not taken over again.
    _preferences->setValue(TokenStore::refreshTokenKey, plain);
    EXPECT_EQ(readSync(*store, TokenStore::refreshTokenKey), std::nullopt);
    _preferences->remove(TokenStore::refreshTokenKey);
    expectNotLogged({plain});
}

TEST_F(KeyringStore, TheCheckBeforeASignInPassesAndLeavesNothingBehind)
{
    auto store = makeStore();
    Waiter<Maybe> check;
    store->checkUsable(check.callback());
    EXPECT_EQ(check.wait(), std::nullopt);
    EXPECT_EQ(readSync(*store, u"storeCheck"_s), std::nullopt);
}

TEST_F(KeyringStore, ProviderIsKeptAliveForTheRun)
{
    ProviderContainer container;
    auto *store = container.read(tokenStoreProvider);
    ASSERT_NE(store, nullptr);
    // The credential store, behind the time limit on its reads.
    auto *limited = qobject_cast<TimeLimitedTokenStore *>(store);
    ASSERT_NE(limited, nullptr);
    EXPECT_NE(qobject_cast<KeychainTokenStore *>(limited->inner()), nullptr);
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_TRUE(container.exists(tokenStoreProvider));
    EXPECT_EQ(container.read(tokenStoreProvider), store);
}

// Runs with a session bus address that leads nowhere: no credential store.
class WithoutCredentialStore : public TokenStoreFixture
{
};

TEST_F(WithoutCredentialStore, FailuresAreReportedAndNothingIsWrittenInClear)
{
    const QString access = uniqueToken("access");
    auto store = makeStore();
    const Maybe error = writeSync(*store, TokenStore::accessTokenKey, access);
    EXPECT_TRUE(error.has_value());
    EXPECT_EQ(readSync(*store, TokenStore::accessTokenKey), std::nullopt);

    // No file under the test's home holds the token.
    QDirIterator files(QString::fromLocal8Bit(qgetenv("HOME")), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            EXPECT_FALSE(file.readAll().contains(access.toUtf8())) << qPrintable(file.fileName());
    }
    expectNotLogged({access});
}

TEST_F(WithoutCredentialStore, TheCheckBeforeASignInReportsTheMissingStore)
{
    auto store = makeStore();
    Waiter<Maybe> check;
    store->checkUsable(check.callback());
    EXPECT_TRUE(check.wait().has_value());
}

int main(int argc, char **argv)
{
    // A home of its own, so nothing of the user's is read or written.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toLocal8Bit());
    qInstallMessageHandler(captureMessage);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
