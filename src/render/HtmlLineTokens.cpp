/*
 * Splits a song line into tokens by one forward scan. Each next() call starts at m_pos, and the
 * first character decides whether it reads a directive name, a chord or lyrics. It stops where the
 * following token must begin and leaves m_pos there for the next call. Directive names are
 * lower-cased and matched against fixed lists of short and long forms.
 */
#include "render/HtmlLineTokens.h"

namespace {

bool isAnyOf(const QString &name, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *candidate : names) {
        if (name == QStringView(candidate))
            return true;
    }
    return false;
}

// The type of a directive closed by "}" without a value.
HtmlToken::Type typeWithoutValue(const QString &name)
{
    // Names must match a list entry exactly after lower-casing, so "soc x}" is Ignored, not a
    // section start.
    if (isAnyOf(name, {u"soc", u"start_of_chorus", u"sob", u"start_of_bridge", u"soblk", u"start_of_block"}))
        return HtmlToken::SectionStart;
    if (isAnyOf(name, {u"eoc", u"end_of_chorus", u"eob", u"end_of_bridge", u"eoblk", u"end_of_block"}))
        return HtmlToken::SectionEnd;
    if (isAnyOf(name, {u"sot", u"start_of_tab"}))
        return HtmlToken::TabStart;
    if (isAnyOf(name, {u"eot", u"end_of_tab"}))
        return HtmlToken::TabEnd;
    // Any name starting with "soh" counts, so "soh #ff0000" keeps its colour part for next() to
    // cut out as "#ff0000".
    if (name.startsWith(u"soh"))
        return HtmlToken::HighlightStart;
    if (name == u"eoh")
        return HtmlToken::HighlightEnd;
    return HtmlToken::Ignored;
}

// The type of a directive whose name ends at ":".
HtmlToken::Type typeWithValue(const QString &name)
{
    if (isAnyOf(name, {u"t", u"title"}))
        return HtmlToken::Title;
    if (isAnyOf(name, {u"st", u"subtitle"}))
        return HtmlToken::Subtitle;
    if (isAnyOf(name, {u"c", u"comment"}))
        return HtmlToken::Comment;
    if (name == u"image")
        return HtmlToken::Image;
    return HtmlToken::Ignored;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::optional<HtmlToken> CHtmlLineTokens::next()
{
    const qsizetype size = m_line.size();
    if (m_pos >= size)
        return std::nullopt;

    HtmlToken token;
    bool inName = false;
    bool inChord = false;
    QString name;
    // Only at a token's start do "{" and "[" switch mode. A "#" there ends the line, and m_pos is
    // moved to the end so later calls return nothing too.
    switch (m_line[m_pos].unicode()) {
    case u'{':
        inName = true;
        ++m_pos;
        break;
    case u'[':
        inChord = true;
        ++m_pos;
        break;
    case u'#':
        m_pos = size; // a remark: the rest of the line is dropped
        return std::nullopt;
    default:
        break;
    }

    for (; m_pos < size; ++m_pos) {
        const QChar c = m_line[m_pos];
        switch (c.unicode()) {
        case u'#':
            // While a directive name is read, the type is Ignored, so a "#" joins the name as {soh
            // #ff0000} needs. In lyrics or a known directive's value, "#" ends the token; the next
            // call starts at "#" and ends the line.
            if (!inChord && token.type != HtmlToken::Ignored)
                return token; // the next call ends the line here
            break;
        case u'{':
            if (inName)
                continue; // dropped
            return token;
        case u'[':
            if (!inChord)
                return token;
            break;
        case u']':
            if (inChord) {
                ++m_pos;
                token.type = HtmlToken::Chord;
                // A 150-character name keeps its first 99 characters.
                token.text.truncate(longestChordName);
                return token;
            }
            break;
        case u'}':
            if (!inName)
                continue; // dropped
            ++m_pos;
            name = name.toLower();
            token.type = typeWithoutValue(name);
            if (token.type == HtmlToken::HighlightStart) {
                const qsizetype hash = name.indexOf(u'#');
                if (hash > 0)
                    token.highlightColour = name.sliced(hash);
            }
            return token;
        // The type is fixed from the name here, and one blank after ":" is skipped. Later
        // characters go to the text, and a "}" is then dropped, so the value runs to the line's
        // end or to the next "{", "[" or remark.
        case u':':
            if (!inName)
                break;
            token.type = typeWithValue(name.toLower());
            if (m_pos + 1 < size && isBlank(m_line[m_pos + 1]))
                ++m_pos;
            inName = false;
            continue;
        default:
            break;
        }
        // An ordinary character.
        if (inName) {
            name += c;
            // Setting the type here means a name that reaches the line's end without "}" or ":"
            // gives an Ignored token with empty text.
            token.type = HtmlToken::Ignored;
        } else {
            token.text += c;
        }
    }
    // Reached at the line's end: lyrics, or an unclosed chord such as "[Am", are returned as a
    // Text token.
    return token;
}
