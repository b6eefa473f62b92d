#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class COptions;

// Colours the editor's text as the view shows it: chords in the chord
// colour, comment directives in the comment colours, section starts and
// ends in the highlight colours, other directives bold, "#" remarks grey.
// Inside notation blocks (ABC and the like) brackets are no chords. Only
// formats change; the text never does.
class CChordProHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    // The options must outlive the highlighter.
    CChordProHighlighter(const COptions &options, QTextDocument *document);

    // Takes the colours of the font settings anew and colours the text again.
    void applyColours();

protected:
    void highlightBlock(const QString &text) override;

private:
    enum BlockState { Lyrics = 0, Notation = 1 };
    void highlightDirective(const QString &text, qsizetype start, qsizetype end);

    const COptions &m_options;
    QTextCharFormat m_chord;
    QTextCharFormat m_comment;
    QTextCharFormat m_section;
    QTextCharFormat m_directive;
    QTextCharFormat m_remark;
};
