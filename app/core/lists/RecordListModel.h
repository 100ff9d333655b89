#pragma once

#include <QAbstractListModel>
#include <QMetaObject>

namespace exam {

// The QML face of a list of records. The roles are the record's Q_GADGET
// properties, by name, so a delegate declares `required property string
// title` for a record with a `title` property; the role "record" hands out
// the whole record. KeyedListModel holds the records and applies changes.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // The whole record as a QVariant of the record type.
    static constexpr int RecordRole = Qt::UserRole;
    // The role of the record's property with this index among its own
    // properties (QMetaObject::propertyOffset() onwards).
    static constexpr int firstPropertyRole = Qt::UserRole + 1;

    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The role of a property by name; -1 when the record has none.
    int roleOf(const QByteArray &propertyName) const;

signals:
    void countChanged();

protected:
    RecordListModel(const QMetaObject &recordType, QObject *parent);

    virtual int size() const = 0;
    virtual const void *recordAt(int row) const = 0;
    virtual QVariant recordVariant(int row) const = 0;

    // The roles whose property differs between two records of the type, and
    // the whole record's role.
    QList<int> changedRoles(const void *before, const void *after) const;

private:
    const QMetaObject &_recordType;
};

} // namespace exam
