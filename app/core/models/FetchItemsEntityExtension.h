#pragma once

#include "core/models/FetchItemsEntity.h"

#include <concepts>

namespace exam {

// Records that update() can find: they carry a comparable `id`.
template<typename T>
concept HasId = requires(const T &item)
{
    {
        item.id == item.id
        } -> std::convertible_to<bool>;
};

// Reading and changing a cache of loaded pages (a list of FetchItemsEntity).
// Pages keep the order in which they were added; pages of different batches
// may be interleaved.
namespace FetchItemsEntityExtension {

// All items of the batch, page after page in list order.
template<typename T>
QList<T> fetch(const QList<FetchItemsEntity<T>> &pages, const QString &batchId)
{
    QList<T> items;
    for (const auto &page : pages) {
        if (page.batchId == batchId)
            items.append(page.items);
    }
    return items;
}

// The number of pages held for the batch.
template<typename T>
int page(const QList<FetchItemsEntity<T>> &pages, const QString &batchId)
{
    return int(std::count_if(pages.cbegin(), pages.cend(), [&](const auto &p) { return p.batchId == batchId; }));
}

// Whether another page of the batch may exist. With no page held the answer
// is yes; otherwise the held items are compared with the total reported by
// the earliest-added page of the batch.
template<typename T>
bool hasMore(const QList<FetchItemsEntity<T>> &pages, const QString &batchId)
{
    const FetchItemsEntity<T> *first = nullptr;
    qsizetype count = 0;
    for (const auto &p : pages) {
        if (p.batchId != batchId)
            continue;
        if (!first)
            first = &p;
        count += p.items.size();
    }
    return !first || count < first->total;
}

// Replaces page `pageNumber` of the batch: any page with the same batch id and
// number is removed and the new page is appended at the end. Changes `pages`
// in place and returns it; owners pass a copy of their state's list.
template<typename T>
QList<FetchItemsEntity<T>> &addReportPage(QList<FetchItemsEntity<T>> &pages, int pageNumber, const QString &batchId,
                                          QList<T> items, int total)
{
    pages.removeIf([&](const auto &p) { return p.batchId == batchId && p.page == pageNumber; });
    pages.append(FetchItemsEntity<T>{std::move(items), pageNumber, total, batchId});
    return pages;
}

// A new list in which, in every page of every batch, the first item with the
// given id is replaced by `item`.
template<HasId T, typename Id>
QList<FetchItemsEntity<T>> update(const QList<FetchItemsEntity<T>> &pages, const Id &id, const T &item)
{
    QList<FetchItemsEntity<T>> result = pages;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QList<T> &items = pages.at(i).items;
        const auto match = std::find_if(items.cbegin(), items.cend(),
                                        [&](const T &candidate) { return candidate.id == id; });
        if (match == items.cend())
            continue;
        QList<T> changed = items;
        changed[match - items.cbegin()] = item;
        result[i] = pages.at(i).copyWith(std::move(changed));
    }
    return result;
}

} // namespace FetchItemsEntityExtension

} // namespace exam
