// The font settings file: the five song fonts as one line of JSON, so a
// look can travel between computers.
#include "settings/Options.h"

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

struct FontSection {
    const char *name;
    CFontOptions COptions::*font;
};

const FontSection fontSections[] = {
    {"text", &COptions::textfont},
    {"chord", &COptions::chordfont},
    {"tab", &COptions::tabfont},
    {"comment", &COptions::commentfont},
    {"highlight", &COptions::highlightfont},
};

// A point size beyond this is no song font but a damaged file; drawing it
// would make glyphs larger than any page.
constexpr int largestFontSize = 1000;

// "#" and six lower-case digits of the stored value, so blue comes first.
std::string colorText(unsigned color)
{
    return ('#' + QStringLiteral("%1").arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0'))).toStdString();
}

// "#" is optional, eight digits carry an alpha pair or "0x" in front. Text
// that is no hexadecimal colour leaves `color` as it was.
void readColor(const Json::Value &value, unsigned *color)
{
    if (!value.isString())
        return;
    QString digits = QString::fromStdString(value.asString());
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.size() == 8)
        digits.remove(0, 2);
    // Checked digit by digit: toUInt would take a sign and blanks, and more
    // than six digits are no colour.
    const auto isHexDigit = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
    if (digits.isEmpty() || digits.size() > 6 || !std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
        return;
    *color = digits.toUInt(nullptr, 16);
}

void readFlag(const Json::Value &value, int *flag)
{
    if (value.isBool() || value.isNumeric())
        *flag = value.asBool() ? 1 : 0;
}

void readSection(const Json::Value &section, CFontOptions *font)
{
    if (!section.isObject())
        return;
    readColor(section["color"], &font->fgcolor);
    readColor(section["backgroundColor"], &font->bgcolor);
    const Json::Value &size = section["size"];
    if (size.isInt() && size.asInt() > 0 && size.asInt() <= largestFontSize)
        font->size = size.asInt();
    const Json::Value &name = section["fontName"];
    if (name.isString())
        font->fontName = QString::fromStdString(name.asString());
    readFlag(section["bold"], &font->bold);
    readFlag(section["italic"], &font->italic);
}

} // namespace

QString COptions::exportFontSettings() const
{
    Json::Value root(Json::objectValue);
    for (const FontSection &section : fontSections) {
        const CFontOptions &font = this->*section.font;
        Json::Value record(Json::objectValue);
        record["color"] = colorText(font.fgcolor);
        record["backgroundColor"] = colorText(font.bgcolor);
        record["size"] = font.size;
        record["fontName"] = font.fontName.toStdString();
        record["bold"] = font.bold ? 1 : 0;
        record["italic"] = font.italic ? 1 : 0;
        root[section.name] = record;
    }
    Json::FastWriter writer;
    return QString::fromStdString(writer.write(root));
}

void COptions::importFontSettings(const QString &json)
{
    const std::string text = json.toStdString();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // Nesting deeper than the reader's limit throws rather than fails.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
            return;
    } catch (const Json::Exception &) {
        return;
    }
    const Json::Value &document = root;
    for (const FontSection &section : fontSections)
        readSection(document[section.name], &(this->*section.font));
}
