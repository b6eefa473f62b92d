/*
 * Resets, reads and writes one font record in the profile's Options section. Each key is the font
 * field's name followed by a fixed suffix. load takes the record's current values as defaults, so
 * reset followed by load leaves factory values for any keys the profile lacks.
 */
#include "settings/FontOptions.h"

#include "platform/ProfileStore.h"
#include "platform/SystemMetrics.h"

namespace {
const QString optionsSection = QStringLiteral("Options");
}

CFontOptions::CFontOptions()
{
    reset();
}

void CFontOptions::reset()
{
    size = 10;
    charset = 0;
    bold = 0;
    italic = 0;
    fontName = QStringLiteral("Arial");
    // The foreground follows the system's window-text colour at the moment of the reset; the
    // background is white.
    fgcolor = SystemMetrics::current().windowTextColor();
    bgcolor = 0xFFFFFF;
}

void CFontOptions::load(const ProfileStore &store, const QString &name)
{
    fontName = store.getString(optionsSection, name + QLatin1String("fontname"), fontName);
    bold = store.getInt(optionsSection, name + QLatin1String("fontbold"), bold);
    italic = store.getInt(optionsSection, name + QLatin1String("fontitalic"), italic);
    size = store.getInt(optionsSection, name + QLatin1String("fontsize"), size);
    // Colours are stored as int and converted back, which keeps the bit pattern of these 24-bit
    // values.
    fgcolor = unsigned(store.getInt(optionsSection, name + QLatin1String("fgcolor"), int(fgcolor)));
    bgcolor = unsigned(store.getInt(optionsSection, name + QLatin1String("bgcolor"), int(bgcolor)));
    charset = store.getInt(optionsSection, name + QLatin1String("charset"), charset);
}

void CFontOptions::save(ProfileStore &store, const QString &name) const
{
    store.setString(optionsSection, name + QLatin1String("fontname"), fontName);
    store.setInt(optionsSection, name + QLatin1String("fontbold"), bold);
    store.setInt(optionsSection, name + QLatin1String("fontitalic"), italic);
    store.setInt(optionsSection, name + QLatin1String("fontsize"), size);
    store.setInt(optionsSection, name + QLatin1String("fgcolor"), int(fgcolor));
    store.setInt(optionsSection, name + QLatin1String("bgcolor"), int(bgcolor));
    store.setInt(optionsSection, name + QLatin1String("charset"), charset);
}
