/*
 * Implements the pdb command. Each file is read as a Palm database and printed as one JSON line
 * holding its name, its creator and type codes as text, and one object per record. A file that is
 * unreadable, or that the database cannot read, is reported and skipped.
 */
#include "tool/PdbCommand.h"

#include "formats/PalmDatabase.h"
#include "formats/TextFile.h"
#include "tool/JsonOutput.h"

namespace {

const char pdbUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] pdb FILE...\n"
    "\n"
    "Prints one JSON object per Palm database: name, creator, type (four\n"
    "characters each) and records: category and text (as a song is imported)\n"
    "for song databases, length for any other kind.\n";

QString codeText(quint32 code)
{
    // Splits the 32-bit code into four bytes, most significant first, so 0x61626364 prints as
    // "abcd".
    const char bytes[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return QString::fromLatin1(bytes, 4);
}

Json::Value recordInfo(const CPalmRecord &record, bool song)
{
    Json::Value info(Json::objectValue);
    // Whether the database is a song database decides the shape of every record: category and text
    // with normalised line ends for songs, only the length otherwise.
    if (song) {
        info["category"] = jsonText(record.categoryName);
        info["text"] = jsonText(normalizeLineEnds(record.text()));
    } else {
        info["length"] = Json::UInt(record.length);
    }
    return info;
}

int runPdb(ToolRun &run, const QStringList &arguments)
{
    if (arguments.isEmpty())
        return run.usageError(QStringLiteral("pdb needs a FILE"));
    for (const QString &file : arguments) {
        const QString reason = unreadableReason(file);
        CPalmDatabase database;
        if (!reason.isEmpty() || database.read(file) != CPalmDatabase::ReadOk) {
            // When the file is readable but the database read fails, the generic message stands in
            // for the empty reason.
            run.inputFailure(file, reason.isEmpty() ? QStringLiteral("Not a valid Palm database") : reason);
            continue;
        }
        Json::Value records(Json::arrayValue);
        for (int i = 0; i < database.recordCount(); ++i)
            records.append(recordInfo(database.getRecord(i), database.isSongDatabase()));
        Json::Value line(Json::objectValue);
        line["name"] = jsonText(database.name());
        line["creator"] = jsonText(codeText(database.creator()));
        line["type"] = jsonText(codeText(database.type()));
        line["records"] = records;
        run.printLine(jsonLine(line));
    }
    return ToolRun::Success;
}

} // namespace

ToolCommand pdbCommand()
{
    return {"pdb", "a Palm database as JSON", pdbUsage, runPdb};
}
