#pragma once

#include <QString>
#include <QStringList>

class CInstrument;

// The editor's text operations, on text with "\n" line breaks as the edit
// control holds it. Each returns the new text of the part it was given; the
// editor replaces that part in one undoable step.

// A stretch [start, end) of the edit text.
struct EditRange {
    int start = 0;
    int end = 0;
};

// The text that replaces the selection `selected` when the template
// `templ` is inserted around it, split at `split`. `endsAtLineEnd`: the
// selection stops right before a line break (a template's own trailing
// line break would then double it).
QString templateAround(const QString &templ, int split, QString selected, bool endsAtLineEnd);

// The clean-ups of the context menu. A final line break of the text stays,
// so a selection that ends with its line break never joins the next line.
QString removeTrailingSpaces(const QString &text);
QString removeLeadingSpaces(const QString &text);
QString removeEmptyLines(const QString &text);
// Whether the clean-ups would change anything (their menu items' rules).
bool hasTrailingSpace(const QString &text);
bool hasLeadingSpace(const QString &text);
bool hasEmptyLine(const QString &text);

// Comments the lines that hold [selStart, selEnd) with "#", or uncomments
// them when the first of them is a comment. Returns the replacement of the
// lines' range, which `lines` receives.
QString toggleComment(const QString &text, int selStart, int selEnd, EditRange *lines);

// Whether the text holds a bracket chord outside notation blocks.
bool containsChord(const QString &text);
// The chords of `text`, each at its syllable, on otherwise empty lines:
// "[G]Amazing [D]grace" gives "[G]        [D]\n".
QString chordPattern(const QString &text);
// The chords of `pattern` (as chordPattern writes them) put into the lines
// of `lyrics` at the same syllables; lines the lyrics lack are added.
QString insertChordPattern(const QString &lyrics, const QString &pattern);

// The word under `position` with an adjoining chord: double-clicking
// "Amazing" in "[G]Amazing" selects "[G]Amazing".
EditRange wordWithChord(const QString &text, int position);

// One staff line per string of the instrument, its last string first.
QString tabStaffTemplate(const CInstrument &instrument);
