// Every save that replaces a user's file, interrupted the hard ways: the
// program killed at random moments of the save, and the disk full. The
// saves run in melvane_save_worker (tests/support/save_worker_main.cpp).

#include "song/SongFileTypes.h"
#include "support/TestHome.h"
#include "TestCloudServer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

namespace {

struct SaveCase {
    const char *kind;
    const char *target;
    // Whether the failure reaches the user as a message (the others return
    // it to their caller, which shows or lists it).
    bool tellsUser;
};

const SaveCase saveCases[] = {
    {"song", "Song.pro", true},          {"playlist", "List.lst", true}, {"chords", "Guitar.chords.txt", true},
    {"settings", "Melvane.ini", false},  {"sync", ".sync", false},       {"html", "index.html", false},
    {"page", "Song.html", true},         {"download", "Song.pro", false},
};

std::string caseName(const ::testing::TestParamInfo<SaveCase> &info)
{
    return info.param.kind;
}

// The cloud the downloads come from, one for all tests.
class CloudForDownloads
{
public:
    QStringList arguments()
    {
        if (!m_server) {
            m_server = std::make_unique<CTestCloudServer>();
            const CCloudUser user = m_server->addUser("ann", "secret-password");
            m_idToken = QString::fromStdString(m_server->idTokenFor(user));
        }
        return {QStringLiteral("--cloud"), QString::fromStdString(m_server->baseUrl()),
                QString::fromStdString(m_server->caFile()), m_idToken};
    }

private:
    std::unique_ptr<CTestCloudServer> m_server;
    QString m_idToken;
};

CloudForDownloads &cloud()
{
    static CloudForDownloads instance;
    return instance;
}

QStringList workerArguments(const SaveCase &save, const QString &folder, const QStringList &mode)
{
    QStringList arguments = QStringList{QLatin1String(save.kind), folder} + mode;
    if (QLatin1String(save.kind) == QLatin1String("download"))
        arguments += cloud().arguments();
    return arguments;
}

struct WorkerResult {
    int exitCode = -1;
    QList<QByteArray> lines;
    QByteArray errors;

    QByteArray valueOf(const QByteArray &key) const
    {
        for (const QByteArray &line : lines) {
            if (line.startsWith(key + ' '))
                return line.sliced(key.size() + 1);
        }
        return {};
    }
    QList<QByteArray> valuesOf(const QByteArray &key) const
    {
        QList<QByteArray> values;
        for (const QByteArray &line : lines) {
            if (line.startsWith(key + ' '))
                values << line.sliced(key.size() + 1);
        }
        return values;
    }
};

// A worker killed while a sanitizer build checks for leaks at its exit
// leaves a report that it could not stop its threads: it is killed on
// purpose, so it does not check.
QProcessEnvironment killedWorkerEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options + (options.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("detect_leaks=0"));
    return environment;
}

WorkerResult runWorker(const QStringList &arguments)
{
    QProcess worker;
    worker.start(QStringLiteral(MELVANE_SAVE_WORKER), arguments);
    WorkerResult result;
    if (worker.waitForFinished(120000) && worker.exitStatus() == QProcess::NormalExit)
        result.exitCode = worker.exitCode();
    result.lines = worker.readAllStandardOutput().split('\n');
    result.errors = worker.readAllStandardError();
    return result;
}

// Files of the folder that are neither the save's target nor the settings'
// lock file, which a killed save leaves for the next one to take over.
QStringList leftovers(const QString &folder, const QString &target)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(target);
    names.removeAll(target + QStringLiteral(".lock"));
    return names;
}

class SaveSafetyTest : public ::testing::TestWithParam<SaveCase>
{
protected:
    TestHome home; // the worker's settings and downloads stay in here
};

