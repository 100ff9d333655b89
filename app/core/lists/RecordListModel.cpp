/*
 * Maps a list of Q_GADGET records onto list-model roles through the record type's meta-object.
 * RecordRole returns the whole record from recordVariant(), and each role from firstPropertyRole
 * on reads one of the type's own properties from the raw record that recordAt() returns. data(),
 * roleNames(), roleOf() and changedRoles() share one mapping, role = firstPropertyRole + (property
 * index − propertyOffset), so inherited properties get no role.
 */
#include "core/lists/RecordListModel.h"

#include <QMetaProperty>

namespace exam {

RecordListModel::RecordListModel(const QMetaObject &recordType, QObject *parent)
    : QAbstractListModel(parent)
    , _recordType(recordType)
{
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : size();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == RecordRole)
        return recordVariant(index.row());
    const int property = role - firstPropertyRole;
    // With propertyOffset 1 and propertyCount 4, only roles firstPropertyRole to firstPropertyRole
    // + 2 pass; any other role gives an empty QVariant.
    if (property < 0 || property >= _recordType.propertyCount() - _recordType.propertyOffset())
        return {};
    return _recordType.property(_recordType.propertyOffset() + property).readOnGadget(recordAt(index.row()));
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> roles{{RecordRole, QByteArrayLiteral("record")}};
    for (int i = _recordType.propertyOffset(); i < _recordType.propertyCount(); ++i)
        roles.insert(firstPropertyRole + i - _recordType.propertyOffset(), _recordType.property(i).name());
    return roles;
}

int RecordListModel::roleOf(const QByteArray &propertyName) const
{
    const int index = _recordType.indexOfProperty(propertyName.constData());
    // An unknown name gives index -1 and an inherited property an index below the offset, so both
    // yield -1.
    return index < _recordType.propertyOffset() ? -1 : firstPropertyRole + index - _recordType.propertyOffset();
}

QList<int> RecordListModel::changedRoles(const void *before, const void *after) const
{
    QList<int> roles;
    for (int i = _recordType.propertyOffset(); i < _recordType.propertyCount(); ++i) {
        const QMetaProperty property = _recordType.property(i);
        if (property.readOnGadget(before) != property.readOnGadget(after))
            roles.append(firstPropertyRole + i - _recordType.propertyOffset());
    }
    // Appended even when no property differs.
    roles.append(RecordRole);
    return roles;
}

} // namespace exam
