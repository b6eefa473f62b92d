#include "collection/Songs.h"

#include "formats/PalmDatabase.h"
#include "formats/TextFile.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"

namespace {

const int stringNotAPalmDatabase = 160;
const int stringNotASongDatabase = 32838;

// A category name from the file becomes a folder directly below the song
// directory: separators go, and a name that would mean this folder or its
// parent files the song at the top level.
QString categoryFolderName(const QString &category)
{
    const QString name = fileNameFromText(category, u"/\\", 0);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

} // namespace

const CSong *CSongs::findSameSong(const CSong &song)
{
    // The category search ignores case; the song must match it exactly.
    for (CSong *other = findFirstInCategory(song.getCategory()); other; other = findNextInCategory(song.getCategory())) {
        if (other->getCategory() == song.getCategory() && other->getText() == song.getText())
            return other;
    }
    return nullptr;
}

bool CSongs::importPalmDatabase(const QString &path, QString *currentSongPath)
{
    CPalmDatabase database;
    if (database.read(path) != CPalmDatabase::ReadOk) {
        showMessage(formatMessage(loadString(stringNotAPalmDatabase), {path}), UserPrompt::Icon::Error);
        return false;
    }
    if (!database.isSongDatabase()) {
        showMessage(formatMessage(loadString(stringNotASongDatabase), {path}), UserPrompt::Icon::Error);
        return false;
    }
    if (database.recordCount() == 0)
        return false;

    for (int i = 0; i < database.recordCount(); ++i) {
        const CPalmRecord record = database.getRecord(i);
        CSong song(m_options);
        song.setText(normalizeLineEnds(record.text()));
        song.setCategory(categoryFolderName(record.categoryName));

        if (const CSong *existing = findSameSong(song)) {
            MV_TRACE("Palm record %d exists as %s\n", i, qPrintable(existing->getPath()));
            *currentSongPath = existing->getPath();
        } else if (song.save()) {
            *currentSongPath = song.getPath();
        }
    }
    return true;
}
