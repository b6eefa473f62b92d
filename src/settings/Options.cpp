/*
 * Holds the program's settings and moves them to and from the profile's Options section. Two
 * tables map stored names to member pointers, and loadFields and saveFields visit each entry to
 * pick the getter or setter for its type, so a table entry is all a member needs to be persisted.
 * The constructor applies resetToDefaults. load then reads sourcedir, derives folder defaults,
 * reads the window table, seeds the chord overview from the chord window, and reads the other
 * table and the column widths; each stored value replaces the current one. save writes the same
 * keys and tells the user when the write fails.
 */
#include "settings/Options.h"

#include "platform/Paths.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"
#include "platform/SystemMetrics.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"

#include <QDir>
#include <QFileInfo>

#include <variant>

namespace {

const QString optionsSection = QStringLiteral("Options");
// Passed to loadString for the message template that save shows when it cannot write.
const int stringCantWriteFile = 2;

using Member = std::variant<int COptions::*, unsigned COptions::*, QString COptions::*, CFontOptions COptions::*>;

// One stored value: its key and the member it fills. The variant's alternative decides how it is
// read and written.
struct StoredField {
    const char *name;
    Member member;
};

// The stored values in the order they are read. The chord overview window's
// four values come right after the chord window's, which are their defaults.
const StoredField windowFields[] = {
    {"cx", &COptions::cx},
    {"cy", &COptions::cy},
    {"x", &COptions::x},
    {"y", &COptions::y},
    {"chordcx", &COptions::chordcx},
    {"chordcy", &COptions::chordcy},
    {"chordx", &COptions::chordx},
    {"chordy", &COptions::chordy},
    {"autoscrollwndposx", &COptions::autoscrollwndposx},
    {"autoscrollwndposy", &COptions::autoscrollwndposy},
    {"musicwndposx", &COptions::musicwndposx},
    {"musicwndposy", &COptions::musicwndposy},
};

const StoredField otherFields[] = {
    {"chordoverviewcx", &COptions::chordoverviewcx},
    {"chordoverviewcy", &COptions::chordoverviewcy},
    {"chordoverviewx", &COptions::chordoverviewx},
    {"chordoverviewy", &COptions::chordoverviewy},
    {"maximized", &COptions::maximized},
    {"xsplitter", &COptions::xsplitter},
    {"chordnamesnotation", &COptions::chordnamesnotation},
    {"scaleview", &COptions::scaleview},
    {"scaleeditview", &COptions::scaleeditview},
    {"autozoom", &COptions::autozoom},
    {"showTimeColumn", &COptions::showTimeColumn},
    {"showKeyColumn", &COptions::showKeyColumn},
    {"reversestrings", &COptions::reversestrings},
    {"autoscrolltempo", &COptions::autoscrolltempo},
    {"cursongpath", &COptions::cursongpath},
    {"cursongcategory", &COptions::cursongcategory},
    {"cursongtag", &COptions::cursongtag},
    {"curchord", &COptions::curchord},
    {"curplaylist", &COptions::curplaylist},
    {"instrument", &COptions::instrument},
    {"chorddir", &COptions::chorddir},
    {"exportdir", &COptions::exportdir},
    {"lastexportfilterindex", &COptions::lastexportfilterindex},
    {"currentuser", &COptions::currentuser},
    {"sorttype", &COptions::sorttype},
    {"sortreverse", &COptions::sortreverse},
    {"inlinechords", &COptions::inlinechords},
    {"markChordsWithBrackets", &COptions::markChordsWithBrackets},
    {"ignoreAThe", &COptions::ignoreAThe},
    {"centerNarrowSongs", &COptions::centerNarrowSongs},
    {"fullIndentLeadingChords", &COptions::fullIndentLeadingChords},
    {"showChordDiagrams", &COptions::showChordDiagrams},
    {"chordDiagramSizePercent", &COptions::chordDiagramSizePercent},
    {"leftAlignedTitle", &COptions::leftAlignedTitle},
    {"textfont", &COptions::textfont},
    {"chordfont", &COptions::chordfont},
    {"tabfont", &COptions::tabfont},
    {"commentfont", &COptions::commentfont},
    {"highlightfont", &COptions::highlightfont},
    {"titlefont", &COptions::titlefont},
    {"subtitlefont", &COptions::subtitlefont},
    {"editfont", &COptions::editfont},
    {"listfont", &COptions::listfont},
    {"markedsongcolor", &COptions::markedsongcolor},
    {"markpersisted", &COptions::markpersisted},
    {"chorus", &COptions::chorus},
    {"leftmargin", &COptions::leftmargin},
    {"rightmargin", &COptions::rightmargin},
    {"topmargin", &COptions::topmargin},
    {"bottommargin", &COptions::bottommargin},
    {"printlocalchords", &COptions::printlocalchords},
    {"printallchords", &COptions::printallchords},
    {"printMultiColumns", &COptions::printMultiColumns},
    {"printAutoZoom", &COptions::printAutoZoom},
    {"printNumChordsPerRow", &COptions::printNumChordsPerRow},
    {"printBlackWhite", &COptions::printBlackWhite},
    {"printchordsAtTop", &COptions::printchordsAtTop},
    {"countsongs", &COptions::countsongs},
    {"noscreensaver", &COptions::noscreensaver},
    {"htmlstylesheet", &COptions::htmlstylesheet},
    {"htmlchords", &COptions::htmlchords},
    {"htmlshowchords", &COptions::htmlshowchords},
    {"writeNonUnicode", &COptions::writeNonUnicode},
    {"noAutoRefresh", &COptions::noAutoRefresh},
    {"numberSongsInPlaylist", &COptions::numberSongsInPlaylist},
    {"updateurl", &COptions::updateurl},
};

// Produces the keys "colwidth0" to "colwidth3" for the four column widths.
QString colwidthName(int i)
{
    return QStringLiteral("colwidth%1").arg(i);
}

template <size_t N>
void loadFields(COptions &options, const ProfileStore &store, const StoredField (&fields)[N])
{
    // Each value is read with the member's current value as its default, so a missing key leaves
    // the member unchanged.
    for (const StoredField &field : fields) {
        const QString name = QLatin1String(field.name);
        std::visit(
            [&](auto member) {
                auto &value = options.*member;
                using T = std::decay_t<decltype(value)>;
                // The if constexpr chain is resolved per member type at compile time. int and
                // unsigned use the int getter, QString the string getter, and a font reads its
                // seven prefixed keys, such as "chordfont" followed by "fgcolor".
                if constexpr (std::is_same_v<T, int>)
                    value = store.getInt(optionsSection, name, value);
                else if constexpr (std::is_same_v<T, unsigned>)
                    value = unsigned(store.getInt(optionsSection, name, int(value)));
                else if constexpr (std::is_same_v<T, QString>)
                    value = store.getString(optionsSection, name, value);
                else
                    value.load(store, name);
            },
            field.member);
    }
}

template <size_t N>
void saveFields(const COptions &options, ProfileStore &store, const StoredField (&fields)[N])
{
    for (const StoredField &field : fields) {
        const QString name = QLatin1String(field.name);
        std::visit(
            [&](auto member) {
                const auto &value = options.*member;
                using T = std::decay_t<decltype(value)>;
                // Unsigned values are written as int, which is how loadFields reads them back.
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned>)
                    store.setInt(optionsSection, name, int(value));
                else if constexpr (std::is_same_v<T, QString>)
                    store.setString(optionsSection, name, value);
                else
                    value.save(store, name);
            },
            field.member);
    }
}

