/*
 * Checks how the user feature's records convert to and from JSON. fromJson returns either an error
 * text (left) or a record (right), and toJson gives a form the tests read both as a QJsonObject
 * and as raw bytes. toString gives a fixed text form. Helpers parse literal JSON and unwrap reads,
 * recording failures instead of stopping the test. The cases cover type checks, integer
 * truncation, nulls and absent keys, enum spellings, equality and hashing, full-name joining, and
 * the order keys are written in.
 */
#include "features/media_manager/data/models/AttachmentModel.h"
#include "features/user/data/models/FaceEmbeddingModel.h"
#include "features/user/data/models/GroupModel.h"
#include "features/user/data/models/UserHelper.h"
#include "features/user/data/models/UserModel.h"
#include "features/user/domain/UserState.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// A parse error is recorded as a test failure with the offending text; the returned object is then
// empty, as it also is for valid JSON that is not an object.
QJsonObject object(const char *json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

// A record's written form as Qt reads it back (key order aside).
template<typename Record>
QJsonObject written(const Record &record)
{
    // The written form is turned into a QJsonObject, whose comparison ignores key order; the
    // byte-level key order is checked separately in the last test.
    return record.toJson().toJsonValue().toObject();
}

UserModel user(const char *json)
{
    // A failed read records the error text and falls back to a default UserModel, so the calling
    // test goes on and fails on its own field checks.
    auto read = UserModel::fromJson(object(json));
    EXPECT_TRUE(read.isRight()) << (read.isLeft() ? read.left().toStdString() : "");
    return read.isRight() ? read.right() : UserModel{};
}

// A profile as the service sends it.
const char *profileJson = R"({
  "id": 41, "identifier": "0912000041", "firstName": "Sara", "lastName": "Karimi",
  "phone": "0912000041", "parentPhone": null, "profileImage": "http://127.0.0.1/p/41.jpg",
  "description": "", "father": {"id": 7, "firstName": "Ali", "role": "user"},
  "grade": "12", "email": "sara@example.com", "field": "math", "role": "admin",
  "status": "active", "reportsCount": 3, "createdAt": "2026-01-01T00:00:00Z"
})";

} // namespace

// The profile also carries createdAt, a key UserModel does not have; the read still succeeds, so
// unknown keys are skipped rather than rejected.
TEST(UserModelTest, ReadsEveryFieldOfAServerProfileAndIgnoresUnknownKeys)
{
    const UserModel u = user(profileJson);
    EXPECT_EQ(u.id, 41);
    EXPECT_EQ(u.identifier, u"0912000041"_s);
    EXPECT_EQ(u.firstName, u"Sara"_s);
    EXPECT_EQ(u.lastName, u"Karimi"_s);
    EXPECT_FALSE(u.parentPhone.has_value());
    // An empty description string is read as present and empty, not as absent.
    EXPECT_EQ(u.description, QString(u""_s));
    ASSERT_TRUE(u.father);
    EXPECT_EQ(u.father->id, 7);
    EXPECT_EQ(u.father->role, UserRole::user);
    EXPECT_EQ(u.email, u"sara@example.com"_s);
    EXPECT_EQ(u.role, UserRole::admin);
    EXPECT_EQ(u.status, u"active"_s);
    EXPECT_EQ(u.reportsCount, 3);
}

TEST(UserModelTest, IntegersDropTheirFractionAndNullOrMissingIsAbsent)
{
    // Fractions are dropped toward zero: 12.9 becomes 12 and -3.7 becomes -3, not -4.
    EXPECT_EQ(user(R"({"id": 12.9})").id, 12);
    EXPECT_EQ(user(R"({"id": -3.7})").id, -3);
    EXPECT_FALSE(user(R"({"id": null})").id.has_value());
    EXPECT_FALSE(user(R"({})").id.has_value());
    // A null father and a null role both read as absent without failing the record.
    EXPECT_FALSE(user(R"({"father": null, "role": null})").father);
}

