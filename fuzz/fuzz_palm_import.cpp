#include "FuzzInput.h"

#include "collection/Songs.h"
#include "settings/Options.h"

#include <QDir>
#include <QDirIterator>

// The input as a Palm song database imported into an empty song folder:
// whatever its category names say, every song lands inside that folder, at
// most one folder deep.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    silenceUserPrompts();
    static const QTemporaryDir home;
    static const COptions options = [] {
        COptions own;
        own.sourcedir = home.filePath(QStringLiteral("Songs"));
        return own;
    }();
    const QString input = writeFuzzInput(data, size, "input.pdb");
    QDir(options.sourcedir).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(options.sourcedir));

    CSongs songs(options);
    QString current;
    (void)songs.importPalmDatabase(input, &current);

    FUZZ_CHECK(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
               == QStringList{QStringLiteral("Songs")});
    const QString prefix = options.sourcedir + u'/';
    QDirIterator it(options.sourcedir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        FUZZ_CHECK(path.startsWith(prefix) && path.mid(prefix.size()).count(u'/') <= 1);
    }
    FUZZ_CHECK(current.isEmpty() || current.startsWith(prefix));
    return 0;
}
