/*
 * Converts pipe-separated name/pattern lists into Qt file dialog filters, and reads a default
 * extension back out of one dialog filter; the two functions do not call each other.
 */
#include "ui/FileDialogFilters.h"

QStringList fileDialogFilters(const QString &pipeFilters)
{
    const QStringList parts = pipeFilters.split(u'|');
    QStringList filters;
    // Steps over name/pattern pairs; a last unpaired part is skipped, so "Tab|*.tab;*.txt|" splits
    // into "Tab", "*.tab;*.txt" and "" and yields only "Tab (*.tab *.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // An empty name ends the list, even if more pairs follow.
        if (parts[i].isEmpty())
            break;
        // The name may show its patterns already, with commas; the dialog
        // reads them from the parentheses, so it gets its own.
        QString name = parts[i];
        if (const qsizetype open = name.indexOf(u'('); open >= 0)
            name = name.left(open);
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters.append(name.trimmed() + QStringLiteral(" (") + patterns.trimmed() + u')');
    }
    return filters;
}

QString filterExtension(const QString &dialogFilter)
{
    const qsizetype open = dialogFilter.lastIndexOf(u'(');
    if (open < 0)
        return QString();
    // For "Tab (*.tab *.txt)" this takes "*.tab", and the extension after the star is ".tab";
    // "*.*" gives ".*", which the star check below turns into an empty result.
    const QString first = dialogFilter.mid(open + 1).section(u' ', 0, 0).remove(u')');
    const qsizetype star = first.indexOf(u'*');
    const QString extension = star >= 0 ? first.mid(star + 1) : QString();
    return extension.startsWith(u'.') && !extension.contains(u'*') ? extension : QString();
}
