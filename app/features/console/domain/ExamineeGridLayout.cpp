/*
 * Divides a width into as many fixed-width columns as fit, never fewer than one.
 */
#include "features/console/domain/ExamineeGridLayout.h"

#include <algorithm>
#include <cmath>

namespace exam {

int ExamineeGridLayout::columns(qreal width, bool paneShown)
{
    const qreal per = paneShown ? columnWidthWithPane : columnWidth;
    // 1000 px without the pane gives floor(1000 / 350) = 2.
    return std::max(1, int(std::floor(std::max<qreal>(0, width) / per)));
}

qreal ExamineeGridLayout::cardWidth(qreal width, bool paneShown)
{
    return std::max<qreal>(0, width) / columns(width, paneShown);
}

} // namespace exam
