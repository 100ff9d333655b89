/*
 * Records, as short text entries in arrival order, every row insert, remove, move, data change and
 * reset that a RecordListModel signals. The constructor connects to the model, each handler
 * appends one entry, and take() hands the entries over and empties the log.
 */
#pragma once

#include "core/lists/RecordListModel.h"

#include <QObject>
#include <QStringList>

#include <utility>

namespace exam::testing {

// Every signal of a list model that a view acts on, as text: "insert 1-2",
// "remove 0-0", "move 3->0", "change 1-1 [roles]", "reset".
class ChangeLog : public QObject
{
public:
    explicit ChangeLog(RecordListModel *model)
    {
        using namespace Qt::StringLiterals;
        connect(model, &RecordListModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            entries << u"insert %1-%2"_s.arg(first).arg(last);
        });
        connect(model, &RecordListModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            entries << u"remove %1-%2"_s.arg(first).arg(last);
        });
        // Only the first moved row and the destination row are written; the last moved row is
        // dropped, so moving rows 3-4 before row 0 reads "move 3->0".
        connect(model, &RecordListModel::rowsMoved, this,
                [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                    entries << u"move %1->%2"_s.arg(from).arg(to);
                });
        connect(model, &RecordListModel::dataChanged, this,
                [this, model](const QModelIndex &top, const QModelIndex &bottom, const QList<int> &roles) {
                    QStringList names;
                    // Role names are looked up in the model when the signal arrives. A role
                    // missing from roleNames() gives an empty name, and an empty role list gives
                    // "[]".
                    for (int role : roles)
                        names << QString::fromUtf8(model->roleNames().value(role));
                    entries << u"change %1-%2 [%3]"_s.arg(top.row()).arg(bottom.row()).arg(names.join(u','));
                });
        connect(model, &RecordListModel::modelReset, this, [this] { entries << u"reset"_s; });
    }

    // The entries so far, leaving none.
    QStringList take() { return std::exchange(entries, {}); }

    // Public, so a test may also read or clear the log directly without take().
    QStringList entries;
};

} // namespace exam::testing