// A save killed at any moment left an empty, truncated or half-replaced file
// behind, or a temporary file that the song list showed as a song.
TEST_P(SaveSafetyTest, KilledSaveLeavesTheOldOrTheNewFileWhole)
{
    const SaveCase save = GetParam();
    QTemporaryDir folder;
    const QString target = folder.filePath(QLatin1String(save.target));
    // Each variant twice: the second time it replaces a file, as every
    // save below does. The kills are spread over the usual duration (the
    // median: a run slowed down by other programs would stretch it).
    QList<qint64> durations;
    QByteArray variants[2];
    for (int i = 0; i < 4; ++i) {
        const WorkerResult run = runWorker(workerArguments(save, folder.path(), {QString(QLatin1Char('a' + i % 2))}));
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString() << run.errors.toStdString();
        durations << run.valueOf("saved").toLongLong();
        variants[i % 2] = readAll(target);
    }
    std::sort(durations.begin(), durations.end());
    const qint64 usual = durations[2];
    ASSERT_NE(variants[0], variants[1]);
    ASSERT_GT(variants[0].size(), 50000);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Spread over the whole save and a little past it.
    std::uniform_int_distribution<qint64> delay(0, usual + usual / 2);
    constexpr int kills = 100;
    int keptOld = 0, tookNew = 0, finished = 0;
    for (int i = 0; i < kills; ++i) {
        const QByteArray before = readAll(target);
        const int next = before == variants[0] ? 1 : 0;
        QProcess worker;
        worker.setProcessEnvironment(killedWorkerEnvironment());
        worker.start(QStringLiteral(MELVANE_SAVE_WORKER),
                     workerArguments(save, folder.path(), {QString(QLatin1Char('a' + next))}));
        QByteArray output;
        while (!output.contains("ready\n") && worker.waitForReadyRead(30000))
            output += worker.readAllStandardOutput();
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString() << worker.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid_t(worker.processId()), SIGKILL);
        worker.waitForFinished(30000);
        finished += worker.exitStatus() == QProcess::NormalExit;

        const QByteArray after = readAll(target);
        if (after == variants[next])
            ++tookNew;
        else if (after == before)
            ++keptOld;
        else {
            FAIL() << "kill " << i << ": " << save.target << " holds " << after.size() << " bytes, neither the old "
                   << before.size() << " nor the new " << variants[next].size();
        }
        for (const QString &name : leftovers(folder.path(), QLatin1String(save.target)))
            ASSERT_FALSE(isSongFile(name)) << "kill " << i << " left " << name.toStdString() << ", listed as a song";
    }
    std::cout << save.kind << ": " << kills << " kills (save takes " << usual << " us), old file kept " << keptOld
              << ", new file whole " << tookNew << ", save finished before the kill " << finished
              << ", temporary files left: "
              << leftovers(folder.path(), QLatin1String(save.target)).join(u' ').toStdString() << "\n";
}

// A save on a full disk, or on one that ran out part-way through the save,
// replaced the file with a truncated one, or told its caller it had saved.
TEST_P(SaveSafetyTest, SaveOnFullDiskFailsAndKeepsTheOldFile)
{
    const SaveCase save = GetParam();
    const QStringList fills[] = {
        {QStringLiteral("full-disk")},
        {QStringLiteral("nearly-full")},
        {QStringLiteral("full-disk"), QStringLiteral("--small")},
        {QStringLiteral("nearly-full"), QStringLiteral("--small")},
    };
    for (const QStringList &fill : fills) {
        SCOPED_TRACE(fill.join(u' ').toStdString());
        QTemporaryDir folder;
        const WorkerResult run =
            runWorker(workerArguments(save, folder.path(), QStringList{fill[0], QString::number(16 << 20)} + fill.mid(1)));
        if (run.exitCode == 3) {
            GTEST_SKIP() << "No small file system of our own to fill: " << run.valueOf("no-full-disk").toStdString();
        }
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString() << run.errors.toStdString();
        const std::string report = run.lines.join('\n').toStdString();
        EXPECT_FALSE(run.valueOf("failed").isEmpty()) << report;
        EXPECT_TRUE(run.valueOf("saved").isEmpty()) << report;
        EXPECT_EQ(run.valueOf("old-file"), "whole") << report;
        EXPECT_EQ(run.valuesOf("stray"), QList<QByteArray>()) << report;
        if (save.tellsUser) {
            EXPECT_FALSE(run.valuesOf("message").isEmpty()) << report;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySave, SaveSafetyTest, ::testing::ValuesIn(saveCases), caseName);

} // namespace
