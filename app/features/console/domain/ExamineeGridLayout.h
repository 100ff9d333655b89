#pragma once

#include <QtGlobal>

namespace exam {

// The examinee grid's columns: one per 350 px of width, or per 280 px while
// the side pane shows an examinee; always at least one.
struct ExamineeGridLayout
{
    static constexpr qreal columnWidth = 350;
    static constexpr qreal columnWidthWithPane = 280;

    static int columns(qreal width, bool paneShown);
    // The width of each card: the whole width shared by the columns.
    static qreal cardWidth(qreal width, bool paneShown);
};

} // namespace exam
