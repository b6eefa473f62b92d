/*
 * Reads the compiled-in tables as tab-separated rows and builds the menu bar and the key list from
 * them. Menu rows nest: POPUP opens a menu inside the one on top of a stack, and END closes it.
 * Other rows add a separator or the action of a numeric id to the open menu. Key rows pair the id
 * in the first column with the key text in the third.
 */
#include "ui/CommandTables.h"

#include "platform/Trace.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStack>

namespace {

// The rows of a compiled-in table, without comments and blank lines, split at tabs.
QList<QStringList> tableRows(const QString &resource)
{
    QFile file(resource);
    QList<QStringList> rows;
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing resource yields no rows, so the menu bar or key list comes out empty.
        MV_TRACE("Missing table %s", qPrintable(resource));
        return rows;
    }
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &line : text.split(u'\n')) {
        // Trimming also removes a trailing carriage return, so tables with CRLF line ends read the
        // same.
        const QString row = line.trimmed();
        if (row.isEmpty() || row.startsWith(u'#'))
            continue;
        rows.append(row.split(u'\t'));
    }
    return rows;
}

} // namespace

void buildMenuBar(QMenuBar *menuBar, const std::function<QAction *(int)> &actionFor,
                  const std::function<void(const QString &, QMenu *)> &popupMade)
{
    QStack<QMenu *> open;
    for (const QStringList &row : tableRows(QStringLiteral(":/melvane/menu.tsv"))) {
        const QString &first = row.first();
        if (first == u"POPUP" && row.size() > 1) {
            // A popup at top level goes on the menu bar; inside another popup it becomes a
            // submenu.
            QMenu *menu = open.isEmpty() ? menuBar->addMenu(row[1]) : open.top()->addMenu(row[1]);
            popupMade(QString(row[1]).remove(u'&'), menu);
            open.push(menu);
        } else if (first == u"END") {
            // An END with no popup open is ignored.
            if (!open.isEmpty())
                open.pop();
        } else if (open.isEmpty()) {
            MV_TRACE("Menu table: %s outside a popup", qPrintable(first));
        } else if (first == u"-") {
            open.top()->addSeparator();
        } else {
            bool ok = false;
            const int id = first.toInt(&ok);
            // A first column that is not a number, or an id for which actionFor gives null, is
            // traced and skipped.
            if (QAction *action = ok ? actionFor(id) : nullptr)
                open.top()->addAction(action);
            else
                MV_TRACE("Menu table: bad row %s", qPrintable(row.join(u' ')));
        }
    }
}

QList<Accelerator> acceleratorTable()
{
    QList<Accelerator> keys;
    for (const QStringList &row : tableRows(QStringLiteral(":/melvane/accelerators.tsv"))) {
        bool ok = false;
        const int id = row.first().toInt(&ok);
        // The second column is not read; the third is parsed in portable form, for instance
        // "Ctrl+F5", and a row without it is traced as bad.
        const QKeySequence sequence =
            row.size() > 2 ? QKeySequence::fromString(row[2], QKeySequence::PortableText) : QKeySequence();
        if (ok && !sequence.isEmpty())
            keys.append({id, sequence});
        else
            MV_TRACE("Key table: bad row %s", qPrintable(row.join(u' ')));
    }
    return keys;
}
