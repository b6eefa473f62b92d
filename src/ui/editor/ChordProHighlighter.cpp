/*
 * Colours ChordPro text line by line for the editor, using the chord, comment, highlight and title
 * colours from the options. highlightBlock scans each line for bracketed chords and braced
 * directives, and highlightDirective classifies a directive by its name and colours it. The block
 * state tells the next line whether it lies inside a notation block. Inside one, brackets are not
 * treated as chords and only the block's end directive is coloured. applyColours must run again
 * after the options' colours change, since the formats keep the colours they were last given.
 */
#include "ui/editor/ChordProHighlighter.h"

#include "render/ColorRef.h"
#include "settings/Options.h"

#include <QStringList>

namespace {

constexpr unsigned white = 0xFFFFFF;

// The name runs up to the first colon or space and is lowercased: "Start_Of_Chorus: 1" gives
// "start_of_chorus".
QString directiveName(QStringView body)
{
    qsizetype end = 0;
    while (end < body.size() && body[end] != u':' && !body[end].isSpace())
        ++end;
    return body.left(end).toString().toLower();
}

bool isCommentDirective(const QString &name)
{
    static const QStringList names = {"c", "comment", "ci", "comment_italic", "cb", "comment_box"};
    return names.contains(name);
}

bool isSectionDirective(const QString &name)
{
    static const QStringList shortNames = {"soc", "eoc", "sot", "eot", "sog", "eog", "soh", "eoh",
                                           "sob", "eob", "sov", "eov"};
    // Any start_of_ or end_of_ name counts, so notation starts and ends are coloured as sections
    // too.
    return name.startsWith(QLatin1String("start_of_")) || name.startsWith(QLatin1String("end_of_"))
        || shortNames.contains(name);
}

// The blocks of other notations, whose brackets are no chords.
bool startsNotation(const QString &name)
{
    // Only an exact match counts: "start_of_abc" starts a notation block, but "start_of_abcd" does
    // not.
    for (const char *kind : {"abc", "ly", "svg", "textblock"}) {
        if (name == QLatin1String("start_of_") + QLatin1String(kind))
            return true;
    }
    return false;
}

bool endsNotation(const QString &name)
{
    for (const char *kind : {"abc", "ly", "svg", "textblock"}) {
        if (name == QLatin1String("end_of_") + QLatin1String(kind))
            return true;
    }
    return false;
}

void setColours(QTextCharFormat &format, unsigned foreground, unsigned background)
{
    format.setForeground(fromColorRef(foreground));
    // The editor's own white stays: a white background would hide the caret line.
    if (background != white)
        format.setBackground(fromColorRef(background));
    else
        format.clearBackground();
}

} // namespace

CChordProHighlighter::CChordProHighlighter(const COptions &options, QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_options(options)
{
    // Bold directives and grey italic remarks are set once here; applyColours changes only the
    // colours.
    m_directive.setFontWeight(QFont::Bold);
    m_remark.setForeground(Qt::gray);
    m_remark.setFontItalic(true);
    applyColours();
}

void CChordProHighlighter::applyColours()
{
    setColours(m_chord, m_options.chordfont.fgcolor, m_options.chordfont.bgcolor);
    setColours(m_comment, m_options.commentfont.fgcolor, m_options.commentfont.bgcolor);
    setColours(m_section, m_options.highlightfont.fgcolor, m_options.highlightfont.bgcolor);
    // Directives take the title colour, and the white background makes them keep the editor's own
    // background.
    setColours(m_directive, m_options.titlefont.fgcolor, white);
    rehighlight();
}

void CChordProHighlighter::highlightBlock(const QString &text)
{
    // Each line starts in the state the line before ended in. previousBlockState is -1 for the
    // first line, which therefore counts as lyrics.
    const bool inNotation = previousBlockState() == Notation;
    setCurrentBlockState(inNotation ? Notation : Lyrics);
    // A "#" at the very start makes the whole line a remark, but not inside a notation block.
    if (!inNotation && text.startsWith(u'#')) {
        setFormat(0, int(text.size()), m_remark);
        return;
    }
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // Braces are always looked at, so a notation block can still find its end; brackets count
        // only outside one.
        if (c != u'{' && (c != u'[' || currentBlockState() == Notation))
            continue;
        // An opening sign with no closing sign later on the line ends the scan, and nothing after
        // it is coloured.
        const qsizetype close = text.indexOf(c == u'{' ? u'}' : u']', at + 1);
        if (close < 0)
            break;
        if (c == u'[')
            setFormat(int(at), int(close - at + 1), m_chord);
        else
            highlightDirective(text, at, close + 1);
        // The scan resumes after the closing sign, so signs inside a chord or directive are
        // skipped.
        at = close;
    }
}

void CChordProHighlighter::highlightDirective(const QString &text, qsizetype start, qsizetype end)
{
    // The name comes from the text between the braces, trimmed: "{ c: Chorus }" gives "c".
    const QString name = directiveName(QStringView(text).sliced(start + 1, end - start - 2).trimmed());
    const bool inNotation = currentBlockState() == Notation;
    // A start directive switches the state at once, so chords later on the same line are not
    // coloured. Inside a block, any directive other than its end is left uncoloured.
    if (!inNotation && startsNotation(name))
        setCurrentBlockState(Notation);
    else if (inNotation && endsNotation(name))
        setCurrentBlockState(Lyrics);
    else if (inNotation)
        return;
    // Comment names come before section names; anything else gets the bold directive format.
    const QTextCharFormat &format = isCommentDirective(name)   ? m_comment
                                    : isSectionDirective(name) ? m_section
                                                               : m_directive;
    setFormat(int(start), int(end - start), format);
}
