/*
 * Reads, writes and prints the environment feature's records. Each fromJson hands the object to a
 * JsonFields reader named after the record, fills the model field by field through typed reads
 * (text, integer, date, enumeration, nested record or list of records) and returns read.result
 * over the model. Each toJson builds an OrderedJson in a fixed key order, and each toString turns
 * fields into log text, mostly through jsonout::recordText. Secret values (a generated key, a
 * stream token) are swapped for a marker in the log text only, and ReportModel's wire form and log
 * form come from one shared field builder.
 */
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"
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

using namespace Qt::StringLiterals;
using exam::json::OrderedJson;

namespace exam {

using jsonout::value;

namespace {

// Shown in log text in place of a present key or token; an absent one stays null, so a log still
// shows whether the value was set without showing the value.
const QString hidden = u"<hidden>"_s;

} // namespace

// --- CreateDeviceReportDto ---------------------------------------------------

OrderedJson CreateDeviceReportDto::toJson() const
{
    // examId and metadata go out only when set, while details, severity and type are always
    // written; enums take their enumWire form here and their enumText form in toString.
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
    // Unlike toJson, the log form keeps every key, writing null for an unset examId or metadata.
    OrderedJson fields = OrderedJson::object({{u"examId"_s, value(examId)},
                                              {u"details"_s, details},
                                              {u"severity"_s, enumText(severity)},
                                              {u"type"_s, enumText(type)},
                                              {u"metadata"_s, metadata ? entriesToJson(*metadata) : OrderedJson()}});
    return jsonout::recordText(u"CreateDeviceReportDto"_s, fields);
}

// --- ReportModel ---------------------------------------------------------------

Result<ReportModel> ReportModel::fromJson(const QJsonObject &json)
{
    // Every field here is read as optional; none is passed to require, unlike RequestMediaModel
    // and GroupReportModel. The two user fields are nested records read through
    // UserModel::fromJson.
    JsonFields read(json, u"ReportModel"_s);
    ReportModel model;
    model.id = read.text(u"id"_s);
    model.examId = read.integer(u"examId"_s);
    model.studentId = read.integer(u"studentId"_s);
    model.type = read.enumeration<ReportType>(u"type"_s);
    model.details = read.text(u"details"_s);
    model.evidence = read.object(u"evidence"_s);
    model.taskId = read.text(u"taskId"_s);
    model.severity = read.enumeration<ReportSeverity>(u"severity"_s);
    model.source = read.enumeration<ReportSource>(u"source"_s);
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
    model.student = read.record<UserModel>(u"student"_s, &UserModel::fromJson);
    model.acknowledgedByUser = read.record<UserModel>(u"acknowledgedByUser"_s, &UserModel::fromJson);
    return read.result(std::move(model));
}

namespace {

// One builder for both forms of a report: forWire true gives toJson, forWire false gives the log
// text of toString, so a field added here reaches both.
OrderedJson reportFields(const ReportModel &m, bool forWire)
{
    OrderedJson json = OrderedJson::object();
    // On the wire the id is left out, and so is every empty field.
    auto put = [&](const QString &key, const OrderedJson &value) {
        // On the wire a field whose value() is null is dropped; in the log form null keys are kept
        // so all 23 keys always show.
        if (!forWire || !value.isNull())
            json.insert(key, value);
    };
    // The id is written directly, bypassing put, so in the log form it comes first and appears
    // even when null; on the wire it never appears.
    if (!forWire)
        json.insert(u"id"_s, value(m.id));
    put(u"examId"_s, value(m.examId));
    put(u"studentId"_s, value(m.studentId));
    put(u"type"_s, value(m.type));
    put(u"details"_s, value(m.details));
    put(u"evidence"_s, value(m.evidence));
    put(u"taskId"_s, value(m.taskId));
    put(u"severity"_s, value(m.severity));
    put(u"source"_s, value(m.source));
    put(u"acknowledged"_s, value(m.acknowledged));
    put(u"acknowledgedBy"_s, value(m.acknowledgedBy));
    put(u"acknowledgedAt"_s, value(m.acknowledgedAt));
    put(u"count"_s, value(m.count));
    put(u"adminNotes"_s, value(m.adminNotes));
    put(u"priority"_s, value(m.priority));
    put(u"resolved"_s, value(m.resolved));
    put(u"resolution"_s, value(m.resolution));
    put(u"resolvedAt"_s, value(m.resolvedAt));
    put(u"metadata"_s, value(m.metadata));
    put(u"createdAt"_s, value(m.createdAt));
    put(u"updatedAt"_s, value(m.updatedAt));
    put(u"student"_s, value(m.student));
    put(u"acknowledgedByUser"_s, value(m.acknowledgedByUser));
    return json;
}

} // namespace

OrderedJson ReportModel::toJson() const
{
    return reportFields(*this, true);
}

QString ReportModel::toString() const
{
    return jsonout::recordText(u"ReportModel"_s, reportFields(*this, false));
}

bool ReportModel::operator==(const ReportModel &o) const
{
    // Both absent counts as equal and exactly one absent as unequal; two present users are
    // compared by the serialized text of their toJson output, so they match only when that output
    // matches key for key and in the same order.
    auto sameUser = [](const std::optional<UserModel> &a, const std::optional<UserModel> &b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a || a->toJson().toJson() == b->toJson().toJson();
    };
    // Every field takes part, the id included, so two reports with the same content but different
    // ids are unequal.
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
    // All nine fields are optional reads; dates go through read.date and the two enums through
    // their own enumeration types.
    JsonFields read(json, u"GenKeyModel"_s);
    GenKeyModel model;
    model.key = read.text(u"key"_s);
    model.examId = read.integer(u"examId"_s);
    model.taskId = read.text(u"taskId"_s);
    model.type = read.enumeration<GenKeyModelEnum>(u"type"_s);
    model.status = read.enumeration<GenKeyStatusEnum>(u"status"_s);
    model.suggestions = read.text(u"suggestions"_s);
    model.trialCount = read.integer(u"trialCount"_s);
    model.createdAt = read.date(u"createdAt"_s);
    model.expiredAt = read.date(u"expiredAt"_s);
    return read.result(std::move(model));
}

OrderedJson GenKeyModel::toJson() const
{
    // All nine keys are always written and the real key value is included, so this form carries
    // the secret; only toString hides it.
    return OrderedJson::object({{u"key"_s, value(key)},
                                {u"examId"_s, value(examId)},
                                {u"taskId"_s, value(taskId)},
                                {u"type"_s, value(type)},
                                {u"status"_s, value(status)},
                                {u"suggestions"_s, value(suggestions)},
                                {u"trialCount"_s, value(trialCount)},
                                {u"createdAt"_s, value(createdAt)},
                                {u"expiredAt"_s, value(expiredAt)}});
}

QString GenKeyModel::toString() const
{
    OrderedJson fields = toJson();
    // Inserting over the key that toJson already wrote replaces the secret with the marker before
    // the text is built, and leaves null when no key is set.
    fields.insert(u"key"_s, key ? OrderedJson(hidden) : OrderedJson());
    return jsonout::recordText(u"GenKeyModel"_s, fields);
}

// --- GenKeysResponseModel ------------------------------------------------------------

Result<GenKeysResponseModel> GenKeysResponseModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"GenKeysResponseModel"_s);
    GenKeysResponseModel model;
    model.faceKey = read.record<GenKeyModel>(u"faceKey"_s, &GenKeyModel::fromJson);
    model.roomKey = read.record<GenKeyModel>(u"roomKey"_s, &GenKeyModel::fromJson);
    return read.result(std::move(model));
}

