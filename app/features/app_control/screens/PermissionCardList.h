#pragma once

#include "features/app_control/domain/PermissionCard.h"

#include <QAbstractListModel>

namespace exam {

// The permission step's cards. The list always holds the same cards in the
// same order; a new reading changes their rows in place.
class PermissionCardList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        KindRole = Qt::UserRole, // PermissionCardEnum::Kind, as int
        TitleRole,
        MarkRole,       // PermissionCardEnum::Mark, as int
        ActionTextRole, // empty: no button
        ActionIconRole,
        DescriptionRole,
    };
    Q_ENUM(Roles)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCards(const QList<PermissionCard> &cards);

private:
    QList<PermissionCard> _cards;
};

} // namespace exam
