/*
 * Tests the FetchItemsEntityExtension functions, which work on a list of FetchItemsEntity pages.
 * Each page holds its items, its page number, the total reported with it and a batch id. fetch
 * joins the items of one batch in list order. hasMore compares the total reported by the batch's
 * first page in the list with the batch's item count, and is true when the batch has no pages.
 * addReportPage replaces a page with the same number and batch, moves it to the end and returns
 * the same list. update returns a new list in which the first item with the given id in each page
 * is replaced.
 */
#include "core/models/FetchItemsEntityExtension.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;
namespace ext = FetchItemsEntityExtension;

namespace {

struct Item
{
    int id = 0;
    QString label;
    bool operator==(const Item &) const = default;
};

using Page = FetchItemsEntity<Item>;
using Pages = QList<Page>;

// Makes count items with the ids firstId to firstId + count - 1, all with the same label.
QList<Item> items(int firstId, int count, const QString &label = u"a"_s)
{
    QList<Item> out;
    for (int i = 0; i < count; ++i)
        out.append(Item{firstId + i, label});
    return out;
}

QList<int> ids(const QList<Item> &list)
{
    QList<int> out;
    for (const auto &item : list)
        out.append(item.id);
    return out;
}

} // namespace

TEST(PagedListCache, EmptyList)
{
    const Pages empty;
    EXPECT_TRUE(ext::fetch(empty, u"b"_s).isEmpty());
    EXPECT_EQ(ext::page(empty, u"b"_s), 0);
    // With no pages for the batch, hasMore is true.
    EXPECT_TRUE(ext::hasMore(empty, u"b"_s));
}

TEST(PagedListCache, HasMore)
{
    const struct
    {
        const char *name;
        Pages pages;
        bool expected;
    } cases[] = {
        {"one full page", {Page{items(1, 10), 1, 10, u"b"_s}}, false},
        {"one page of 25", {Page{items(1, 10), 1, 25, u"b"_s}}, true},
        {"total 0 without items", {Page{{}, 1, 0, u"b"_s}}, false},
        {"two pages reach the total", {Page{items(1, 10), 1, 15, u"b"_s}, Page{items(11, 5), 2, 15, u"b"_s}}, false},
        {"first page's total counts", {Page{items(1, 10), 1, 30, u"b"_s}, Page{items(11, 10), 2, 20, u"b"_s}}, true},
        {"other batches do not count",
         {Page{items(1, 10), 1, 20, u"b"_s}, Page{items(11, 10), 1, 20, u"other"_s}},
         true},
        {"only other batches", {Page{items(1, 10), 1, 10, u"other"_s}}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ext::hasMore(c.pages, u"b"_s), c.expected) << c.name;
}

TEST(PagedListCache, FetchAndPageFollowListOrderPerBatch)
{
    Pages pages;
    // The arguments are the page number, the batch id, the items and the total.
    ext::addReportPage(pages, 1, u"b"_s, items(1, 2), 6);
    ext::addReportPage(pages, 1, u"c"_s, items(100, 1), 1);
    ext::addReportPage(pages, 2, u"b"_s, items(3, 2), 6);
    EXPECT_EQ(ids(ext::fetch(pages, u"b"_s)), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(ids(ext::fetch(pages, u"c"_s)), (QList<int>{100}));
    // For b, which holds pages 1 and 2, page gives 2. For a batch with no pages it gives 0.
    EXPECT_EQ(ext::page(pages, u"b"_s), 2);
    EXPECT_EQ(ext::page(pages, u"c"_s), 1);
    EXPECT_EQ(ext::page(pages, u"d"_s), 0);
}

TEST(PagedListCache, AddingAPageAgainMovesItToTheEnd)
{
    Pages pages;
    ext::addReportPage(pages, 1, u"b"_s, items(1, 10), 30);
    ext::addReportPage(pages, 2, u"b"_s, items(11, 10), 20);
    // The new page 1, with ids 21 to 30, replaces the old page 1 and goes after page 2. fetch then
    // gives ids 11 to 30, and page 2's total of 20 equals the 20 items.
    Pages &returned = ext::addReportPage(pages, 1, u"b"_s, items(21, 10), 30);
    EXPECT_EQ(&returned, &pages); // changed in place
    EXPECT_EQ(ext::page(pages, u"b"_s), 2);
    // Page 2 now comes first, and its total (20) decides.
    EXPECT_EQ(ids(ext::fetch(pages, u"b"_s)).first(), 11);
    EXPECT_EQ(ids(ext::fetch(pages, u"b"_s)).last(), 30);
    EXPECT_FALSE(ext::hasMore(pages, u"b"_s));
}

TEST(PagedListCache, AddingNeverRemovesPagesOfAnotherBatch)
{
    Pages pages;
    ext::addReportPage(pages, 1, u"b"_s, items(1, 3), 3);
    ext::addReportPage(pages, 1, u"c"_s, items(10, 3), 3);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(ids(ext::fetch(pages, u"b"_s)), (QList<int>{1, 2, 3}));
    // A page of a new batch is appended. Equality compares the items, the page number, the total
    // and the batch id.
    EXPECT_EQ(pages.last(), (Page{items(10, 3), 1, 3, u"c"_s}));
}

TEST(PagedListCache, UpdateReplacesFirstMatchInEveryPage)
{
    // The first page holds two items with id 7, and only the first is replaced. The page in batch
    // c is changed too, so update does not limit itself to one batch.
    const Pages pages{
        Page{{Item{1, u"a"_s}, Item{7, u"a"_s}, Item{7, u"second"_s}}, 1, 9, u"b"_s},
        Page{{Item{2, u"a"_s}}, 2, 9, u"b"_s},
        Page{{Item{7, u"a"_s}}, 1, 1, u"c"_s},
    };
    const Pages updated = ext::update(pages, 7, Item{7, u"new"_s});
    EXPECT_EQ(updated.at(0).items, (QList<Item>{Item{1, u"a"_s}, Item{7, u"new"_s}, Item{7, u"second"_s}}));
    EXPECT_EQ(updated.at(1), pages.at(1));
    EXPECT_EQ(updated.at(2).items, (QList<Item>{Item{7, u"new"_s}}));
    EXPECT_EQ(updated.at(2).batchId, u"c"_s);
    EXPECT_EQ(updated.at(0).page, 1);
    EXPECT_EQ(updated.at(0).total, 9);
    // The input stays as it was.
    EXPECT_EQ(pages.at(0).items.at(1).label, u"a"_s);
}

TEST(PagedListCache, UpdateOfAnAbsentIdKeepsThePages)
{
    const Pages pages{Page{items(1, 3), 1, 3, u"b"_s}};
    const Pages updated = ext::update(pages, 42, Item{42, u"x"_s});
    EXPECT_EQ(updated, pages);
    // Shares the input's own page data: nothing was copied or rebuilt.
    EXPECT_EQ(updated.at(0).items.constData(), pages.at(0).items.constData());
}

TEST(PagedListCache, TextFormAndCopyWith)
{
    const Page page{items(1, 2), 3, 9, u"b"_s};
    // toString takes the item type's name and a function that writes each item.
    EXPECT_EQ(page.toString(u"Item"_s, [](const Item &i) { return QString::number(i.id); }),
              u"FetchItemsEntity<Item>(items: [1, 2], page: 3, total: 9, batchId: b)"_s);
    // An empty first argument to copyWith leaves the items as they are, and the second argument
    // sets the page number.
    EXPECT_EQ(page.copyWith({}, 4).page, 4);
    EXPECT_EQ(page.copyWith({}, 4).items, page.items);
}
