#include "features/environment/data/CreateDeviceReportDto.h"
#include "features/environment/data/FaceVerifyResponseModel.h"
#include "features/environment/data/GenKeysResponseModel.h"
#include "features/environment/data/GroupReportModel.h"
#include "features/environment/data/ReportModel.h"
#include "features/environment/data/RequestMediaDto.h"
#include "features/environment/data/RequestMediaModel.h"
#include "features/environment/data/SendExpulsionWarningDto.h"
#include "features/environment/data/SendExpulsionWarningResponseModel.h"
#include "features/environment/data/StreamExamResponse.h"
#include "features/exam/data/JsonFieldReader.h"
#include "features/exam/data/JsonFieldWriter.h"

using namespace Qt::StringLiterals;
using exam::socketio::OrderedJson;

namespace exam {

namespace {

// Enum fields read through the shared wire-text rules; the first failure is
// kept like the reader's own.
template<typename E>
std::optional<E> readEnum(const QJsonObject &json, const QString &key, QString &error)
{
    if (!error.isEmpty())
        return std::nullopt;
    auto read = readEnumField<E>(json, key);
    if (read.isLeft()) {
        error = read.left();
        return std::nullopt;
    }
    return read.right();
}

template<typename E>
OrderedJson enumJson(const std::optional<E> &value)
{
    return value ? OrderedJson(enumWire(*value)) : OrderedJson();
}

OrderedJson dateJson(const std::optional<QDateTime> &value)
{
    return value ? OrderedJson(jsonout::dateText(*value)) : OrderedJson();
}

template<typename T>
OrderedJson optJson(const std::optional<T> &value)
{
    if (!value)
        return OrderedJson();
    if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, QString> || std::is_same_v<T, bool>
                  || std::is_same_v<T, QJsonObject>)
        return OrderedJson(*value);
    else
        return OrderedJson(value->toJson());
}

// Adds the member unless it is null.
void insertPresent(OrderedJson &object, const QString &key, const OrderedJson &value)
{
    if (!value.isNull())
        object.insert(key, value);
}

// "Name(key: value, ...)" with every member as compact JSON, texts bare.
QString describe(const QString &name, const OrderedJson &fields)
{
    const QJsonObject values = fields.toJsonValue().toObject();
    QStringList parts;
    for (const QString &key : fields.keys()) {
        const QJsonValue value = values.value(key);
        QString text;
        if (value.isString())
            text = value.toString();
        else if (value.isNull() || value.isUndefined())
            text = u"null"_s;
        else
            text = QString::fromUtf8(OrderedJson(value).toJson());
        parts.append(key + u": "_s + text);
    }
    return name + u'(' + parts.join(u", "_s) + u')';
}

const QString hidden = u"<hidden>"_s;

Result<UserModel> readUser(const QJsonObject &json) { return UserModel::fromJson(json); }

} // namespace

// --- CreateDeviceReportDto ---------------------------------------------------

OrderedJson CreateDeviceReportDto::toJson() const
{
    OrderedJson json = OrderedJson::object();
    if (examId)
        json.insert(u"examId"_s, *examId);
    json.insert(u"details"_s, details);
    json.insert(u"severity"_s, enumWire(severity));
    json.insert(u"type"_s, enumWire(type));
    if (metadata)
        json.insert(u"metadata"_s, entriesToJson(*metadata));
    return json;
}

QString CreateDeviceReportDto::toString() const
{
    OrderedJson fields = OrderedJson::object({{u"examId"_s, optJson(examId)},
                                               {u"details"_s, details},
                                               {u"severity"_s, enumText(severity)},
                                               {u"type"_s, enumText(type)},
                                               {u"metadata"_s, metadata ? entriesToJson(*metadata) : OrderedJson()}});
    return describe(u"CreateDeviceReportDto"_s, fields);
}

// --- ReportModel ---------------------------------------------------------------

