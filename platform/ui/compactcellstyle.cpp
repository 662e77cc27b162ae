#include "platform/ui/compactcellstyle.h"

#include <QScopedValueRollback>

namespace ui {

int CompactCellStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The text of a cell starts one pixel inside it, as in a compact grid.
    if (metric == PM_FocusFrameHMargin && !m_placingCheckBox)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// A check box stays where the style puts it, where the operator is used to tick it.
QRect CompactCellStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element != SE_ItemViewItemCheckIndicator)
        return QProxyStyle::subElementRect(element, option, widget);
    const QScopedValueRollback placing(m_placingCheckBox, true);
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace ui