TEST(UserModelTest, AnyFieldOfTheWrongTypeFailsTheWholeRecord)
{
    // No conversion between types is made: a numeric string, a boolean, an object or an array
    // where another type is due fails the read, and a bad field inside the nested father fails the
    // outer record too.
    const char *cases[] = {
        R"({"id": "5"})",           R"({"id": true})",    R"({"firstName": 5})",        R"({"email": {"a": 1}})",
        R"({"father": "Ali"})",     R"({"father": [1]})", R"({"father": {"id": "x"}})", R"({"role": 1})",
        R"({"reportsCount": "3"})",
    };
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(UserModel::fromJson(object(json)).isLeft());
    }
}

TEST(UserModelTest, AnUnknownRoleFailsWithATextNamingItAndTheSupportedRoles)
{
    // The role text is matched against the known role names, and the error text must name both the
    // rejected value and the supported list.
    const auto read = UserModel::fromJson(object(R"({"id": 1, "role": "student"})"));
    ASSERT_TRUE(read.isLeft());
    EXPECT_TRUE(read.left().contains(u"student"_s)) << read.left().toStdString();
    EXPECT_TRUE(read.left().contains(u"admin, teacher, user"_s)) << read.left().toStdString();
    // Comparison is exact.
    EXPECT_TRUE(UserModel::fromJson(object(R"({"role": "Admin"})")).isLeft());
}