Result<ReportModel> ReportModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader read(json, u"ReportModel"_s);
    QString enumError;
    ReportModel model;
    model.id = read.text(u"id"_s);
    model.examId = read.integer(u"examId"_s);
    model.studentId = read.integer(u"studentId"_s);
    model.type = readEnum<ReportType>(json, u"type"_s, enumError);
    model.details = read.text(u"details"_s);
    model.evidence = read.object(u"evidence"_s);
    model.taskId = read.text(u"taskId"_s);
    model.severity = readEnum<ReportSeverity>(json, u"severity"_s, enumError);
    model.source = readEnum<ReportSource>(json, u"source"_s, enumError);
    model.acknowledged = read.boolean(u"acknowledged"_s);
    model.acknowledgedBy = read.integer(u"acknowledgedBy"_s);
    model.acknowledgedAt = read.date(u"acknowledgedAt"_s);
    model.count = read.integer(u"count"_s);
    model.adminNotes = read.text(u"adminNotes"_s);
    model.priority = read.integer(u"priority"_s);
    model.resolved = read.boolean(u"resolved"_s);
    model.resolution = read.text(u"resolution"_s);
    model.resolvedAt = read.date(u"resolvedAt"_s);
    model.metadata = read.object(u"metadata"_s);
    model.createdAt = read.date(u"createdAt"_s);
    model.updatedAt = read.date(u"updatedAt"_s);
    model.student = read.nested<UserModel>(u"student"_s, readUser);
    model.acknowledgedByUser = read.nested<UserModel>(u"acknowledgedByUser"_s, readUser);
    if (!read.ok())
        return failure<ReportModel>(read.error());
    if (!enumError.isEmpty())
        return failure<ReportModel>(enumError);
    return success(std::move(model));
}

Result<ReportModel> ReportModel::fromJsonValue(const QJsonValue &json)
{
    return readObjectValue<ReportModel>(json, u"ReportModel"_s, &ReportModel::fromJson);
}

namespace {

OrderedJson reportFields(const ReportModel &m, bool forWire)
{
    OrderedJson json = OrderedJson::object();
    // On the wire the id is left out, and so is every empty field.
    auto put = [&](const QString &key, const OrderedJson &value) {
        if (!forWire || !value.isNull())
            json.insert(key, value);
    };
    if (!forWire)
        json.insert(u"id"_s, optJson(m.id));
    put(u"examId"_s, optJson(m.examId));
    put(u"studentId"_s, optJson(m.studentId));
    put(u"type"_s, enumJson(m.type));
    put(u"details"_s, optJson(m.details));
    put(u"evidence"_s, optJson(m.evidence));
    put(u"taskId"_s, optJson(m.taskId));
    put(u"severity"_s, enumJson(m.severity));
    put(u"source"_s, enumJson(m.source));
    put(u"acknowledged"_s, optJson(m.acknowledged));
    put(u"acknowledgedBy"_s, optJson(m.acknowledgedBy));
    put(u"acknowledgedAt"_s, dateJson(m.acknowledgedAt));
    put(u"count"_s, optJson(m.count));
    put(u"adminNotes"_s, optJson(m.adminNotes));
    put(u"priority"_s, optJson(m.priority));
    put(u"resolved"_s, optJson(m.resolved));
    put(u"resolution"_s, optJson(m.resolution));
    put(u"resolvedAt"_s, dateJson(m.resolvedAt));
    put(u"metadata"_s, optJson(m.metadata));
    put(u"createdAt"_s, dateJson(m.createdAt));
    put(u"updatedAt"_s, dateJson(m.updatedAt));
    put(u"student"_s, optJson(m.student));
    put(u"acknowledgedByUser"_s, optJson(m.acknowledgedByUser));
    return json;
}

} // namespace

OrderedJson ReportModel::toJson() const
{
    return reportFields(*this, true);
}

QString ReportModel::toString() const
{
    return describe(u"ReportModel"_s, reportFields(*this, false));
}

bool ReportModel::operator==(const ReportModel &o) const
{
    auto sameUser = [](const std::optional<UserModel> &a, const std::optional<UserModel> &b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a || a->toJson() == b->toJson();
    };
    return id == o.id && examId == o.examId && studentId == o.studentId && type == o.type && details == o.details
        && evidence == o.evidence && taskId == o.taskId && severity == o.severity && source == o.source
        && acknowledged == o.acknowledged && acknowledgedBy == o.acknowledgedBy && acknowledgedAt == o.acknowledgedAt
        && count == o.count && adminNotes == o.adminNotes && priority == o.priority && resolved == o.resolved
        && resolution == o.resolution && resolvedAt == o.resolvedAt && metadata == o.metadata
        && createdAt == o.createdAt && updatedAt == o.updatedAt && sameUser(student, o.student)
        && sameUser(acknowledgedByUser, o.acknowledgedByUser);
}

// --- GenKeyModel -------------------------------------------------------------------

