#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace exam {

// One loaded page of a paged list. `batchId` is the key of the query the page
// belongs to, so one list of pages can cache several queries at once.
template<typename T>
struct FetchItemsEntity
{
    QList<T> items; // in the server's order
    int page = 0;   // the page number under which the owner asked for it
    int total = 0;  // records of the whole query on the server, as reported with this page
    QString batchId;

    FetchItemsEntity copyWith(std::optional<QList<T>> newItems = std::nullopt,
                              std::optional<int> newPage = std::nullopt, std::optional<int> newTotal = std::nullopt,
                              std::optional<QString> newBatchId = std::nullopt) const
    {
        return FetchItemsEntity{newItems ? *newItems : items, newPage ? *newPage : page, newTotal ? *newTotal : total,
                                newBatchId ? *newBatchId : batchId};
    }

    // "FetchItemsEntity<T>(items: [a, b], page: 1, total: 10, batchId: x)".
    QString toString(const QString &typeName, const std::function<QString(const T &)> &describe) const
    {
        QStringList texts;
        for (const T &item : items)
            texts.append(describe(item));
        return QStringLiteral("FetchItemsEntity<%1>(items: [%2], page: %3, total: %4, batchId: %5)")
            .arg(typeName, texts.join(QStringLiteral(", ")), QString::number(page), QString::number(total), batchId);
    }

    bool operator==(const FetchItemsEntity &) const = default;
};

} // namespace exam
