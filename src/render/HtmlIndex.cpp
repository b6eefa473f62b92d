/*
 * Builds the index page of an export folder as one string and writes it in UTF-8 through
 * writeExportFile. The string is the shared page head with the pages' style markup, a heading,
 * then a table with one row per entry whose first cell links to that song's page. Every entry
 * text, the link target included, passes through escapeHtml.
 */
#include "render/HtmlIndex.h"

#include "platform/StringTable.h"
#include "render/HtmlPage.h"

namespace {

// Texts of the string table: the column heads and the page's title.
constexpr int stringTitle = 7;
constexpr int stringSubtitle = 8;
constexpr int stringSongs = 17;
constexpr int stringKey = 32;

QString cell(const QString &html)
{
    return QStringLiteral("<td>") + html + QStringLiteral("</td>");
}

} // namespace

bool writeHtmlIndex(const COptions &options, const QString &outputDir, const QList<HtmlIndexEntry> &entries,
                    QString *error)
{
    // The style sheet was made (or its failure told) with the pages.
    QString style, styleError;
    // Called only for the markup it puts in `style`; its return value and styleError are not read
    // here.
    htmlStyleMarkup(options, outputDir, &style, &styleError);
    const QString title = loadString(stringSongs);
    QString page = htmlPageHead(title, style);
    page += QStringLiteral("\n<body><h1>") + escapeHtml(title)
            + QStringLiteral("</h1>\n<table class=\"songindex\">\n<tr><th>") + escapeHtml(loadString(stringTitle))
            + QStringLiteral("</th><th>") + escapeHtml(loadString(stringSubtitle)) + QStringLiteral("</th><th>")
            + escapeHtml(loadString(stringKey)) + QStringLiteral("</th></tr>\n");
    // Rows follow the order of `entries`. An empty list still gives a well-formed page holding
    // only the header row.
    for (const HtmlIndexEntry &entry : entries) {
        page += QStringLiteral("<tr>")
                + cell(QStringLiteral("<a href=\"") + escapeHtml(entry.page) + QStringLiteral("\">")
                       + escapeHtml(entry.title) + QStringLiteral("</a>"))
                + cell(escapeHtml(entry.subtitle)) + cell(escapeHtml(entry.key)) + QStringLiteral("</tr>\n");
    }
    page += QStringLiteral("</table>\n</body>\n</html>");
    return writeExportFile(outputDir + u'/' + QLatin1String(htmlIndexPageName), page.toUtf8(), error);
}
