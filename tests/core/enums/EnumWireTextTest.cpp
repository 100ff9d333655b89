/*
 * Tests the enums' wire texts, the strings that travel in JSON. It checks each enum's list of
 * texts in declared order and that every value reads back from its text. It also covers reading
 * through readEnumField, the failure text for an unknown value, Null and missing fields, the
 * "Type.VALUE" display form, and ResponseStatus's Qt meta-enum. The helpers wrap each value into a
 * one-field object {"v": value}, so each case goes through the same field reader. ReportType
 * stands apart: an unknown text reads as OTHER instead of failing.
 */
#include "core/enums/AuthPageState.h"
#include "core/enums/AuthStatus.h"
#include "core/enums/GroupLevelEnum.h"
#include "core/enums/MimeType.h"
#include "core/enums/ReportSeverity.h"
#include "core/enums/ReportSource.h"
#include "core/enums/ReportType.h"
#include "core/enums/ResponseStatus.h"
#include "core/enums/TextFormFeildType.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Expects a successful read. The result's right side is itself optional, which is how Null and
// Undefined come back as nullopt while still counting as success.
template<typename E>
std::optional<E> read(const QJsonValue &value)
{
    auto result = readEnumField<E>(QJsonObject{{u"v"_s, value}}, u"v"_s);
    // gtest evaluates the streamed message only when the expectation fails, so left() is called
    // only on a Left result.
    EXPECT_TRUE(result.isRight()) << result.left().toStdString();
    return result.isRight() ? result.right() : std::nullopt;
}

// Counterpart for reads that must fail. It returns the failure text, or an empty string if the
// read succeeded, so the later comparison with the expected message also fails.
template<typename E>
QString readFailure(const QJsonValue &value)
{
    auto result = readEnumField<E>(QJsonObject{{u"v"_s, value}}, u"v"_s);
    EXPECT_TRUE(result.isLeft());
    return result.isLeft() ? result.left() : QString();
}

// Checks both directions. The list must equal `expected` exactly, and each index 0 to enumCount-1,
// cast to E, must read back from its own wire text. The cast assumes the enumerators run 0, 1, 2,
// … with no gaps.
template<typename E>
void expectWireTextsRoundTrip(const QStringList &expected)
{
    EXPECT_EQ(enumWireTexts<E>(), expected);
    for (std::size_t i = 0; i < enumCount<E>(); ++i) {
        auto back = enumFromWire<E>(enumWire(E(i)));
        ASSERT_TRUE(back.isRight());
        EXPECT_EQ(back.right(), E(i));
    }
}

} // namespace

// The expected texts mix lowercase and uppercase forms per enum, and the comparison is exact, so a
// change of case in any enum's texts fails here.
TEST(EnumWireText, WireTextsInDeclaredOrderAndRoundTrip)
{
    expectWireTextsRoundTrip<ReportSeverity>({u"low"_s, u"medium"_s, u"high"_s, u"critical"_s});
    expectWireTextsRoundTrip<ReportSource>(
        {u"face_verification"_s, u"behavior_analysis"_s, u"room_monitoring"_s, u"manual"_s});
    expectWireTextsRoundTrip<GroupLevelEnum>({u"CLASSMATE"_s, u"TEACHER"_s, u"ADMIN"_s});
    expectWireTextsRoundTrip<MimeType>({u"IMAGE"_s, u"FILE"_s, u"VIDEO"_s, u"VOICE"_s, u"OTHER"_s});
    expectWireTextsRoundTrip<ResponseStatus>({u"INIT"_s, u"SUCCESS"_s, u"ERROR"_s, u"LOADING"_s, u"LOADING_MORE"_s});
}

// Index 32 is pinned so that an insertion or reordering before it is caught, not only a change at
// either end.
TEST(EnumWireText, ReportTypeHasFortyThreeLowerCaseValues)
{
    ASSERT_EQ(enumCount<ReportType>(), 43u);
    const QStringList texts = enumWireTexts<ReportType>();
    EXPECT_EQ(texts.first(), u"exam_started"_s);
    EXPECT_EQ(texts.at(32), u"room_too_noisy"_s);
    EXPECT_EQ(texts.last(), u"other"_s);
    for (const QString &text : texts)
        EXPECT_EQ(text, text.toLower());
    // A duplicate text would make the set smaller than the list; reading that text could then give
    // only one of its two values, breaking the round trip.
    EXPECT_EQ(texts.size(), QSet<QString>(texts.cbegin(), texts.cend()).size());
    expectWireTextsRoundTrip<ReportType>(texts);
}