// Creates `path` when missing; the result is `path` either way.
QString ensureFolder(const QString &path, bool create)
{
    // The mkpath result is ignored, so a folder that cannot be created still comes back as the
    // path.
    if (create)
        QDir().mkpath(path);
    return path;
}

} // namespace

COptions::COptions()
{
    resetToDefaults();
}

// sourcedir is derived only when no value was stored, and firstStart marks that case. chorddir and
// exportdir are set on every call, but load reads both again from otherFields afterwards, so these
// values only act as defaults.
void COptions::deriveFolderDefaults(bool createFolders)
{
    const QString documents = documentsFolder();
    if (sourcedir.isEmpty()) {
        firstStart = 1;
        // A song folder kept by a file-sync service in the home folder wins
        // over the plain documents folder.
        const QString synced = QDir::homePath() + QStringLiteral("/Dropbox/Melvane");
        // Only an existing folder is taken.
        if (QFileInfo(synced).isDir())
            sourcedir = synced;
    }
    if (sourcedir.isEmpty())
        sourcedir = documents + u'/' + loadString(4);

    QString appData = applicationDataFolder();
    // Without an application data folder, the home folder takes its place.
    if (appData.isEmpty())
        appData = QDir::homePath();
    ensureFolder(appData + QStringLiteral("/Ardentis"), createFolders);
    chorddir = ensureFolder(appData + QStringLiteral("/Ardentis/Melvane"), createFolders);
    exportdir = documents;
}

