#pragma once

#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace exam {

// What an alert's evidence map shows: still pictures and evidence videos,
// both by stored-file id. Any other shape of "results" or "videoId" counts
// as no pictures or no videos.
struct AlertEvidence
{
    // The distinct "embeddingId" values of "results", in first-seen order;
    // a result without one gives an empty id (a cell without a picture).
    QStringList pictureIds;
    // One element per entry of "videoId"; an absent (null) entry is empty.
    QStringList videoIds;
    bool hasVideoList = false;

    static AlertEvidence from(const std::optional<QJsonObject> &evidence);
    bool operator==(const AlertEvidence &) const = default;
};

} // namespace exam
