/*
 * Holds the helpers every exported page shares. They escape text for elements and attributes,
 * reduce names to characters a web folder accepts, and name chord pictures and pages so that none
 * collide. They also build the page head from a template with placeholders, and produce the style
 * part either inline or as a link to a sheet created in the export folder. Files are written
 * through writeExportFile.
 */
#include "render/HtmlPage.h"

#include "formats/TextFile.h"
#include "platform/StringTable.h"
#include "platform/Version.h"
#include "settings/Options.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Where the generator note points: the maker's product page.
constexpr char productAddress[] = "https://www.ardentis.example/melvane";

// htmlPageHead fills the @NAME@ placeholders in one pass, taking the next "@" as the end of a
// name, so each "@" here needs a partner.
const char16_t pageTemplate[] =
    u"<!DOCTYPE html>\n"
    u"<html>\r\n"
    u"<head>\r\n"
    u"<!-- Generated with Ardentis Melvane @ADDRESS@ -->\r\n"
    u"<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\">\r\n"
    u"<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n"
    u"<meta name=\"generator\" content=\"@VERSION@\">\r\n"
    u"<title>@TITLE@</title>\r\n"
    u"@STYLE@\r\n"
    u"</head>";

// This text is both the inline style and the content of an external sheet created when the set one
// is missing.
const char16_t styleSheet[] =
    u".chord {\r\n"
    u"\tfont:bold 70% sans-serif;\r\n"
    u"\tcolor:blue;\r\n"
    u"\tpadding-right: 1ex;\r\n"
    u"}\r\n"
    u".chordline {\r\n"
    u"}\r\n"
    u".lyricsline {\r\n"
    u"}\r\n"
    u"A.chordlink {\r\n"
    u"\ttext-decoration:none;\r\n"
    u"}\r\n"
    u"A.chordlink:hover {\r\n"
    u"\ttext-decoration:underline;\r\n"
    u"}\r\n"
    u".comment {\r\n"
    u"\tcolor: white;\r\n"
    u"\tbackground-color: black;\r\n"
    u"\tmargin-top:1em; padding:0 .5em;\r\n"
    u"}\r\n"
    u".highlight {\r\n"
    u"\tbackground-color: yellow;\r\n"
    u"}\r\n"
    u".chorus {\r\n"
    u"\tborder-left: solid;\r\n"
    u"\tpadding-left:1ex;\r\n"
    u"}\r\n";

// Characters an HTML page may not hold: C0 controls other than tab, line
// feed, form feed and carriage return; DEL and the C1 controls; the
// noncharacters; and halves of a surrogate pair standing alone.
bool isForbidden(QStringView text, qsizetype i)
{
    // Works on UTF-16 code units, so a character beyond the BMP is judged from its surrogate pair.
    const char16_t c = text[i].unicode();
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r';
    if (c >= 0x7F && c <= 0x9F)
        return true;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(c)) {
        if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
            return true;
        // The noncharacters U+1FFFE, U+1FFFF ... U+10FFFF end in FFFE or FFFF.
        const char32_t full = QChar::surrogateToUcs4(c, text[i + 1].unicode());
        // U+1FFFF gives 0x1FFFF & 0xFFFE = 0xFFFE and is dropped, while U+1F600 gives 0xF600 and
        // is kept.
        return (full & 0xFFFE) == 0xFFFE;
    }
    // A low surrogate is kept only right after a high one, whose pair was judged at the preceding
    // index.
    if (QChar::isLowSurrogate(c))
        return i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode());
    return false;
}

bool isSafeFileCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.'
           || c == u'-' || c == u'_';
}

// Longer picture names are cut and marked with a checksum of the whole
// name, so that they stay within a file name's 255 bytes.
constexpr qsizetype longestPictureStem = 120;

} // namespace

QString escapeHtml(QStringView text)
{
    QString escaped;
    // The extra eighth leaves room for references longer than their character.
    escaped.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': escaped += QLatin1String("&amp;"); break;
        case u'<': escaped += QLatin1String("&lt;"); break;
        case u'>': escaped += QLatin1String("&gt;"); break;
        case u'"': escaped += QLatin1String("&quot;"); break;
        case u'\'': escaped += QLatin1String("&#39;"); break;
        default:
            // Printable ASCII needs no further check. Other characters go to isForbidden, which
            // also looks at their neighbours for surrogate pairs.
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F) // the common case, quickly
                escaped += c;
            else if (!isForbidden(text, i))
                escaped += c;
        }
    }
    return escaped;
}

