/*
 * Answers a batch of tab-separated chord-name requests from standard input with one output line
 * each. runChord reads the lines and passes each to runChordRequest, which looks up the first
 * field in the table built by requests() and calls the matching wrapper with the other fields.
 * Each wrapper checks the field count and parses numbers, flags and accidentals before calling the
 * chord function. An unknown operation and a malformed argument both give no value, printed as
 * "?", and any such line ends the run with the usage-error code once all lines are answered.
 */
#include "tool/ChordCommand.h"

#include "chords/ChordDefinition.h"
#include "chords/ChordNames.h"

#include <QHash>

#include <functional>
#include <iostream>
#include <string>

namespace {

// "?" also answers a known operation with a bad argument list, since every request gives no value
// in both cases.
const char chordUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] chord --batch\n"
    "\n"
    "Reads tab-separated requests from standard input, one per line, and prints\n"
    "one result line per request (an empty line for an empty result):\n"
    "  noteIndex TEXT                      -> 0-11, 255 for none\n"
    "  noteName INDEX FLATS(0|1)\n"
    "  isMinorChord NAME                   -> 0|1\n"
    "  keyUsesFlats INDEX MINOR(0|1)       -> 0|1\n"
    "  isNashvilleChord TEXT               -> 0|1\n"
    "  isChordName TEXT                    -> 0|1\n"
    "  normalizeChordName NAME\n"
    "  transposeChordName NAME SEMITONES ACCIDENTAL ROOTONLY(0|1)\n"
    "  chordToNashville NAME KEY ACCIDENTAL\n"
    "  nashvilleToChord NAME KEY ACCIDENTAL\n"
    "  toLatin|fromLatin|toGerman|fromGerman NAME\n"
    "  definition LINE                     -> the line's written form\n"
    "ACCIDENTAL is b, # or - for none. An unknown operation prints ? and the run\n"
    "ends with exit code 1.\n";

using Request = std::function<std::optional<QString>(const QStringList &)>;