OrderedJson GenKeysResponseModel::toJson() const
{
    // Both rooms' keys pass through jsonout::presentOnly.
    return jsonout::presentOnly(OrderedJson::object({{u"faceKey"_s, value(faceKey)}, {u"roomKey"_s, value(roomKey)}}));
}

QString GenKeysResponseModel::toString() const
{
    // Each key is printed with its own toString, not toJson, so the secret is hidden there too; an
    // absent key prints as the text null.
    return u"GenKeysResponseModel(faceKey: %1, roomKey: %2)"_s.arg(faceKey ? faceKey->toString() : u"null"_s,
                                                                   roomKey ? roomKey->toString() : u"null"_s);
}

// --- StreamTokenExamResponse / StreamExamResponse ------------------------------------

Result<StreamTokenExamResponse> StreamTokenExamResponse::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"StreamTokenExamResponse"_s);
    StreamTokenExamResponse model;
    model.token = read.text(u"token"_s);
    model.url = read.text(u"url"_s);
    model.roomName = read.text(u"roomName"_s);
    model.participantIdentity = read.text(u"participantIdentity"_s);
    // expiresAt is read as a plain integer, not through read.date like the other records'
    // timestamps.
    model.expiresAt = read.integer(u"expiresAt"_s);
    return read.result(std::move(model));
}