Result<GenKeyModel> GenKeyModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader read(json, u"GenKeyModel"_s);
    QString enumError;
    GenKeyModel model;
    model.key = read.text(u"key"_s);
    model.examId = read.integer(u"examId"_s);
    model.taskId = read.text(u"taskId"_s);
    model.type = readEnum<GenKeyModelEnum>(json, u"type"_s, enumError);
    model.status = readEnum<GenKeyStatusEnum>(json, u"status"_s, enumError);
    model.suggestions = read.text(u"suggestions"_s);
    model.trialCount = read.integer(u"trialCount"_s);
    model.createdAt = read.date(u"createdAt"_s);
    model.expiredAt = read.date(u"expiredAt"_s);
    if (!read.ok())
        return failure<GenKeyModel>(read.error());
    if (!enumError.isEmpty())
        return failure<GenKeyModel>(enumError);
    return success(std::move(model));
}

OrderedJson GenKeyModel::toJson() const
{
    return OrderedJson::object({{u"key"_s, optJson(key)},
                                {u"examId"_s, optJson(examId)},
                                {u"taskId"_s, optJson(taskId)},
                                {u"type"_s, enumJson(type)},
                                {u"status"_s, enumJson(status)},
                                {u"suggestions"_s, optJson(suggestions)},
                                {u"trialCount"_s, optJson(trialCount)},
                                {u"createdAt"_s, dateJson(createdAt)},
                                {u"expiredAt"_s, dateJson(expiredAt)}});
}

QString GenKeyModel::toString() const
{
    OrderedJson fields = toJson();
    fields.insert(u"key"_s, key ? OrderedJson(hidden) : OrderedJson());
    return describe(u"GenKeyModel"_s, fields);
}

// --- GenKeysResponseModel ------------------------------------------------------------

Result<GenKeysResponseModel> GenKeysResponseModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader read(json, u"GenKeysResponseModel"_s);
    GenKeysResponseModel model;
    model.faceKey = read.nested<GenKeyModel>(u"faceKey"_s, &GenKeyModel::fromJson);
    model.roomKey = read.nested<GenKeyModel>(u"roomKey"_s, &GenKeyModel::fromJson);
    if (!read.ok())
        return failure<GenKeysResponseModel>(read.error());
    return success(std::move(model));
}

OrderedJson GenKeysResponseModel::toJson() const
{
    OrderedJson json = OrderedJson::object();
    if (faceKey)
        json.insert(u"faceKey"_s, faceKey->toJson());
    if (roomKey)
        json.insert(u"roomKey"_s, roomKey->toJson());
    return json;
}

QString GenKeysResponseModel::toString() const
{
    return u"GenKeysResponseModel(faceKey: %1, roomKey: %2)"_s.arg(
        faceKey ? faceKey->toString() : u"null"_s, roomKey ? roomKey->toString() : u"null"_s);
}

// --- StreamTokenExamResponse / StreamExamResponse ------------------------------------

Result<StreamTokenExamResponse> StreamTokenExamResponse::fromJson(const QJsonObject &json)
{
    JsonFieldReader read(json, u"StreamTokenExamResponse"_s);
    StreamTokenExamResponse model;
    model.token = read.text(u"token"_s);
    model.url = read.text(u"url"_s);
    model.roomName = read.text(u"roomName"_s);
    model.participantIdentity = read.text(u"participantIdentity"_s);
    model.expiresAt = read.integer(u"expiresAt"_s);
    if (!read.ok())
        return failure<StreamTokenExamResponse>(read.error());
    return success(std::move(model));
}

OrderedJson StreamTokenExamResponse::toJson() const
{
    return OrderedJson::object({{u"token"_s, optJson(token)},
                                {u"url"_s, optJson(url)},
                                {u"roomName"_s, optJson(roomName)},
                                {u"participantIdentity"_s, optJson(participantIdentity)},
                                {u"expiresAt"_s, optJson(expiresAt)}});
}

QString StreamTokenExamResponse::toString() const
{
    OrderedJson fields = toJson();
    fields.insert(u"token"_s, token ? OrderedJson(hidden) : OrderedJson());
    return describe(u"StreamTokenExamResponse"_s, fields);
}

Result<StreamExamResponse> StreamExamResponse::fromJson(const QJsonObject &json)
{
    JsonFieldReader read(json, u"StreamExamResponse"_s);
    StreamExamResponse model;
    model.publicRoom = read.nested<StreamTokenExamResponse>(u"publicRoom"_s, &StreamTokenExamResponse::fromJson);
    model.privateRoom = read.nested<StreamTokenExamResponse>(u"privateRoom"_s, &StreamTokenExamResponse::fromJson);
    if (!read.ok())
        return failure<StreamExamResponse>(read.error());
    return success(std::move(model));
}

