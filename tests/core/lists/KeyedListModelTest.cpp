/*
 * Tests KeyedListModel, a list model whose rows are identified by a key taken from each record. It
 * checks the roles built from a Q_GADGET's properties, and how setItems turns a new list into the
 * fewest removes, moves, inserts and dataChanged signals, matched by key. ChangeLog records each
 * signal as text ("insert 0-2", "move 2->0", "change 1-1 [minutes,record]").
 * QAbstractItemModelTester aborts on any breach of the item-model contract, and a repeated key
 * falls back to a full reset.
 */
#include "ChangeLog.h"

#include "core/lists/KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace exam;
using exam::testing::ChangeLog;
using namespace Qt::StringLiterals;

namespace {

// A Q_GADGET, so each property is found by name through roleOf, and the whole record can travel in
// a QVariant for RecordRole.
struct Row
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(int minutes MEMBER minutes CONSTANT)
public:
    int id = 0;
    QString title;
    int minutes = 0;
    bool operator==(const Row &) const = default;
};

using Rows = KeyedListModel<Row, int>;

// Each id gives a predictable row: 7 becomes {7, "exam 7", 70}.
QList<Row> rows(std::initializer_list<int> ids)
{
    QList<Row> list;
    for (int id : ids)
        list.append(Row{id, u"exam %1"_s.arg(id), id * 10});
    return list;
}

// Reads through data() and the "id" role, so the check sees exactly what a view would see.
QList<int> idsOf(const Rows &model)
{
    QList<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), model.roleOf("id")).toInt());
    return ids;
}

} // namespace

// An unknown role name gives -1, and DisplayRole carries nothing, since every role is either a
// property or the whole record.
TEST(KeyedListModel, RolesAreTheRecordsPropertiesAndTheWholeRecord)
{
    Rows model([](const Row &r) { return r.id; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(rows({7}));

    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(roles.value(model.roleOf("title")), "title");
    EXPECT_EQ(roles.value(RecordListModel::RecordRole), "record");
    EXPECT_EQ(model.roleOf("nothing"), -1);
    EXPECT_EQ(model.data(model.index(0), model.roleOf("title")).toString(), u"exam 7"_s);
    EXPECT_EQ(model.data(model.index(0), model.roleOf("minutes")).toInt(), 70);
    EXPECT_EQ(model.data(model.index(0), RecordListModel::RecordRole).value<Row>(), rows({7}).first());
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
}

// Removals come first, from the back, so an earlier run's indexes stay valid ("remove 4-4" before
// "remove 1-2"). Moves and then inserts follow. In the last case, {1,2,3,4} loses rows 1-2 to
// become {1,4}, row 1 moves to 0 giving {4,1}, then 5 is inserted at 1.
TEST(KeyedListModel, AppliesANewListAsTheSmallestChangesByKey)
{
    struct Case
    {
        const char *name;
        std::initializer_list<int> from;
        std::initializer_list<int> to;
        QStringList changes;
    };
    const Case cases[] = {
        {"fill an empty list", {}, {1, 2, 3}, {u"insert 0-2"_s}},
        {"empty it", {1, 2, 3}, {}, {u"remove 0-2"_s}},
        {"same list", {1, 2, 3}, {1, 2, 3}, {}},
        {"append", {1, 2}, {1, 2, 3, 4}, {u"insert 2-3"_s}},
        {"insert in the middle", {1, 3}, {1, 2, 3}, {u"insert 1-1"_s}},
        {"remove two runs", {1, 2, 3, 4, 5}, {1, 4}, {u"remove 4-4"_s, u"remove 1-2"_s}},
        {"last to first", {1, 2, 3}, {3, 1, 2}, {u"move 2->0"_s}},
        {"swap", {1, 2}, {2, 1}, {u"move 1->0"_s}},
        {"remove, move and insert", {1, 2, 3, 4}, {4, 5, 1}, {u"remove 1-2"_s, u"move 1->0"_s, u"insert 1-1"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rows model([](const Row &r) { return r.id; });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setItems(rows(c.from));
        ChangeLog log(&model);
        QSignalSpy count(&model, &RecordListModel::countChanged);

        model.setItems(rows(c.to));

        EXPECT_EQ(log.entries, c.changes);
        EXPECT_EQ(idsOf(model), QList<int>(c.to));
        // countChanged fires once when the size changes and not at all for moves or changes that
        // keep the size.
        EXPECT_EQ(count.size(), c.from.size() == c.to.size() ? 0 : 1);
    }
}

TEST(KeyedListModel, AChangedRowIsOneDataChangedForItsChangedRolesOnly)
{
    Rows model([](const Row &r) { return r.id; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(rows({1, 2, 3}));
    const QPersistentModelIndex first = model.index(0);
    const QPersistentModelIndex third = model.index(2);
    ChangeLog log(&model);

    QList<Row> next = rows({1, 2, 3});
    next[1].minutes = 99;
    model.setItems(next);
    // Only the roles whose values differ are named, plus "record", which changes whenever any
    // field does.
    EXPECT_EQ(log.entries, QStringList{u"change 1-1 [minutes,record]"_s});

    // A moved row that also changed: one move, then its change.
    log.entries.clear();
    // Row 2 already had 99 minutes from the last step, so only its title differs and is reported,
    // at its new row 0.
    next = rows({2, 1, 3});
    next[0].title = u"renamed"_s;
    next[0].minutes = 99;
    model.setItems(next);
    EXPECT_EQ(log.entries, (QStringList{u"move 1->0"_s, u"change 0-0 [title,record]"_s}));
    // The rows nobody touched keep their indexes' identity.
    EXPECT_EQ(first.row(), 1);
    EXPECT_EQ(third.row(), 2);

    log.entries.clear();
    // update finds its row by key; a key missing from the list emits nothing.
    Row one = model.at(1);
    one.minutes = 1;
    model.update(one);
    model.update(Row{42, u"absent"_s, 0});
    EXPECT_EQ(log.entries, QStringList{u"change 1-1 [minutes,record]"_s});

    // By position: the row given, or the row of its key when the position
    // holds another; nothing for a key the list lacks.
    log.entries.clear();
    // At position 2 the row's own key changes row 2. A record whose key belongs to row 0 changes
    // row 0 instead, and position 5 with an absent key emits nothing.
    Row last = model.at(2);
    last.minutes = 7;
    model.updateAt(2, last);
    Row top = model.at(0);
    top.title = u"by key"_s;
    model.updateAt(2, top);
    model.updateAt(5, Row{42, u"absent"_s, 0});
    EXPECT_EQ(log.entries, (QStringList{u"change 2-2 [minutes,record]"_s, u"change 0-0 [title,record]"_s}));
}

// With a duplicate key no row can be matched to one key, so one reset is emitted and the list is
// kept as given, duplicates included.
TEST(KeyedListModel, ARepeatedKeyResetsTheWholeList)
{
    Rows model([](const Row &r) { return r.id; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(rows({1, 2}));
    ChangeLog log(&model);

    model.setItems(rows({2, 2, 3}));

    EXPECT_EQ(log.entries, QStringList{u"reset"_s});
    EXPECT_EQ(idsOf(model), (QList<int>{2, 2, 3}));
}

#include "KeyedListModelTest.moc"