void COptions::load(bool createFolders)
{
    const ProfileStore store;
    // Read first, with an empty default, so deriveFolderDefaults can tell that nothing was stored.
    sourcedir = store.getString(optionsSection, QStringLiteral("sourcedir"), QString());
    deriveFolderDefaults(createFolders);

    loadFields(*this, store, windowFields);
    // These copies sit between the two tables so that the overview window's values default to the
    // chord window's just-loaded ones. With chordx 300 stored and no chordoverviewx, the overview
    // opens at x 300.
    chordoverviewx = chordx;
    chordoverviewy = chordy;
    chordoverviewcx = chordcx;
    chordoverviewcy = chordcy;
    loadFields(*this, store, otherFields);
    // Widths default to their current values, which resetToDefaults sets to 0.
    for (int i = 0; i < 4; ++i)
        colwidth[i] = store.getInt(optionsSection, colwidthName(i), colwidth[i]);
}

bool COptions::save() const
{
    ProfileStore store;
    store.setString(optionsSection, QStringLiteral("sourcedir"), sourcedir);
    saveFields(*this, store, windowFields);
    saveFields(*this, store, otherFields);
    for (int i = 0; i < 4; ++i)
        store.setInt(optionsSection, colwidthName(i), colwidth[i]);
    // sync writes the store out. Only a failure shows a message, naming the settings file, and
    // makes save return false.
    if (store.sync())
        return true;
    // The store learns no reason from the system; a full disk is the likely one.
    showMessage(formatMessage(loadString(stringCantWriteFile),
                              {ProfileStore::storeFile(),
                               QStringLiteral("The settings file could not be replaced; the disk may be full.")}),
                UserPrompt::Icon::Error);
    return false;
}

void COptions::resetToDefaults()
{
    const SystemMetrics &system = SystemMetrics::current();
    // Eight fonts go back to factory values; listfont instead takes its name and size from the
    // system's menu font below.
    for (CFontOptions *font : {&textfont, &titlefont, &subtitlefont, &tabfont, &chordfont, &highlightfont,
                               &commentfont, &editfont})
        font->reset();
    titlefont.size = 16;
    titlefont.bold = 1;
    subtitlefont.size = 14;
    subtitlefont.italic = 1;
    tabfont.fontName = QStringLiteral("Courier New");
    // With colours as 0x00BBGGRR, chords get pure blue and highlights red plus green. Comment text
    // is white on black.
    chordfont.fgcolor = 0xFF0000; // blue
    commentfont.fgcolor = 0xFFFFFF;
    commentfont.bgcolor = 0x000000;
    highlightfont.bgcolor = 0x00FFFF; // yellow
    editfont.fontName = QStringLiteral("Courier New");
    editfont.size = 12;

    listfont.fontName = system.menuFontName();
    listfont.size = system.menuFontSize();

    // When the system reports a menu bar taller than 24, the edit and list fonts grow to 24.
    if (system.menuBarHeight() > 24) {
        MV_TRACE("high-res options reset");
        editfont.size = 24;
        listfont.size = 24;
    }

    sorttype = 0;
    sortreverse = 0;
    markedsongcolor = system.grayTextColor();

    leftmargin = 10;
    rightmargin = 5;
    topmargin = 5;
    bottommargin = 5;
    printlocalchords = 1;
    printchordsAtTop = 0;
    printallchords = 0;
    printAutoZoom = 0;
    printMultiColumns = 0;
    printNumChordsPerRow = 8;
    printBlackWhite = 0;

    countsongs = 1;
    noscreensaver = 0;
    reversestrings = 0;
    // showChords and showLyrics appear in neither table, so load and save never touch them.
    showChords = 1;
    showLyrics = 1;
    centerNarrowSongs = 1;
    fullIndentLeadingChords = 0;
    leftAlignedTitle = 0;
    inlinechords = 0;
    markChordsWithBrackets = 0;
    autoscrolltempo = 50;
    noAutoRefresh = 1;
    numberSongsInPlaylist = 0;
    chordnamesnotation = 0;
    scaleview = 0;
    scaleeditview = 0;
    autozoom = 0;
    chorus = 0;
    // All four column widths go back to 0.
    for (int &width : colwidth)
        width = 0;
}