OrderedJson StreamExamResponse::toJson() const
{
    return OrderedJson::object({{u"publicRoom"_s, publicRoom ? publicRoom->toJson() : OrderedJson()},
                                {u"privateRoom"_s, privateRoom ? privateRoom->toJson() : OrderedJson()}});
}

QString StreamExamResponse::toString() const
{
    return u"StreamExamResponse(publicRoom: %1, privateRoom: %2)"_s.arg(
        publicRoom ? publicRoom->toString() : u"null"_s, privateRoom ? privateRoom->toString() : u"null"_s);
}

// --- FaceVerifyResponseModel ------------------------------------------------------------

Result<FaceVerifyResponseModel> FaceVerifyResponseModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader read(json, u"FaceVerifyResponseModel"_s);
    FaceVerifyResponseModel model;
    model.type = read.text(u"type"_s);
    model.status = read.text(u"status"_s);
    model.details = read.object(u"details"_s);
    model.exam = read.nested<ExamModel>(u"exam"_s, &ExamModel::fromJson);
    model.student = read.nested<UserModel>(u"student"_s, readUser);
    model.mediaType = read.text(u"mediaType"_s);
    model.result = read.text(u"result"_s);
    model.violationType = read.text(u"violationType"_s);
    model.id = read.text(u"id"_s);
    model.createdAt = read.date(u"createdAt"_s);
    model.updatedAt = read.date(u"updatedAt"_s);
    if (!read.ok())
        return failure<FaceVerifyResponseModel>(read.error());
    return success(std::move(model));
}

OrderedJson FaceVerifyResponseModel::toJson() const
{
    OrderedJson json = OrderedJson::object();
    insertPresent(json, u"type"_s, optJson(type));
    insertPresent(json, u"status"_s, optJson(status));
    insertPresent(json, u"details"_s, optJson(details));
    insertPresent(json, u"exam"_s, optJson(exam));
    insertPresent(json, u"student"_s, optJson(student));
    insertPresent(json, u"mediaType"_s, optJson(mediaType));
    insertPresent(json, u"result"_s, optJson(result));
    insertPresent(json, u"violationType"_s, optJson(violationType));
    insertPresent(json, u"id"_s, optJson(id));
    insertPresent(json, u"createdAt"_s, dateJson(createdAt));
    insertPresent(json, u"updatedAt"_s, dateJson(updatedAt));
    return json;
}

QString FaceVerifyResponseModel::toString() const
{
    return describe(u"FaceVerifyResponseModel"_s, toJson());
}

// --- RequestMediaModel / RequestMediaDto --------------------------------------------------

Result<RequestMediaModel> RequestMediaModel::fromJson(const QJsonObject &json)
{
    const QJsonValue value = json.value(u"type"_s);
    if (value.isUndefined() || value.isNull())
        return failure<RequestMediaModel>(u"RequestMediaModel.type is missing"_s);
    if (!value.isString())
        return failure<RequestMediaModel>(u"RequestMediaModel.type is not a text"_s);
    auto type = enumFromWire<RequestMediaType>(value.toString());
    if (type.isLeft())
        return failure<RequestMediaModel>(type.left());
    return success(RequestMediaModel{type.right()});
}

OrderedJson RequestMediaModel::toJson() const
{
    return OrderedJson::object({{u"type"_s, enumWire(type)}});
}

QString RequestMediaModel::toString() const
{
    return u"RequestMediaModel(type: %1)"_s.arg(enumText(type));
}

OrderedJson RequestMediaDto::toJson() const
{
    return OrderedJson::object({{u"type"_s, enumWire(type)}, {u"studentId"_s, studentId}, {u"examId"_s, examId}});
}

QString RequestMediaDto::toString() const
{
    return u"RequestMediaDto(type: %1, studentId: %2, examId: %3)"_s.arg(enumText(type)).arg(studentId).arg(examId);
}

// --- SendExpulsionWarningResponseModel / SendExpulsionWarningDto ----------------------------

