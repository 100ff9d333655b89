#pragma once

#include "json/OrderedJson.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

namespace exam {

// A JSON object whose entries keep the order they were added in, for maps
// that are written to the server key by key (report metadata).
using JsonEntries = QList<std::pair<QString, QJsonValue>>;

inline json::OrderedJson entriesToJson(const JsonEntries &entries)
{
    json::OrderedJson object = json::OrderedJson::object();
    for (const auto &[key, value] : entries)
        object.insert(key, json::OrderedJson(value));
    return object;
}

// Sets the key in place when present, else appends it.
inline void setEntry(JsonEntries &entries, const QString &key, const QJsonValue &value)
{
    for (auto &entry : entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries.append({key, value});
}

} // namespace exam