// Failure, out-of-range numbers included, gives no value rather than toInt's 0, so "x" is a
// malformed request, not note 0.
std::optional<int> integer(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> flag(const QString &text)
{
    // Only "0" and "1" are accepted: "true" or "01" make the request malformed.
    if (text == u'0' || text == u'1')
        return text == u'1';
    return std::nullopt;
}

std::optional<QChar> accidental(const QString &text)
{
    if (text == u'b' || text == u'#')
        return text[0];
    // The null QChar is what "-" passes on, meaning no accidental.
    if (text == u'-')
        return QChar();
    return std::nullopt;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Wraps a name-to-name function as a request of one argument.
Request nameFunction(QString (*function)(const QString &))
{
    return [function](const QStringList &a) -> std::optional<QString> {
        // Exactly one field is allowed: a trailing tab adds an empty field and is rejected.
        if (a.size() != 1)
            return std::nullopt;
        return function(a[0]);
    };
}

// Wraps chordToNashville / nashvilleToChord: NAME KEY ACCIDENTAL.
Request keyFunction(QString (*function)(const QString &, const QString &, QChar))
{
    return [function](const QStringList &a) -> std::optional<QString> {
        // Only the field count and the accidental are checked; NAME and KEY go through as text.
        const auto acc = a.size() == 3 ? accidental(a[2]) : std::nullopt;
        if (!acc)
            return std::nullopt;
        return function(a[0], a[1], *acc);
    };
}

const QHash<QString, Request> &requests()
{
    // A function-local static, built on first use and shared by every request of the run.
    static const QHash<QString, Request> table = {
        {QStringLiteral("noteIndex"),
         [](const QStringList &a) -> std::optional<QString> {
             if (a.size() != 1)
                 return std::nullopt;
             return QString::number(noteIndex(a[0]));
         }},
        {QStringLiteral("noteName"),
         [](const QStringList &a) -> std::optional<QString> {
             // Each parse runs only when the count is right, so a short list is never indexed.
             const auto index = a.size() == 2 ? integer(a[0]) : std::nullopt;
             const auto flats = a.size() == 2 ? flag(a[1]) : std::nullopt;
             if (!index || !flats)
                 return std::nullopt;
             return noteName(*index, *flats);
         }},
        {QStringLiteral("isMinorChord"),
         [](const QStringList &a) -> std::optional<QString> {
             if (a.size() != 1)
                 return std::nullopt;
             return yesNo(isMinorChord(a[0]));
         }},
        {QStringLiteral("keyUsesFlats"),
         [](const QStringList &a) -> std::optional<QString> {
             const auto index = a.size() == 2 ? integer(a[0]) : std::nullopt;
             const auto minor = a.size() == 2 ? flag(a[1]) : std::nullopt;
             if (!index || !minor)
                 return std::nullopt;
             return yesNo(keyUsesFlats(*index, *minor));
         }},
        {QStringLiteral("isNashvilleChord"),
         [](const QStringList &a) -> std::optional<QString> {
             if (a.size() != 1)
                 return std::nullopt;
             return yesNo(isNashvilleChord(a[0]));
         }},
        {QStringLiteral("isChordName"),
         [](const QStringList &a) -> std::optional<QString> {
             if (a.size() != 1)
                 return std::nullopt;
             return yesNo(isChordName(a[0]));
         }},
        {QStringLiteral("normalizeChordName"),
         [](const QStringList &a) -> std::optional<QString> {
             if (a.size() != 1)
                 return std::nullopt;
             return normalizeChordName(a[0]);
         }},
        {QStringLiteral("transposeChordName"),
         [](const QStringList &a) -> std::optional<QString> {
             if (a.size() != 4)
                 return std::nullopt;
             const auto steps = integer(a[1]);
             const auto acc = accidental(a[2]);
             const auto rootOnly = flag(a[3]);
             if (!steps || !acc || !rootOnly)
                 return std::nullopt;
             return transposeChordName(a[0], *steps, *acc, *rootOnly);
         }},
        {QStringLiteral("chordToNashville"), keyFunction(chordToNashville)},
        {QStringLiteral("nashvilleToChord"), keyFunction(nashvilleToChord)},
        {QStringLiteral("definition"),
         [](const QStringList &a) -> std::optional<QString> {
             if (a.size() != 1)
                 return std::nullopt;
             // The line is parsed and written back, so the output is its written form, not an echo
             // of the input.
             return writeChordDefinition(parseChordDefinition(a[0]));
         }},
        {QStringLiteral("toLatin"), nameFunction(toLatin)},
        {QStringLiteral("fromLatin"), nameFunction(fromLatin)},
        {QStringLiteral("toGerman"), nameFunction(toGerman)},
        {QStringLiteral("fromGerman"), nameFunction(fromGerman)},
    };
    return table;
}

int runChord(ToolRun &run, const QStringList &arguments)
{
    // Exactly one argument is allowed; anything else, including none, fails before any input is
    // read.
    if (arguments != QStringList{QStringLiteral("--batch")})
        return run.usageError(QStringLiteral("chord needs --batch"));
    bool allKnown = true;
    std::string line;
    QByteArray out;
    while (std::getline(std::cin, line)) {
        // Drops the CR of CR LF input so that it does not end up in the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::optional<QString> result = runChordRequest(QString::fromStdString(line));
        // A bad line does not stop the run; the exit code reports it at the end.
        allKnown = allKnown && result.has_value();
        // An empty result prints an empty line, distinct from "?", which marks no result.
        out += result ? result->toUtf8() : QByteArrayLiteral("?");
        out += '\n';
        // Output goes out in chunks once it passes 64 KiB; the rest is written after the loop.
        if (out.size() > 64 * 1024) {
            run.write(out);
            out.clear();
        }
    }
    run.write(out);
    return allKnown ? ToolRun::Success : ToolRun::UsageError;
}

} // namespace

std::optional<QString> runChordRequest(const QString &line)
{
    // split keeps empty fields and gives at least one, so takeFirst always has an element; an
    // empty line looks up the empty name and gets no value.
    QStringList fields = line.split(u'\t');
    const auto it = requests().constFind(fields.takeFirst());
    if (it == requests().constEnd())
        return std::nullopt;
    return (*it)(fields);
}

ToolCommand chordCommand()
{
    return {"chord", "chord-name functions in batch (--batch)", chordUsage, runChord};
}