Result<SendExpulsionWarningResponseModel> SendExpulsionWarningResponseModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader read(json, u"SendExpulsionWarningResponseModel"_s);
    QString enumError;
    SendExpulsionWarningResponseModel model;
    model.id = read.text(u"id"_s);
    model.examId = read.integer(u"examId"_s);
    model.userId = read.integer(u"userId"_s);
    model.actionType = readEnum<ActionType>(json, u"actionType"_s, enumError);
    model.violationType = readEnum<ViolationType>(json, u"violationType"_s, enumError);
    model.severity = readEnum<SeverityLevel>(json, u"severity"_s, enumError);
    model.message = read.text(u"message"_s);
    model.reason = read.text(u"reason"_s);
    model.evidence = read.text(u"evidence"_s);
    model.duration = read.integer(u"duration"_s).value_or(0);
    model.sentAt = read.date(u"sentAt"_s);
    model.sentBy = read.integer(u"sentBy"_s);
    model.metadata = read.object(u"metadata"_s).value_or(QJsonObject());
    model.status = read.text(u"status"_s);
    if (!read.ok())
        return failure<SendExpulsionWarningResponseModel>(read.error());
    if (!enumError.isEmpty())
        return failure<SendExpulsionWarningResponseModel>(enumError);
    return success(std::move(model));
}

OrderedJson SendExpulsionWarningResponseModel::toJson() const
{
    OrderedJson json = OrderedJson::object();
    insertPresent(json, u"id"_s, optJson(id));
    insertPresent(json, u"examId"_s, optJson(examId));
    insertPresent(json, u"userId"_s, optJson(userId));
    insertPresent(json, u"actionType"_s, enumJson(actionType));
    insertPresent(json, u"violationType"_s, enumJson(violationType));
    insertPresent(json, u"severity"_s, enumJson(severity));
    insertPresent(json, u"message"_s, optJson(message));
    insertPresent(json, u"reason"_s, optJson(reason));
    insertPresent(json, u"evidence"_s, optJson(evidence));
    json.insert(u"duration"_s, duration);
    insertPresent(json, u"sentAt"_s, dateJson(sentAt));
    insertPresent(json, u"sentBy"_s, optJson(sentBy));
    json.insert(u"metadata"_s, metadata);
    insertPresent(json, u"status"_s, optJson(status));
    return json;
}

QString SendExpulsionWarningResponseModel::toString() const
{
    return describe(u"SendExpulsionWarningResponseModel"_s, toJson());
}

OrderedJson SendExpulsionWarningDto::toJson() const
{
    return OrderedJson::object({{u"examId"_s, examId},
                                {u"userId"_s, userId},
                                {u"actionType"_s, enumWire(actionType)},
                                {u"violationType"_s, enumWire(violationType)},
                                {u"severity"_s, enumWire(severity)},
                                {u"message"_s, message},
                                {u"reason"_s, reason},
                                {u"evidence"_s, evidence},
                                {u"duration"_s, duration},
                                {u"metadata"_s, metadata}});
}

QString SendExpulsionWarningDto::toString() const
{
    return describe(u"SendExpulsionWarningDto"_s, toJson());
}

// --- GroupReportModel -------------------------------------------------------------------

Result<GroupReportModel> GroupReportModel::fromJson(const QJsonObject &json)
{
    for (const QString key : {u"key"_s, u"label"_s, u"count"_s, u"reports"_s}) {
        if (json.value(key).isUndefined() || json.value(key).isNull())
            return failure<GroupReportModel>(u"GroupReportModel.%1 is missing"_s.arg(key));
    }
    JsonFieldReader read(json, u"GroupReportModel"_s);
    GroupReportModel model;
    model.key = read.text(u"key"_s).value_or(QString());
    model.label = read.text(u"label"_s).value_or(QString());
    model.count = read.integer(u"count"_s).value_or(0);
    model.reports = read.list<ReportModel>(u"reports"_s, &ReportModel::fromJsonValue).value_or(QList<ReportModel>());
    if (!read.ok())
        return failure<GroupReportModel>(read.error());
    return success(std::move(model));
}

Result<GroupReportModel> GroupReportModel::fromJsonValue(const QJsonValue &json)
{
    return readObjectValue<GroupReportModel>(json, u"GroupReportModel"_s, &GroupReportModel::fromJson);
}

OrderedJson GroupReportModel::toJson() const
{
    OrderedJson list = OrderedJson::array();
    for (const ReportModel &report : reports)
        list.append(report.toJson());
    return OrderedJson::object({{u"key"_s, key}, {u"label"_s, label}, {u"count"_s, count}, {u"reports"_s, list}});
}

QString GroupReportModel::toString() const
{
    QStringList items;
    for (const ReportModel &report : reports)
        items.append(report.toString());
    return u"GroupReportModel(key: %1, label: %2, count: %3, reports: [%4])"_s.arg(key, label).arg(count).arg(
        items.join(u", "_s));
}

} // namespace exam