QString safeFileName(QStringView name)
{
    QString safe;
    safe.reserve(name.size());
    // Letters outside ASCII are removed, so "Ça va" gives "a_va", and a name made only of such
    // letters gives "".
    for (const QChar c : name) {
        if (c == u' ')
            safe += u'_';
        else if (isSafeFileCharacter(c))
            safe += c;
    }
    return safe;
}

QString chordPictureFileName(QStringView chordName)
{
    static const char hex[] = "0123456789ABCDEF";
    QString stem;
    for (const QChar c : chordName) {
        // "_" is not kept as it is but always written "_5F". Then every "_" in a stem starts an
        // escape, so distinct names give distinct stems: "D#" gives "D_23", "D_23" gives "D_5F23".
        if (c != u'_' && isSafeFileCharacter(c)) {
            stem += c;
            continue;
        }
        for (const char byte : QString(c).toUtf8()) {
            stem += u'_';
            stem += QLatin1Char(hex[(uchar(byte) >> 4) & 0xF]);
            stem += QLatin1Char(hex[uchar(byte) & 0xF]);
        }
    }
    // A stem past 120 characters is cut and followed by "~" and the whole name's hash in
    // hexadecimal. Seed 0 gives the same suffix on every run, and "~" cannot occur in an encoded
    // stem.
    if (stem.size() > longestPictureStem)
        stem = stem.left(longestPictureStem) + u'~' + QString::number(qHash(chordName, 0), 16);
    return stem + QLatin1String(".png");
}

QString uniquePageName(const QString &name, QSet<QString> *taken)
{
    // The last "." splits off the extension, so "a.b.html" becomes "a.b_2.html" and "Song" becomes
    // "Song_2".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.sliced(dot);
    QString unique = name;
    // Lower-cased keys make "song.html" and "Song.html" collide. The loop stops at the first free
    // number.
    for (int number = 2; taken->contains(unique.toLower()); ++number)
        unique = stem + u'_' + QString::number(number) + extension;
    taken->insert(unique.toLower());
    return unique;
}

bool writeExportFile(const QString &path, QByteArrayView bytes, QString *error)
{
    return saveFileBytes(path, bytes, error, DiskSync::Skip);
}

QString defaultStyleSheet()
{
    return QString::fromUtf16(styleSheet);
}

QString htmlPageHead(const QString &title, const QString &style)
{
    // One pass over the template: a title that holds "@STYLE@" stays text.
    const QString source = QString::fromUtf16(pageTemplate);
    QString head;
    head.reserve(source.size() + title.size() + style.size() + 64);
    qsizetype pos = 0;
    while (pos < source.size()) {
        const qsizetype at = source.indexOf(u'@', pos);
        if (at < 0) {
            head += QStringView(source).sliced(pos);
            break;
        }
        head += QStringView(source).sliced(pos, at - pos);
        const qsizetype end = source.indexOf(u'@', at + 1);
        const QStringView name = QStringView(source).sliced(at + 1, end - at - 1);
        // An unknown name yields nothing, its two "@" included.
        if (name == u"TITLE")
            head += escapeHtml(title);
        else if (name == u"VERSION")
            head += QStringLiteral("Melvane ") + getVersionString();
        else if (name == u"STYLE")
            head += style;
        else if (name == u"ADDRESS")
            head += QLatin1String(productAddress);
        pos = end + 1;
    }
    return head;
}

bool htmlStyleMarkup(const COptions &options, const QString &outputDir, QString *style, QString *error)
{
    // An empty setting puts the default sheet inline, so the page needs no other file.
    if (options.htmlstylesheet.isEmpty()) {
        *style = QStringLiteral("<style type=\"text/css\">\r\n") + defaultStyleSheet()
                 + QStringLiteral("\r\n</style>");
        return true;
    }
    *style = QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">\r\n")
                 .arg(escapeHtml(options.htmlstylesheet));
    // A style sheet on the web is the user's to provide.
    if (options.htmlstylesheet.contains(QLatin1String("://")))
        return true;
    const QString path = outputDir + u'/' + options.htmlstylesheet;
    // An existing file is left untouched, so a sheet the user edited survives another export.
    if (QFileInfo::exists(path))
        return true;
    QString reason;
    // On failure, `error` gets string 2 filled with the path and the system's reason, while
    // `style` still holds the link.
    if (writeExportFile(path, defaultStyleSheet().toUtf8(), &reason))
        return true;
    *error = formatMessage(loadString(2), {path, reason});
    return false;
}
