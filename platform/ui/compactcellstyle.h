#pragma once

#include <QProxyStyle>

namespace ui {

// The style of the grid's rows: the application's, with the narrow cell margins of a compact
// grid, for which the windows' column widths were made.
class CompactCellStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;

private:
    mutable bool m_placingCheckBox = false;
};

} // namespace ui
