/*
 * Turns an alert's optional evidence JSON into lists of picture and video ids, taking numeric ids
 * as integer text and string ids as they stand.
 */
#include "features/console/domain/AlertEvidence.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString idText(const QJsonValue &value)
{
    // Any other JSON type, null included, gives an empty string.
    if (value.isDouble())
        return QString::number(value.toInteger());
    if (value.isString())
        return value.toString();
    return {};
}

} // namespace

AlertEvidence AlertEvidence::from(const std::optional<QJsonObject> &evidence)
{
    AlertEvidence shown;
    if (!evidence)
        return shown;
    const QJsonValue results = evidence->value(u"results"_s);
    if (results.isArray()) {
        bool absentShown = false;
        // For example, results with ids 7, "a" and 7, followed by two without an id, give ["7",
        // "a", ""].
        for (const QJsonValue result : results.toArray()) {
            const QString id = result.isObject() ? idText(result.toObject().value(u"embeddingId"_s)) : QString();
            if (id.isEmpty()) {
                // Results without an id share one empty cell, as distinct
                // values of an absent id would.
                if (!absentShown)
                    shown.pictureIds.append(id);
                absentShown = true;
            } else if (!shown.pictureIds.contains(id)) {
                shown.pictureIds.append(id);
            }
        }
    }
    const QJsonValue videos = evidence->value(u"videoId"_s);
    if (videos.isArray()) {
        // Set for any array, even an empty one, so an empty list is told apart from a missing or
        // non-array videoId.
        shown.hasVideoList = true;
        for (const QJsonValue video : videos.toArray())
            shown.videoIds.append(idText(video));
    }
    return shown;
}

} // namespace exam