OrderedJson StreamTokenExamResponse::toJson() const
{
    return OrderedJson::object({{u"token"_s, value(token)},
                                {u"url"_s, value(url)},
                                {u"roomName"_s, value(roomName)},
                                {u"participantIdentity"_s, value(participantIdentity)},
                                {u"expiresAt"_s, value(expiresAt)}});
}

QString StreamTokenExamResponse::toString() const
{
    OrderedJson fields = toJson();
    // As in GenKeyModel, the token written by toJson is replaced by the marker or null before
    // printing, while url, roomName and the other fields are shown.
    fields.insert(u"token"_s, token ? OrderedJson(hidden) : OrderedJson());
    return jsonout::recordText(u"StreamTokenExamResponse"_s, fields);
}

// Gives the text null both when the room is absent and when it has no roomName.
QString roomNameText(const std::optional<StreamTokenExamResponse> &room)
{
    return room && room->roomName ? *room->roomName : u"null"_s;
}

Result<StreamExamResponse> StreamExamResponse::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"StreamExamResponse"_s);
    StreamExamResponse model;
    // Both rooms are optional nested records read through StreamTokenExamResponse::fromJson.
    model.publicRoom = read.record<StreamTokenExamResponse>(u"publicRoom"_s, &StreamTokenExamResponse::fromJson);
    model.privateRoom = read.record<StreamTokenExamResponse>(u"privateRoom"_s, &StreamTokenExamResponse::fromJson);
    return read.result(std::move(model));
}

OrderedJson StreamExamResponse::toJson() const
{
    // This form carries both rooms' tokens in full, since it relies on
    // StreamTokenExamResponse::toJson.
    return OrderedJson::object({{u"publicRoom"_s, value(publicRoom)}, {u"privateRoom"_s, value(privateRoom)}});
}

QString StreamExamResponse::toString() const
{
    // Printing each room with its own toString keeps the tokens hidden; an absent room prints as
    // null.
    return u"StreamExamResponse(publicRoom: %1, privateRoom: %2)"_s.arg(
        publicRoom ? publicRoom->toString() : u"null"_s, privateRoom ? privateRoom->toString() : u"null"_s);
}

// --- FaceVerifyResponseModel ------------------------------------------------------------

Result<FaceVerifyResponseModel> FaceVerifyResponseModel::fromJson(const QJsonObject &json)
{
    // type, status, mediaType, result and violationType are read as plain text, not as
    // enumerations.
    JsonFields read(json, u"FaceVerifyResponseModel"_s);
    FaceVerifyResponseModel model;
    model.type = read.text(u"type"_s);
    model.status = read.text(u"status"_s);
    model.details = read.object(u"details"_s);
    model.exam = read.record<ExamModel>(u"exam"_s, &ExamModel::fromJson);
    model.student = read.record<UserModel>(u"student"_s, &UserModel::fromJson);
    model.mediaType = read.text(u"mediaType"_s);
    model.result = read.text(u"result"_s);
    model.violationType = read.text(u"violationType"_s);
    model.id = read.text(u"id"_s);
    model.createdAt = read.date(u"createdAt"_s);
    model.updatedAt = read.date(u"updatedAt"_s);
    return read.result(std::move(model));
}

OrderedJson FaceVerifyResponseModel::toJson() const
{
    return jsonout::presentOnly(OrderedJson::object({{u"type"_s, value(type)},
                                                     {u"status"_s, value(status)},
                                                     {u"details"_s, value(details)},
                                                     {u"exam"_s, value(exam)},
                                                     {u"student"_s, value(student)},
                                                     {u"mediaType"_s, value(mediaType)},
                                                     {u"result"_s, value(result)},
                                                     {u"violationType"_s, value(violationType)},
                                                     {u"id"_s, value(id)},
                                                     {u"createdAt"_s, value(createdAt)},
                                                     {u"updatedAt"_s, value(updatedAt)}}));
}

QString FaceVerifyResponseModel::toString() const
{
    // The log text is the toJson form, so no field is hidden here.
    return jsonout::recordText(u"FaceVerifyResponseModel"_s, toJson());
}

// --- RequestMediaModel / RequestMediaDto --------------------------------------------------

Result<RequestMediaModel> RequestMediaModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"RequestMediaModel"_s);
    // type is marked required, unlike the fields of most records here; value_or(CAMERA) only gives
    // the model a value to be built with when the enumeration read yields nothing, and the outcome
    // returned still comes from read.result.
    read.require(u"type"_s);
    const std::optional<RequestMediaType> type = read.enumeration<RequestMediaType>(u"type"_s);
    return read.result(RequestMediaModel{type.value_or(RequestMediaType::CAMERA)});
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
    // All three fields are always written, type in its enumWire form.
    return OrderedJson::object({{u"type"_s, enumWire(type)}, {u"studentId"_s, studentId}, {u"examId"_s, examId}});
}

