/*
 * Checks how the device identifier becomes request headers and how request addresses are built.
 * The raw identifier bytes become text that keeps every byte but the last. That text is hashed
 * with SHA-1 exactly as stored, and the hash is sent as the user-agent beside a fixed platform and
 * the computer name. The machine-id path is a setting that every later call shares, so the test
 * that overrides it sets it back to the default with an empty path. The address cases join a base
 * and a path with single slashes.
 */
#include "shared/http/DeviceHeaders.h"
#include "shared/http/HttpClient.h"

#include <QCryptographicHash>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace exam;

namespace {

// Builds the raw value of a stored wide string: the UTF-16 units as bytes, then a two-byte zero
// terminator.
QByteArray utf16WithTerminator(const QString &text)
{
    // Each UTF-16 unit is two bytes, so "abc" gives 6 bytes here.
    QByteArray raw(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    raw.append(2, '\0');
    return raw;
}

} // namespace

TEST(DeviceHeaders, RegistryGuidKeepsEveryByteButTheLast)
{
    const QString guid = QStringLiteral("6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b");
    const QByteArray raw = utf16WithTerminator(guid);
    // 36 GUID characters times 2 bytes, plus the 2 terminator bytes, gives 74.
    ASSERT_EQ(raw.size(), 74);

    // Only the last of the 74 bytes is dropped. Every kept byte becomes one character, and all are
    // below 0x80, so UTF-8 gives the same 73 bytes back.
    const QString text = DeviceHeaders::textFromRawValue(raw);
    const QByteArray utf8 = text.toUtf8();
    EXPECT_EQ(utf8.size(), 73);
    EXPECT_EQ(utf8, raw.left(73)); // GUID characters each followed by a zero, then one more zero
    // The hash covers exactly those 73 bytes, zeros included, as lowercase hex.
    EXPECT_EQ(DeviceHeaders::deviceHash(text),
              QString::fromLatin1(QCryptographicHash::hash(raw.left(73), QCryptographicHash::Sha1).toHex()));
}

TEST(DeviceHeaders, HashesTheTextAsStoredWithoutCaseChange)
{
    const QString lower = DeviceHeaders::textFromRawValue(utf16WithTerminator(QStringLiteral("abcdef")));
    const QString upper = DeviceHeaders::textFromRawValue(utf16WithTerminator(QStringLiteral("ABCDEF")));
    // Hashing does no case folding, so the two spellings of the same letters give different
    // headers.
    EXPECT_NE(DeviceHeaders::deviceHash(lower), DeviceHeaders::deviceHash(upper));
    // A SHA-1 digest is 20 bytes, which is 40 hex digits.
    EXPECT_EQ(DeviceHeaders::deviceHash(lower).size(), 40);
    EXPECT_EQ(DeviceHeaders::deviceHash(lower), DeviceHeaders::deviceHash(lower).toLower());
}

TEST(DeviceHeaders, LinuxMachineIdLosesOnlyItsLastByte)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The trailing newline is the file's last byte, so dropping it leaves the 32 hex characters.
    file.write("3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    file.flush();
    DeviceHeaders::setMachineIdPath(file.fileName());
    const auto text = DeviceHeaders::deviceIdentifierText();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4"));

    // The headers come in a fixed order: the hashed identifier, then the platform, then the device
    // name.
    const auto headers = DeviceHeaders::agentHeaders();
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->size(), 3);
    EXPECT_EQ((*headers)[0].first, "user-agent");
    EXPECT_EQ((*headers)[0].second, DeviceHeaders::deviceHash(*text).toLatin1());
    // The platform value is "windows" even though the identifier came from a machine-id file.
    EXPECT_EQ((*headers)[1], qMakePair(QByteArray("Platform"), QByteArray("windows")));
    EXPECT_EQ((*headers)[2].first, "Device-Name");

    // With no readable file there is no identifier, and so no headers at all.
    DeviceHeaders::setMachineIdPath(QStringLiteral("/nonexistent/machine-id"));
    EXPECT_FALSE(DeviceHeaders::deviceIdentifierText());
    EXPECT_FALSE(DeviceHeaders::agentHeaders());
    // The empty path restores the default source for the tests that follow.
    DeviceHeaders::setMachineIdPath({});
}

TEST(HttpClientUrl, JoinsPathToBaseAndCollapsesDoubledSlashes)
{
    struct Case
    {
        const char *base;
        const char *path;
        const char *query;
        const char *expected;
    };
    // The cases are a leading slash or none, doubled slashes on both sides with a query appended,
    // and a bare "/" that leaves the base unchanged.
    const Case cases[] = {
        {"http://127.0.0.1:3000/api/", "/auth/login", "", "http://127.0.0.1:3000/api/auth/login"},
        {"http://127.0.0.1:3000/api/", "auth/login", "", "http://127.0.0.1:3000/api/auth/login"},
        {"https://exam.example/api//", "//setting/current-time", "format=local",
         "https://exam.example/api/setting/current-time?format=local"},
        {"http://127.0.0.1:3000/s/ab/api/", "/", "", "http://127.0.0.1:3000/s/ab/api/"},
    };
    for (const Case &c : cases) {
        const QUrl url = HttpClient::joinUrl(QUrl(QString::fromLatin1(c.base)), QString::fromLatin1(c.path),
                                             QUrlQuery(QString::fromLatin1(c.query)));
        EXPECT_EQ(url.toString().toStdString(), c.expected) << c.base << " + " << c.path;
    }
}