// Equality and hashing look only at id, so records with the same id but different names are equal
// and hash alike.
TEST(UserModelTest, UsersAreEqualByIdAlone)
{
    const UserModel a = user(R"({"id": 5, "firstName": "A"})");
    const UserModel b = user(R"({"id": 5, "firstName": "B"})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, user(R"({"id": 6, "firstName": "A"})"));

    const UserModel noId1 = user(R"({"firstName": "A"})");
    const UserModel noId2 = user(R"({"firstName": "A"})");
    // Two id-less records with the same fields are unequal, yet each still equals itself, and an
    // id-less record never equals one with an id.
    EXPECT_NE(noId1, noId2);
    EXPECT_EQ(noId1, noId1);
    EXPECT_NE(a, noId1);
}

TEST(UserModelTest, WritesAllFifteenKeysWithNullsAndTheNestedFather)
{
    // Unlike GroupModel, UserModel writes all 15 of its keys, with null for each absent one: here
    // 14 nulls and the id.
    const QJsonObject onlyId = written(user(R"({"id": 9})"));
    EXPECT_EQ(onlyId.size(), 15);
    int nulls = 0;
    for (auto it = onlyId.begin(); it != onlyId.end(); ++it)
        nulls += it.value().isNull();
    EXPECT_EQ(nulls, 14);
    EXPECT_EQ(onlyId.value(u"id"_s).toInteger(), 9);

    const QJsonObject full = written(user(profileJson));
    EXPECT_EQ(full.value(u"role"_s).toString(), u"admin"_s);
    EXPECT_EQ(full.value(u"father"_s).toObject().value(u"firstName"_s).toString(), u"Ali"_s);
    // The nested father is written out in full, also with all 15 keys.
    EXPECT_EQ(full.value(u"father"_s).toObject().size(), 15);
    // What was written reads back to the same fields.
    const UserModel again = UserModel::fromJson(full).right();
    EXPECT_EQ(again.toString(), user(profileJson).toString());
}

TEST(UserModelTest, TextFormListsEveryFieldInOrder)
{
    // Absent fields print as null, and the role prints with its enum prefix, e.g.
    // UserRole.teacher.
    EXPECT_EQ(user(R"({"id": 2, "lastName": "Y", "role": "teacher"})").toString(),
              u"UserModel(id: 2, identifier: null, firstName: null, lastName: Y, phone: null, parentPhone: null, "
              u"profileImage: null, description: null, father: null, grade: null, email: null, field: null, "
              u"role: UserRole.teacher, status: null, reportsCount: null)"_s);
}

TEST(UserStateTest, TextFormListsEveryFieldInOrder)
{
    UserState state;
    state.groupUsers = {user(R"({"id": 2, "lastName": "Y"})")};
    // The explicit length 2 keeps both bytes; the second list entry is an empty byte array.
    state.faceImageFiles = QList<QByteArray>{QByteArray("\x01\xff", 2), QByteArray()};
    state.message = u"down"_s;
    // Nested users print in their own text form, and byte arrays print as lists of unsigned byte
    // values, so the two bytes become [1, 255] and the empty array [].
    EXPECT_EQ(state.toString(),
              u"UserState(error: null, profile: null, users: [], groupUsers: [UserModel(id: 2, identifier: null, "
              u"firstName: null, lastName: Y, phone: null, parentPhone: null, profileImage: null, description: null, "
              u"father: null, grade: null, email: null, field: null, role: null, status: null, reportsCount: null)], "
              u"createUser: null, user: null, status: ResponseStatus.INIT, listStatus: UserListStatus.NORMAL, "
              u"faceEmbedding: null, userFaceEmbedding: null, faceImageFiles: [[1, 255], []], message: down, "
              u"batchId: null, editMode: null)"_s);
}

// fullName joins first and last name with one blank and treats a missing part as empty;
// UserHelper::getFullName adds a further trailing blank. For example, with only "X", fullName
// gives "X " and the helper gives "X  ".
TEST(UserModelTest, FullNamesJoinTheNamePartsWithBlanks)
{
    struct Case
    {
        const char *json;
        QString fullName;
        QString helperName;
    };
    const Case cases[] = {
        {R"({"firstName": "X", "lastName": "Y"})", u"X Y"_s, u"X Y "_s},
        {R"({"lastName": "Y"})", u" Y"_s, u" Y "_s},
        {R"({"firstName": "X"})", u"X "_s, u"X  "_s},
        {R"({})", u" "_s, u"  "_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const UserModel u = user(c.json);
        EXPECT_EQ(u.fullName(), c.fullName);
        EXPECT_EQ(UserHelper::getFullName(u), c.helperName);
    }
}

TEST(GroupModelTest, ReadsWritesAndComparesEveryField)
{
    // level 2.5 is read as 2, the same truncation UserModel applies to its integers.
    auto read = GroupModel::fromJson(object(
        R"({"id": 3, "title": "T", "description": "D", "level": 2.5, "capacity": 30, "groupLevel": "TEACHER"})"));
    ASSERT_TRUE(read.isRight()) << read.left().toStdString();
    const GroupModel group = read.right();
    EXPECT_EQ(group.level, 2);
    EXPECT_EQ(group.groupLevel, GroupLevelEnum::TEACHER);
    // The written group leaves out id even though it was read.
    EXPECT_EQ(written(group),
              object(R"({"title": "T", "description": "D", "level": 2, "capacity": 30, "groupLevel": "TEACHER"})"));
    // Absent fields are omitted from the written group rather than written as null.
    EXPECT_EQ(written(GroupModel::fromJson(object(R"({"id": 3, "title": "T"})")).right()), object(R"({"title": "T"})"));

    GroupModel other = group;
    EXPECT_EQ(other, group);
    EXPECT_EQ(qHash(other), qHash(group));
    // Equality covers more than id: changing only capacity makes the copies unequal.
    other.capacity = 31;
    EXPECT_NE(other, group);

    EXPECT_EQ(GroupModel::fromJson(object(R"({"id": 3, "title": "T"})")).right().toString(),
              u"GroupModel(id: 3, title: T, description: null, level: null, capacity: null, groupLevel: null)"_s);
    // groupLevel must match its name exactly in case, so "teacher" fails while "TEACHER" reads.
    EXPECT_TRUE(GroupModel::fromJson(object(R"({"groupLevel": "teacher"})")).isLeft());
    EXPECT_TRUE(GroupModel::fromJson(object(R"({"title": 3})")).isLeft());
}

TEST(AttachmentModelTest, ReadsAMimeTypeTextAndWritesTheKindName)
{
    // The id 7.0 reads as the integer 7, and the MIME text image/png maps to the IMAGE kind.
    auto read = AttachmentModel::fromJson(object(R"({"id": 7.0, "mimetype": "image/png"})"));
    ASSERT_TRUE(read.isRight());
    const AttachmentModel a = read.right();
    EXPECT_EQ(a.id, 7);
    EXPECT_EQ(a.mimetype, MimeType::IMAGE);
    // storageType is not in the JSON; it is cloud on a fresh read and is not written out.
    EXPECT_EQ(a.storageType, StorageType::cloud);
    EXPECT_FALSE(a.originalName || a.size || a.blurhash);
    // Absent fields are written as null, and the mimetype is written as the kind name, not the
    // MIME text.
    EXPECT_EQ(written(a),
              object(R"({"id": 7, "originalName": null, "size": null, "blurhash": null, "mimetype": "IMAGE"})"));
    // Reading the written kind name "IMAGE" back as a mimetype gives OTHER, so the kind does not
    // survive a write-then-read.
    EXPECT_EQ(AttachmentModel::fromJson(written(a)).right().mimetype, MimeType::OTHER);
    EXPECT_EQ(a.toString(), u"AttachmentModel(id: 7, originalName: null, size: null, storageType: StorageType.cloud, "
                            u"blurhash: null, mimetype: MimeType.IMAGE)"_s);
    EXPECT_TRUE(AttachmentModel::fromJson(object(R"({"size": "1"})")).isLeft());
}

TEST(FaceEmbeddingModelTest, ReadsATemplateWithItsImagesAndOwner)
{
    const char *json = R"({"id": "fe-1", "embedding": ["0.12", "-0.5"], "modelName": "arcface",
        "status": "ACTIVE", "modelVersion": "1", "quality": "0.93", "createdAt": "2026-01-02T10:00:00.000Z",
        "updatedAt": "2026-01-02T10:00:00.000Z", "deletedAt": null,
        "image": {"id": 10, "mimetype": "image/jpeg", "blurhash": "LKO2?U%2Tw=w]~RBVZRi};RPxuwH"},
        "cropImage": {"id": 11, "mimetype": "image/jpeg"}, "user": {"id": 41}})";
    auto read = FaceEmbeddingModel::fromJson(object(json));
    ASSERT_TRUE(read.isRight()) << read.left().toStdString();
    const FaceEmbeddingModel m = read.right();
    // The embedding values stay as the strings sent, not numbers; createdAt is kept as text as
    // well.
    EXPECT_EQ(m.embedding, QStringList({u"0.12"_s, u"-0.5"_s}));
    EXPECT_EQ(m.createdAt, u"2026-01-02T10:00:00.000Z"_s);
    EXPECT_FALSE(m.deletedAt.has_value());
    EXPECT_EQ(m.cropImage->id, 11);
    EXPECT_EQ(m.image->blurhash, u"LKO2?U%2Tw=w]~RBVZRi};RPxuwH"_s);
    EXPECT_EQ(m.user->id, 41);

    const QJsonObject writtenJson = written(m);
    // A null deletedAt reads as absent and is then left out of the written form entirely.
    EXPECT_FALSE(writtenJson.contains(u"deletedAt"_s));
    EXPECT_EQ(writtenJson.value(u"cropImage"_s).toObject().value(u"mimetype"_s).toString(), u"IMAGE"_s);
    // The nested user is written as a full UserModel with all 15 keys, while the nested image's
    // mimetype becomes the kind name IMAGE.
    EXPECT_EQ(writtenJson.value(u"user"_s).toObject().size(), 15);

    FaceEmbeddingModel other = m;
    EXPECT_EQ(other, m);
    EXPECT_EQ(qHash(other), qHash(m));
    // Equality compares the embedding in order, so the same values swapped make the records
    // unequal.
    other.embedding = QStringList({u"-0.5"_s, u"0.12"_s});
    EXPECT_NE(other, m);
}