QString RequestMediaDto::toString() const
{
    return u"RequestMediaDto(type: %1, studentId: %2, examId: %3)"_s.arg(enumText(type)).arg(studentId).arg(examId);
}

// --- SendExpulsionWarningResponseModel / SendExpulsionWarningDto ----------------------------

Result<SendExpulsionWarningResponseModel> SendExpulsionWarningResponseModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"SendExpulsionWarningResponseModel"_s);
    SendExpulsionWarningResponseModel model;
    model.id = read.text(u"id"_s);
    model.examId = read.integer(u"examId"_s);
    model.userId = read.integer(u"userId"_s);
    model.actionType = read.enumeration<ActionType>(u"actionType"_s);
    model.violationType = read.enumeration<ViolationType>(u"violationType"_s);
    model.severity = read.enumeration<SeverityLevel>(u"severity"_s);
    model.message = read.text(u"message"_s);
    model.reason = read.text(u"reason"_s);
    model.evidence = read.text(u"evidence"_s);
    // duration falls back to 0 and metadata to an empty object when absent, so both are held as
    // plain values and toJson writes them directly rather than through value().
    model.duration = read.integer(u"duration"_s).value_or(0);
    model.sentAt = read.date(u"sentAt"_s);
    model.sentBy = read.integer(u"sentBy"_s);
    model.metadata = read.object(u"metadata"_s).value_or(QJsonObject());
    model.status = read.text(u"status"_s);
    return read.result(std::move(model));
}

OrderedJson SendExpulsionWarningResponseModel::toJson() const
{
    // duration and metadata are passed as values, not through value() like the other fields.
    return jsonout::presentOnly(OrderedJson::object({{u"id"_s, value(id)},
                                                     {u"examId"_s, value(examId)},
                                                     {u"userId"_s, value(userId)},
                                                     {u"actionType"_s, value(actionType)},
                                                     {u"violationType"_s, value(violationType)},
                                                     {u"severity"_s, value(severity)},
                                                     {u"message"_s, value(message)},
                                                     {u"reason"_s, value(reason)},
                                                     {u"evidence"_s, value(evidence)},
                                                     {u"duration"_s, duration},
                                                     {u"sentAt"_s, value(sentAt)},
                                                     {u"sentBy"_s, value(sentBy)},
                                                     {u"metadata"_s, metadata},
                                                     {u"status"_s, value(status)}}));
}

QString SendExpulsionWarningResponseModel::toString() const
{
    return jsonout::recordText(u"SendExpulsionWarningResponseModel"_s, toJson());
}

OrderedJson SendExpulsionWarningDto::toJson() const
{
    // Every field is written as held, with the three enums in their enumWire form; nothing is left
    // out for being empty.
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
    // The log text is built from the wire form, so enums show as their wire values and message,
    // reason and evidence are printed in full.
    return jsonout::recordText(u"SendExpulsionWarningDto"_s, toJson());
}

// --- GroupReportModel -------------------------------------------------------------------

Result<GroupReportModel> GroupReportModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"GroupReportModel"_s);
    // All four keys are required here, and the value_or fallbacks below only supply values so the
    // model can be built; the outcome returned comes from read.result.
    for (const QString &key : {u"key"_s, u"label"_s, u"count"_s, u"reports"_s})
        read.require(key);
    GroupReportModel model;
    model.key = read.text(u"key"_s).value_or(QString());
    model.label = read.text(u"label"_s).value_or(QString());
    model.count = read.integer(u"count"_s).value_or(0);
    // Each element of the reports array is read through ReportModel::fromJson.
    model.reports = read.records<ReportModel>(u"reports"_s, &ReportModel::fromJson).value_or(QList<ReportModel>());
    return read.result(std::move(model));
}

OrderedJson GroupReportModel::toJson() const
{
    // Each report uses its wire form, which leaves out the id and null fields, so writing a group
    // drops every report's id while the group's own four keys are always written.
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
    // Each report is printed with its own toString, which keeps ids and null fields, and the
    // reports are joined with a comma and a space inside brackets; key and label are substituted
    // together, then count and the list in turn.
    return u"GroupReportModel(key: %1, label: %2, count: %3, reports: [%4])"_s.arg(key, label)
        .arg(count)
        .arg(items.join(u", "_s));
}

} // namespace exam
