#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

class QIODevice;
class QSaveFile;

// Song, playlist, chord and font-settings files share one text format: read
// in any of UTF-16 LE (with or without mark), UTF-8 (with or without mark) or
// the 8-bit code page; written as UTF-8 without mark or in the code page.

// Decodes raw file content. The first zero character ends the text. A file
// starting with FE FF is traced and read as little-endian all the same (the
// text comes out garbled, never out of bounds). Never fails.
QString decodeText(QByteArrayView bytes);

// The whole remaining content of an open file, decoded as decodeText does;
// "" for an empty or unreadable file.
QString readTextFile(QIODevice &file);

// Encodes `text` (UTF-8 without mark, or the 8-bit code page with '?' for
// characters it cannot hold when `nonUnicode` is set) and writes it.
// Returns false when the device took fewer bytes than it was given.
bool writeTextFile(QIODevice &file, QStringView text, bool nonUnicode);

// Writes all of `bytes`, retrying short writes; false when the device (or,
// for a file, the disk on the final flush) did not take them all.
bool writeAllBytes(QIODevice &file, QByteArrayView bytes);

// Commits `file` only when every byte written reached it. QSaveFile's own
// commit takes a failed last write (a full disk) for success and puts an
// empty or cut-off file in place of the old one; this flushes first and
// drops the new file when anything is missing.
bool commitComplete(QSaveFile &file);

// Whether a save waits until the new file is on the disk before it
// replaces the old one. Without the wait a killed program or a full disk
// still leaves the old file or the new one whole, but a power failure soon
// after may leave neither: for files that can simply be made again.
enum class DiskSync { Wait, Skip };

// Writes `bytes` into a new file that replaces `path` only once it is
// complete; the same guarantees and refusals as saveTextFile.
bool saveFileBytes(const QString &path, QByteArrayView bytes, QString *error, DiskSync sync = DiskSync::Wait);

// A new file written in parts (a long page streamed as it is made) that
// replaces `path` only once it is complete, without waiting for the disk
// (as DiskSync::Skip). Dropped unless committed: a failure or a kill
// part-way leaves the old file whole.
class CFileReplacement
{
public:
    explicit CFileReplacement(QString path);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement &) = delete;
    CFileReplacement &operator=(const CFileReplacement &) = delete;

    // False, with the reason in errorString(), when no new file could be
    // made or the old one is write-protected.
    bool open();
    // False once any write failed; later writes are ignored.
    bool write(QByteArrayView bytes);
    // Puts the new file in place of the old; false when anything written
    // is missing, and the old file stays.
    bool commit();
    QString errorString() const { return m_error; }

private:
    void drop();

    QString m_path;
    QFile m_file;
    QString m_temporary; // empty while the new file is unnamed
    QString m_error;
    bool m_failed = false;
};

// The line breaks a file is written with. Texts are held with CR LF in
// memory and written back with the breaks their file had.
enum class LineBreak { Lf, CrLf, Cr };

// Writes `text` as writeTextFile does, every line break as `lineBreak`,
// into a new file that replaces `path` only once it is complete, so a
// failure part-way (full disk, crash) never leaves a truncated file. A
// write-protected file is refused, since the replacing rename would
// otherwise override its protection. False, with the system's reason in
// `error`, when nothing was replaced.
bool saveTextFile(const QString &path, QStringView text, bool nonUnicode, LineBreak lineBreak, QString *error);

// CR LF, lone CR and lone LF all become CR LF; LF CR is two line breaks.
QString normalizeLineEnds(const QString &text);

// The same with every line break written as `lineBreak`.
QString withLineBreaks(const QString &text, LineBreak lineBreak);

// The break a file's lines end with. A file that mixes them is written back
// with the kind most of its lines have (a tie: the first met), so that a few
// lines pasted from elsewhere do not rewrite the rest; a file without any
// break is written as a new file is, with LF.
LineBreak dominantLineBreak(QStringView text);
