/*
 * Checks that MenuProvider exposes its entries as rows of a RecordListModel. An empty entry list
 * gives zero rows, and the default MenuItems give two rows whose title, glyph and route roles
 * match a table of expected values. The route can also be read through the whole MenuRow record. A
 * QAbstractItemModelTester watches the model the whole time, and choosing a rail index changes the
 * selected title but leaves the rows alone.
 */
#include "features/home/domain/MenuProvider.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Looks the role up by its name, as the delegate does, rather than by a fixed role number.
QString cell(RecordListModel &rows, int row, const QByteArray &role)
{
    return rows.data(rows.index(row), rows.roleOf(role)).toString();
}

} // namespace

TEST(MenuRows, NoEntriesIsAnEmptyList)
{
    MenuProvider menu({});
    // In Fatal mode the tester stops the test at the first model-consistency violation it sees
    // while it is alive.
    QAbstractItemModelTester tester(menu.items(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(menu.items()->rowCount(), 0);
    // Both rowCount and count are checked, so the two stay in agreement even with no rows.
    EXPECT_EQ(menu.items()->count(), 0);
}

TEST(MenuRows, TheRailShowsEveryEntryWithItsTitleGlyphAndRoute)
{
    MenuItems entries;
    MenuProvider menu(entries.items());
    RecordListModel &rows = *menu.items();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The roles the rail's delegate declares.
    for (const QByteArray role : {"title", "glyph", "route", "record"})
        EXPECT_TRUE(rows.roleNames().values().contains(role)) << role.constData();
    const struct
    {
        QString title;
        QString glyph;
        QString route;
    } expected[] = {
        {u"آزمون ها"_s, u"▦"_s, u"home"_s},
        {u"تیکت"_s, u"✉"_s, u"/ticketRoute"_s},
    };
    // ASSERT rather than EXPECT: the loop below indexes expected by row, so a longer model would
    // read past the array.
    ASSERT_EQ(rows.rowCount(), std::size(expected));
    for (int row = 0; row < rows.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(rows, row, "title"), expected[row].title);
        EXPECT_EQ(cell(rows, row, "glyph"), expected[row].glyph);
        EXPECT_EQ(cell(rows, row, "route"), expected[row].route);
        // RecordRole returns the whole MenuRow, and its route must agree with the separate route
        // role.
        EXPECT_EQ(rows.data(rows.index(row), RecordListModel::RecordRole).value<MenuRow>().route, expected[row].route);
    }
    // Picking a destination changes the selection, never the rows.
    menu.setSelectedRailIndex(1);
    EXPECT_EQ(rows.rowCount(), std::size(expected));
    EXPECT_EQ(menu.selectedTitle(), expected[1].title);
}
