#pragma once

#include "core/lists/RecordListModel.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

namespace exam {

// A list of records (Q_GADGET values with operator==) that QML shows through
// a ListView or GridView. setItems() applies a new list by key: rows whose
// key went are removed, new keys inserted, kept keys moved into place and
// updated with dataChanged() for the roles that differ, so a view keeps the
// delegates of untouched rows and only rebinds a changed one.
//   KeyedListModel<ExamRow, qint64> rows{[](const ExamRow &r) { return r.id; }};
//   rows.setItems(next);
template<typename Record, typename Key>
class KeyedListModel : public RecordListModel
{
public:
    using KeyOf = std::function<Key(const Record &)>;

    explicit KeyedListModel(KeyOf keyOf, QObject *parent = nullptr)
        : RecordListModel(Record::staticMetaObject, parent)
        , _keyOf(std::move(keyOf))
    {
    }

    const QList<Record> &items() const { return _items; }
    const Record &at(int row) const { return _items.at(row); }
    int rowOf(const Key &key) const
    {
        for (int row = 0; row < _items.size(); ++row)
            if (_keyOf(_items.at(row)) == key)
                return row;
        return -1;
    }

    // Keys must be unique; a list with a repeated key replaces the whole
    // model (a reset), since rows can then not be told apart.
    void setItems(QList<Record> next)
    {
        const int before = _items.size();
        if (hasRepeatedKey(next)) {
            beginResetModel();
            _items = std::move(next);
            endResetModel();
        } else {
            removeGone(next);
            placeAll(next);
        }
        if (_items.size() != before)
            emit countChanged();
    }

    // Changes the one row with this key, if there is one.
    void update(const Record &record)
    {
        const int row = rowOf(_keyOf(record));
        if (row >= 0)
            replaceAt(row, record);
    }

    // The same for a caller that knows where the row is, without searching
    // the list for its key (a long list updated often); a row that holds
    // another key is searched for after all.
    void updateAt(int row, const Record &record)
    {
        if (row >= 0 && row < _items.size() && _keyOf(_items.at(row)) == _keyOf(record))
            replaceAt(row, record);
        else
            update(record);
    }

protected:
    int size() const override { return _items.size(); }
    const void *recordAt(int row) const override { return &_items.at(row); }
    QVariant recordVariant(int row) const override { return QVariant::fromValue(_items.at(row)); }

private:
    bool hasRepeatedKey(const QList<Record> &list) const
    {
        QSet<Key> keys;
        for (const Record &record : list) {
            const Key key = _keyOf(record);
            if (keys.contains(key))
                return true;
            keys.insert(key);
        }
        return false;
    }

    // Removes the rows whose key the new list lacks, one run of rows at a time.
    void removeGone(const QList<Record> &next)
    {
        QSet<Key> kept;
        for (const Record &record : next)
            kept.insert(_keyOf(record));
        for (int last = _items.size() - 1; last >= 0;) {
            if (kept.contains(_keyOf(_items.at(last)))) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && !kept.contains(_keyOf(_items.at(first - 1))))
                --first;
            beginRemoveRows({}, first, last);
            _items.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }
    }

    // Every row still held is in `next`: walks it in order, moving held rows
    // into place, inserting runs of new ones and updating changed ones.
    void placeAll(const QList<Record> &next)
    {
        QSet<Key> held;
        for (const Record &record : std::as_const(_items))
            held.insert(_keyOf(record));
        for (int row = 0; row < next.size();) {
            const Key key = _keyOf(next.at(row));
            if (!held.contains(key)) {
                int end = row + 1;
                while (end < next.size() && !held.contains(_keyOf(next.at(end))))
                    ++end;
                beginInsertRows({}, row, end - 1);
                for (int i = row; i < end; ++i)
                    _items.insert(i, next.at(i));
                endInsertRows();
                row = end;
                continue;
            }
            if (_keyOf(_items.at(row)) != key) {
                const int from = rowOf(key, row + 1);
                beginMoveRows({}, from, from, {}, row);
                _items.move(from, row);
                endMoveRows();
            }
            replaceAt(row, next.at(row));
            ++row;
        }
    }

    int rowOf(const Key &key, int from) const
    {
        for (int row = from; row < _items.size(); ++row)
            if (_keyOf(_items.at(row)) == key)
                return row;
        return -1;
    }

    void replaceAt(int row, const Record &record)
    {
        if (_items.at(row) == record)
            return;
        const QList<int> roles = changedRoles(&_items.at(row), &record);
        _items[row] = record;
        const QModelIndex at = index(row);
        emit dataChanged(at, at, roles);
    }

    KeyOf _keyOf;
    QList<Record> _items;
};

} // namespace exam
