#pragma once

#include <QString>

// What the desktop says about its look, for the settings' factory values.
// Colours are 0x00BBGGRR values (red in the low byte). The window installs
// an implementation that asks the desktop; the default answers with the
// classic values, so the model and the tool work without a display.
class SystemMetrics
{
public:
    virtual ~SystemMetrics() = default;
    virtual unsigned windowTextColor() const { return 0x000000; }
    virtual unsigned grayTextColor() const { return 0x6D6D6D; }
    virtual unsigned windowColor() const { return 0xFFFFFF; }
    // Text drawn over a selection (the song view's marked range).
    virtual unsigned highlightedTextColor() const { return 0xFFFFFF; }
    virtual QString menuFontName() const { return QStringLiteral("Sans Serif"); }
    // The menu font's size in points.
    virtual int menuFontSize() const { return 9; }
    // The height of a menu bar in device pixels.
    virtual int menuBarHeight() const { return 20; }

    // The installed metrics, never null; installed on the main thread, not owned.
    static const SystemMetrics &current();
    static void install(const SystemMetrics *metrics);
};