// ReportType maps any unknown text to OTHER, including the empty string and a different case
// ("EXAM_STARTED"). Null and Undefined still give an empty field, not OTHER.
TEST(EnumWireText, ReportTypeReading)
{
    const struct
    {
        QJsonValue json;
        std::optional<ReportType> expected;
    } cases[] = {
        {u"exam_started"_s, ReportType::EXAM_STARTED},
        {u"EXAM_STARTED"_s, ReportType::OTHER}, // exact, case-sensitive comparison
        {u"proctor_report"_s, ReportType::PROCTOR_REPORT},
        {u"admin_observation"_s, ReportType::ADMIN_OBSERVATION},
        {u"other"_s, ReportType::OTHER},
        {u""_s, ReportType::OTHER},
        {u"no_such_type"_s, ReportType::OTHER},
        {QJsonValue(QJsonValue::Null), std::nullopt},
        {QJsonValue(QJsonValue::Undefined), std::nullopt},
    };
    // toString() of a non-string JSON value is empty, so the Null and Undefined cases print
    // nothing extra on failure.
    for (const auto &c : cases)
        EXPECT_EQ(read<ReportType>(c.json), c.expected) << c.json.toString().toStdString();
}

// The message puts the offending value in backticks, then lists the supported texts in declared
// order separated by ", ". A number such as 3 is not taken as an index: it fails and prints as
// `3`.
TEST(EnumWireText, UnknownTextFailsWithTheSupportedValues)
{
    const struct
    {
        QString failure;
        QString expected;
    } cases[] = {
        {readFailure<ReportSeverity>(u"LOW"_s),
         u"`LOW` is not one of the supported values: low, medium, high, critical"_s},
        {readFailure<GroupLevelEnum>(u"teacher"_s),
         u"`teacher` is not one of the supported values: CLASSMATE, TEACHER, ADMIN"_s},
        {readFailure<ReportSource>(u""_s),
         u"`` is not one of the supported values: face_verification, behavior_analysis, room_monitoring, manual"_s},
        {readFailure<ReportSeverity>(3), u"`3` is not one of the supported values: low, medium, high, critical"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.failure, c.expected);
}

// Reading and writing agree on emptiness: an empty optional writes as JSON Null, and a set value
// writes its lowercase wire text.
TEST(EnumWireText, NullOrMissingLeavesTheFieldEmpty)
{
    EXPECT_EQ(read<ReportSeverity>(QJsonValue(QJsonValue::Null)), std::nullopt);
    EXPECT_EQ(read<GroupLevelEnum>(QJsonValue(QJsonValue::Undefined)), std::nullopt);
    EXPECT_EQ(read<GroupLevelEnum>(u"TEACHER"_s), GroupLevelEnum::TEACHER);
    EXPECT_EQ(enumToJson(std::optional<ReportSeverity>()), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(enumToJson(std::optional(ReportType::ROOM_TOO_NOISY)), QJsonValue(u"room_too_noisy"_s));
}

// enumText uses the C++ enumerator name, not the wire text: ReportType::OTHER gives
// "ReportType.OTHER", not "other".
TEST(EnumWireText, TextForms)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {enumText(ReportType::OTHER), u"ReportType.OTHER"_s},
        {enumText(ReportSeverity::LOW), u"ReportSeverity.LOW"_s},
        {enumText(AuthStatus::unauthenticated), u"AuthStatus.unauthenticated"_s},
        {enumText(AuthPageState::SENDCODE), u"AuthPageState.SENDCODE"_s},
        {enumText(TextFormFeildType::MOBILE), u"TextFormFeildType.MOBILE"_s},
        {enumText(ResponseStatus::LOADING_MORE), u"ResponseStatus.LOADING_MORE"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// For each index i, QML must see the key name enumName gives and the numeric value i, matching the
// C++ order.
TEST(EnumWireText, ResponseStatusIsAMetaEnumForQml)
{
    const QMetaEnum meta = QMetaEnum::fromType<ResponseStatus>();
    ASSERT_TRUE(meta.isValid());
    ASSERT_EQ(meta.keyCount(), int(enumCount<ResponseStatus>()));
    for (int i = 0; i < meta.keyCount(); ++i) {
        EXPECT_EQ(QString::fromLatin1(meta.key(i)), enumName(ResponseStatus(i)));
        EXPECT_EQ(meta.value(i), i);
    }
}
