/*
 * Serves the permission step's cards to QML as a flat list model, one row per card, with six named
 * roles. setCards resets the whole model when the card count changes. When the count is the same,
 * it copies only the rows that compare unequal and signals a change for each of them.
 */
#include "features/app_control/screens/PermissionCardList.h"

namespace exam {

int PermissionCardList::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for a child level, which a flat list does not have, so it gets no rows.
    return parent.isValid() ? 0 : int(_cards.size());
}

QVariant PermissionCardList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PermissionCard &card = _cards.at(index.row());
    switch (role) {
    case KindRole:
        return int(card.kind);
    case TitleRole:
        return card.title;
    case MarkRole:
        return int(card.mark);
    case ActionTextRole:
        return card.actionText;
    case ActionIconRole:
        return card.actionIcon;
    case DescriptionRole:
        return card.description;
    default:
        return {};
    }
}

QHash<int, QByteArray> PermissionCardList::roleNames() const
{
    return {{KindRole, "kind"},
            {TitleRole, "title"},
            {MarkRole, "mark"},
            {ActionTextRole, "actionText"},
            {ActionIconRole, "actionIcon"},
            {DescriptionRole, "description"}};
}

void PermissionCardList::setCards(const QList<PermissionCard> &cards)
{
    if (cards.size() != _cards.size()) {
        beginResetModel();
        _cards = cards;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < cards.size(); ++row) {
        // Equal rows are skipped, so only changed rows redraw. For example, with three cards where
        // only the second differs, the loop emits one dataChanged, for row 1.
        if (cards.at(row) == _cards.at(row))
            continue;
        _cards[row] = cards.at(row);
        emit dataChanged(index(int(row)), index(int(row)));
    }
}

} // namespace exam
