#pragma once
// Look of the frame's bars: the Help popup at the right edge of the menu bar, and tool-bar
// separators as plain gaps between the button groups.

#include <QProxyStyle>

class FrameStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Menu-bar entries after a separator go to the right edge.
        if (hint == SH_DrawMenuBarSeparator) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ToolBarSeparatorExtent) return 6;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorToolBarSeparator) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};
