/*
 * Implements the sync subcommand in three modes chosen from the arguments: --status prints the
 * sign-in state, --code signs in, and no option runs a full synchronisation of the song folder. A
 * BatchPrompt is installed for the whole run, so any question the cloud code asks is answered
 * without a user. The token store depends on whether the run has its own settings file. Progress
 * goes to stderr and the result object to stdout, so stdout holds a single JSON line.
 */
#include "tool/SyncCommand.h"

#include "cloud/MVCloud.h"
#include "cloud/MVDirectorySync.h"
#include "cloud/RefreshTokenStore.h"
#include "platform/ProfileStore.h"
#include "platform/UserPrompt.h"
#include "tool/JsonOutput.h"

#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

const char syncUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] sync [--code CODE | --status]\n"
    "\n"
    "  --code CODE  sign in with the code the service's sign-in page gave (or\n"
    "               the whole mvcloudoauth: redirect text)\n"
    "  --status     print whether a user is signed in, the user's e-mail and\n"
    "               the service address as one JSON object\n"
    "Without options: synchronise the song folder with the service at the\n"
    "cloudurl setting; progress on stderr, then one JSON object on stdout with\n"
    "uploaded, downloaded, deletedLocally, deletedRemotely, conflictCopies and\n"
    "failed (paths relative to the song folder; any failure exits 1).\n"
    "With --settings FILE the refresh token is kept in that file, not in the\n"
    "desktop's secret store. Exit 1 on any failure, with the reason on stderr.\n";

// Nobody answers questions in a batch run: messages go to stderr, and a
// question is declined (the terms of service are never accepted unseen).
class BatchPrompt : public UserPrompt
{
public:
    // Remembers the prompt installed before it and puts it back in the destructor. Because runSync
    // declares it before the cloud objects, it outlives them.
    BatchPrompt() : m_previous(&UserPrompt::current()) { UserPrompt::install(this); }
    ~BatchPrompt() override { UserPrompt::install(m_previous); }
    Answer message(const QString &text, Icon, Buttons buttons) override
    {
        std::fprintf(stderr, "melvane-tool: %s\n", qPrintable(text));
        // A yes/no question gets No and any other button set gets Cancel, so nothing is agreed to
        // without a person.
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No : Answer::Cancel;
    }

private:
    UserPrompt *m_previous;
};

Json::Value pathList(const QStringList &paths)
{
    return jsonTextArray(paths);
}

int fail(const char *reason)
{
    std::fprintf(stderr, "melvane-tool: %s\n", reason);
    // Every failure in this command exits with 1, the same code as a usage error, as the usage
    // text states.
    return ToolRun::UsageError;
}

int runSync(ToolRun &run, const QStringList &arguments)
{
    QString code;
    bool status = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--status")) {
            status = true;
        } else if (arguments.at(i) == QLatin1String("--code") && i + 1 < arguments.size()) {
            code = arguments.at(++i);
        } else {
            return run.usageError(QStringLiteral("sync: unexpected '%1'").arg(arguments.at(i)));
        }
    }
    if (status && !code.isEmpty())
        return run.usageError(QStringLiteral("sync: --code and --status exclude each other"));

    BatchPrompt prompt;
    // A run pointed at a settings file of its own keeps its token there too.
    std::unique_ptr<CRefreshTokenStore> tokens;
    // With --settings the token is kept in that settings store beside the run's other settings;
    // otherwise the desktop secret store holds it.
    if (!run.settingsFile.isEmpty())
        tokens = std::make_unique<CSettingsTokenStore>();
    else
        tokens = std::make_unique<CKeychainTokenStore>();
    MVCloud cloud(*tokens);
    cloud.setSongDirectory(run.options.sourcedir);
    QObject::connect(&cloud, &MVCloud::termsPageRequested, [](const QUrl &page) {
        std::fprintf(stderr, "melvane-tool: accept the terms of service at %s, then sync again\n",
                     qPrintable(page.toString()));
    });

    if (status) {
        Json::Value line(Json::objectValue);
        line["signedIn"] = cloud.isSignedIn();
        line["email"] = jsonText(cloud.userEmail());
        line["url"] = jsonText(cloud.baseUrl());
        run.printLine(jsonLine(line));
        return ToolRun::Success;
    }
    if (!code.isEmpty()) {
        const QString redirected = MVCloud::redirectCode(code);
        // redirectCode pulls the code out of a pasted redirect text; when it finds none, the
        // argument itself is taken as the code.
        if (!cloud.signInWithCode(redirected.isEmpty() ? code : redirected))
            return fail("sign-in failed: the service did not accept the code");
        return ToolRun::Success;
    }
    if (!cloud.isSignedIn())
        return fail("not signed in: run 'melvane-tool sync --code CODE' first");
    if (!QFileInfo(run.options.sourcedir).isDir())
        return fail("the song folder does not exist");

    MVDirectorySync sync(cloud, run.options.sourcedir, true);
    int shown = -1;
    // Only a changed percentage is printed, and the carriage return lets each value overwrite the
    // last one on a terminal. The newline printed after sync ends that line.
    QObject::connect(&sync, &MVDirectorySync::syncProgress, [&shown](int percent) {
        if (percent != shown)
            std::fprintf(stderr, "%d%%\r", percent);
        shown = percent;
    });
    if (!sync.sync())
        return fail("synchronisation failed: no answer from the service, or not signed in there");
    std::fprintf(stderr, "\n");
    const SyncSummary &summary = sync.summary();
    Json::Value line(Json::objectValue);
    line["uploaded"] = pathList(summary.uploaded);
    line["downloaded"] = pathList(summary.downloaded);
    line["deletedLocally"] = pathList(summary.deletedLocally);
    line["deletedRemotely"] = pathList(summary.deletedRemotely);
    line["conflictCopies"] = pathList(summary.conflictCopies);
    line["failed"] = pathList(summary.failed);
    run.printLine(jsonLine(line));
    for (const QString &path : summary.failed)
        std::fprintf(stderr, "melvane-tool: %s: not synchronised (tried again next time)\n", qPrintable(path));
    // The JSON line is printed even when some paths failed; only the exit code shows that at least
    // one path was not synchronised.
    return summary.failed.isEmpty() ? ToolRun::Success : ToolRun::UsageError;
}

} // namespace

ToolCommand syncCommand()
{
    return {"sync", syncSummary, syncUsage, runSync};
}
