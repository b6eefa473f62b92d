/*
 * Keeps one file of unsaved editor text as a JSON object with path, title and text fields, in a
 * recovery folder under the application data folder. write creates the folder if needed and writes
 * through QSaveFile, so an earlier file stays in place unless the new one is complete. read
 * returns the three fields, and remove deletes the file.
 */
#include "ui/editor/EditRecovery.h"

#include "formats/TextFile.h"
#include "platform/Paths.h"
#include "platform/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QString CEditRecovery::filePath()
{
    return applicationDataFolder() + QStringLiteral("/Ardentis/Melvane/recovery/unsaved-song.json");
}

bool CEditRecovery::write(const RecoveredEdit &edit)
{
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QJsonObject object{{"path", edit.path}, {"title", edit.title}, {"text", edit.text}};
    // A failure in opening, writing or committing is traced and reported as false. A QSaveFile
    // that is not committed leaves any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || !writeAllBytes(file, QJsonDocument(object).toJson())
        || !commitComplete(file)) {
        MV_TRACE("Can't keep unsaved text in %s", qPrintable(path));
        return false;
    }
    return true;
}

std::optional<RecoveredEdit> CEditRecovery::read()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Unparseable or non-object JSON gives an empty object, which fails the text check below.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (!object.value("text").isString())
        return std::nullopt;
    // Only text must be present; a missing path or title reads as an empty string.
    return RecoveredEdit{object.value("path").toString(), object.value("title").toString(),
                         object.value("text").toString()};
}

void CEditRecovery::remove()
{
    // Removing a file that is not there is not treated as an error; the result is ignored.
    QFile::remove(filePath());
}
