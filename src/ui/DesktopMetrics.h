#pragma once

#include "platform/SystemMetrics.h"

// The desktop's colours and menu font, as the running style reports them.
class DesktopMetrics : public SystemMetrics
{
public:
    unsigned windowTextColor() const override;
    unsigned grayTextColor() const override;
    unsigned windowColor() const override;
    unsigned highlightedTextColor() const override;
    QString menuFontName() const override;
    int menuFontSize() const override;
    int menuBarHeight() const override;
};
