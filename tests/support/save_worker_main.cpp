// The program the save-safety tests start, kill and look at: it performs one
// save of one kind, announcing on standard output when the save begins.
//
//   melvane_save_worker KIND FOLDER a|b [--small] [--cloud URL CAFILE IDTOKEN]
//       prints "ready" when the save starts, then "saved MICROSECONDS" or
//       "failed MICROSECONDS" with "message TEXT" lines.
//   melvane_save_worker KIND FOLDER full-disk|nearly-full BYTES [--small] [--cloud ...]
//       mounts a tmpfs of BYTES over FOLDER for itself, saves variant a,
//       fills the file system (nearly-full: all but half the size of the
//       old file, so the save runs out part-way), then tries variant b;
//       prints "failed" or "saved", the messages, "old-file whole|damaged"
//       and "stray NAME" for every other file left beside it. Exit code 3
//       and "no-full-disk REASON" when it cannot have a file system of its own.

#include "support/PrivateTmpfs.h"
#include "support/SaveKinds.h"

#include "platform/UserPrompt.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <string_view>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the save and tells how it went and what the user was told.
bool runSave(const SaveRun &save)
{
    RecordingUserPrompt prompt;
    QString message;
    say(QStringLiteral("ready"));
    QElapsedTimer timer;
    timer.start();
    const bool saved = save(&message);
    const qint64 micros = timer.nsecsElapsed() / 1000;
    say(QStringLiteral("%1 %2").arg(saved ? QStringLiteral("saved") : QStringLiteral("failed")).arg(micros));
    for (const QString &text : std::as_const(prompt.texts) + QStringList{message}) {
        if (!text.isEmpty())
            say(QStringLiteral("message ") + QString(text).replace(u'\n', u' '));
    }
    return saved;
}

// Takes every block the file system has left, in ever smaller pieces.
void fillFileSystem(const QString &path)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    QByteArray block(1 << 20, 'f');
    while (block.size() >= 1) {
        if (filler.write(block) != block.size())
            block.truncate(block.size() / 2);
    }
}

int fullDisk(const SaveKind &kind, const QString &folder, bool leaveRoom, ContentSize size, const CloudAccess &cloud)
{
    const QString target = folder + u'/' + QLatin1String(kind.target);
    QString error;
    const SaveRun old = prepareSave(kind, folder, 'a', size, cloud, &error);
    if (!old || !old(&error)) {
        say(QStringLiteral("error the old file could not be saved: ") + error);
        return 2;
    }
    const QByteArray oldBytes = fileBytes(target);
    // What the first save left beside its file (a page's chord pictures) belongs there.
    const auto listing = [&folder] {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = listing();
    const QString filler = folder + QStringLiteral("/filler");
    fillFileSystem(filler);
    if (leaveRoom)
        QFile::resize(filler, QFileInfo(filler).size() - oldBytes.size() / 2);
    const SaveRun save = prepareSave(kind, folder, 'b', size, cloud, &error);
    if (!save) {
        say(QStringLiteral("error ") + error);
        return 2;
    }
    runSave(save);
    say(QStringLiteral("old-file ") + (fileBytes(target) == oldBytes ? QStringLiteral("whole") : QStringLiteral("damaged")));
    for (const QString &name : listing()) {
        if (!before.contains(name) && name != QStringLiteral("filler"))
            say(QStringLiteral("stray ") + name);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || !findSaveKind(QString::fromLocal8Bit(argv[1]))) {
        std::fputs("usage: melvane_save_worker KIND FOLDER a|b|full-disk|nearly-full [BYTES] [--small]"
                   " [--cloud URL CAFILE IDTOKEN]\n",
                   stderr);
        return 2;
    }
    const SaveKind &kind = *findSaveKind(QString::fromLocal8Bit(argv[1]));
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QByteArray mode = argv[3];
    const bool fullDiskMode = mode == "full-disk" || mode == "nearly-full";
    if (fullDiskMode) {
        // Before the application object: a user namespace refuses a process with threads.
        const QString reason = argc > 4 ? mountPrivateTmpfs(folder, QByteArray(argv[4]).toULongLong())
                                        : QStringLiteral("no size given");
        if (!reason.isEmpty()) {
            say(QStringLiteral("no-full-disk ") + reason);
            return 3;
        }
    }
    ContentSize size = ContentSize::Large;
    CloudAccess cloud;
    for (int i = fullDiskMode ? 5 : 4; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--small")
            size = ContentSize::Small;
        else if (QByteArray(argv[i]) == "--cloud" && i + 3 < argc)
            cloud = {QString::fromLocal8Bit(argv[++i]), QString::fromLocal8Bit(argv[++i]), QString::fromLocal8Bit(argv[++i])};
    }
    // A song page draws its chord pictures, which takes fonts.
    std::unique_ptr<QCoreApplication> app;
    if (kind.name == std::string_view("page"))
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (fullDiskMode)
        return fullDisk(kind, folder, mode == "nearly-full", size, cloud);
    QString error;
    const SaveRun save = prepareSave(kind, folder, mode == "b" ? 'b' : 'a', size, cloud, &error);
    if (!save) {
        say(QStringLiteral("error ") + error);
        return 2;
    }
    return runSave(save) ? 0 : 1;
}
