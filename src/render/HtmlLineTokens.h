#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// One piece of a song line as the HTML export sees it.
struct HtmlToken {
    enum Type {
        Title = 0,           // {t: ...} or {title: ...} with a value
        Subtitle = 1,        // {st: ...} or {subtitle: ...} with a value
        Text = 2,            // lyrics
        Chord = 3,           // [name]: the text is the name, untransposed
        SectionStart = 4,    // soc, sob, soblk and their long names
        SectionEnd = 5,      // eoc, eob, eoblk and their long names
        Comment = 6,         // {c: ...} or {comment: ...} with a value
        Ignored = 7,         // any other directive
        Image = 8,           // {image: ...} with a value
        TabStart = 9,        // sot, start_of_tab
        TabEnd = 10,         // eot, end_of_tab
        HighlightStart = 11, // a directive name beginning with "soh"
        HighlightEnd = 12,   // eoh
    };
    Type type = Text;
    QString text;
    // For HighlightStart: the name's part from its first "#" (not its first
    // character) to its end, "" when there is none: {soh #ff0000}.
    QString highlightColour;
};

// Splits one song line into tokens, left to right. The line is the
// caller's and must outlive the tokeniser.
class CHtmlLineTokens
{
public:
    // The longest chord name kept; the rest of a longer one is dropped.
    static constexpr qsizetype longestChordName = 99;

    explicit CHtmlLineTokens(QStringView line) : m_line(line) {}
    virtual ~CHtmlLineTokens() = default;

    // The next token; none at the end of the line or at a "#" that starts a
    // remark outside chords and directive names.
    std::optional<HtmlToken> next();

private:
    QStringView m_line;
    qsizetype m_pos = 0;
};
