#pragma once

#include <QString>

class ProfileStore;

// One font setting: face, size, style and colours. Stored as seven values
// named after the font field ("chordfont" + "fgcolor", ...). Colours are
// 0x00BBGGRR values (red in the low byte).
class CFontOptions
{
public:
    CFontOptions();
    virtual ~CFontOptions() = default;
    CFontOptions(const CFontOptions &) = default;
    CFontOptions &operator=(const CFontOptions &) = default;

    // Reads each value with the record's current value as the default.
    void load(const ProfileStore &store, const QString &fontFieldName);
    void save(ProfileStore &store, const QString &fontFieldName) const;
    // The record's factory values: Arial 10, window-text colour on white.
    void reset();

    bool operator==(const CFontOptions &other) const = default;

    int size = 10;
    int charset = 0;
    int bold = 0;
    int italic = 0;
    QString fontName;
    unsigned fgcolor = 0;
    unsigned bgcolor = 0xFFFFFF;
};