TEST(FaceEmbeddingModelTest, MalformedTemplatesFailToRead)
{
    // Each case breaks one rule: the embedding must be a list of strings, id must be a string,
    // nested images must be objects with numeric ids, and the nested user's role must be a known
    // name.
    const char *cases[] = {
        R"({"embedding": ["0.1", 0.2]})", R"({"embedding": "0.1,0.2"})",    R"({"id": 5})",
        R"({"cropImage": 11})",           R"({"cropImage": {"id": "11"}})", R"({"user": {"role": "student"}})",
    };
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(FaceEmbeddingModel::fromJson(object(json)).isLeft());
    }
    // An empty object still reads, so no key of a face template is required.
    EXPECT_TRUE(FaceEmbeddingModel::fromJson(object(R"({})")).isRight());
}

TEST(RecordKeyOrderTest, RecordsAreWrittenWithTheirKeysInFieldOrder)
{
    // Takes the written record's byte form rather than a QJsonObject, so the order of its keys is
    // kept for comparison.
    const auto read = [](auto fromJson, const char *json) {
        auto record = fromJson(object(json));
        EXPECT_TRUE(record.isRight()) << json;
        return record.right().toJson().toJson();
    };
    // The seven null keys between id and father, shared by the outer user and the nested father
    // below.
    const QByteArray userNulls = R"("identifier":null,"firstName":null,"lastName":null,"phone":null,)"
                                 R"("parentPhone":null,"profileImage":null,"description":null,)";
    const struct
    {
        const char *name;
        QByteArray written;
        QByteArray expected;
    } cases[] = {
        {"a user with nulls", read(&UserModel::fromJson, R"({"id": 9})"),
         R"({"id":9,)" + userNulls
             + R"("father":null,"grade":null,"email":null,"field":null,"role":null,)"
               R"("status":null,"reportsCount":null})"},
        {"a user with a father",
         read(&UserModel::fromJson,
              R"({"reportsCount": 3, "role": "admin", "father": {"id": 7}, "email": "e", "id": 1})"),
         R"({"id":1,)" + userNulls + R"("father":{"id":7,)" + userNulls
             + R"("father":null,"grade":null,"email":null,"field":null,"role":null,"status":null,"reportsCount":null},)"
               R"("grade":null,"email":"e","field":null,"role":"admin","status":null,"reportsCount":3})"},
        {"a group without its id",
         read(&GroupModel::fromJson,
              R"({"groupLevel": "TEACHER", "capacity": 30, "level": 2, "description": "D", "title": "T", "id": 3})"),
         R"({"title":"T","description":"D","level":2,"capacity":30,"groupLevel":"TEACHER"})"},
        {"an attachment",
         read(&AttachmentModel::fromJson,
              R"({"mimetype": "image/png", "blurhash": "b", "size": 10, "originalName": "a.png", "id": 7})"),
         R"({"id":7,"originalName":"a.png","size":10,"blurhash":"b","mimetype":"IMAGE"})"},
        {"a face template",
         read(&FaceEmbeddingModel::fromJson,
              R"({"cropImage": {"id": 11}, "createdAt": "c", "modelName": "m", "embedding": ["0.1"], "id": "fe"})"),
         R"({"id":"fe","embedding":["0.1"],"modelName":"m","createdAt":"c",)"
         R"("cropImage":{"id":11,"originalName":null,"size":null,"blurhash":null,"mimetype":"OTHER"}})"},
    };
    // In every case the input keys come in reverse or mixed order, and the bytes must follow field
    // order. The face template also omits its absent keys and writes the nested attachment without
    // a mimetype as OTHER.
    for (const auto &c : cases)
        EXPECT_EQ(c.written, c.expected) << c.name;
}
