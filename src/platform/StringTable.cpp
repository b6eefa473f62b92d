/*
 * Looks up numbered texts in the generated table and fills their printf-style placeholders with
 * ready-made argument strings.
 */
#include "platform/StringTable.h"

#include "platform/Trace.h"

#include <algorithm>

QString loadString(int id)
{
    int count = 0;
    const StringTableEntry *entries = stringTableEntries(&count);
    const StringTableEntry *end = entries + count;
    // A linear search: when an id repeats, the first entry wins.
    const auto it = std::find_if(entries, end, [id](const StringTableEntry &e) { return e.id == id; });
    if (it == end) {
        MV_TRACE("No string %d\n", id);
        return {};
    }
    return QString::fromUtf16(it->text);
}

QString formatMessage(const QString &format, const QStringList &args)
{
    QString out;
    out.reserve(format.size() + 64);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A lone "%" at the very end is copied as it stands.
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        qsizetype j = i + 1;
        if (format.at(j) == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        // Flags, width, precision and "l" are skipped, so "%-5ld" takes one argument just as "%d"
        // does.
        while (j < format.size() && QStringView(u"-+ #0123456789.l").contains(format.at(j)))
            ++j;
        if (j < format.size() && QStringView(u"sdiu").contains(format.at(j))) {
            if (next < args.size())
                out += args.at(next);
            ++next;
            i = j;
            continue;
        }
        // Any other conversion, such as "%x", takes no argument: its "%" is kept and the
        // characters after it are copied one by one.
        out += c;
    }
    return out;
}
