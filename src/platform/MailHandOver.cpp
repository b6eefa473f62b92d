#include "platform/MailHandOver.h"

#include "platform/Trace.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Mail programs take this many attachments at most.
constexpr int maxAttachments = 100;

// xdg-email answers these words wherever they stand among its arguments,
// even as the value of another option; a trailing blank keeps them text.
QString plainValue(const QString &value)
{
    static const QStringList ownWords = {QStringLiteral("--help"), QStringLiteral("--manual"),
                                         QStringLiteral("--version")};
    return ownWords.contains(value) ? value + u' ' : value;
}

} // namespace

QStringList mailHandOverArguments(const MailMessage &message)
{
    QStringList arguments{QStringLiteral("--utf8")};
    // xdg-email refuses an option with an empty value.
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << plainValue(message.subject);
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << plainValue(message.body);
    int attached = 0;
    for (const QString &path : message.attachments) {
        if (path.isEmpty() || attached == maxAttachments)
            continue;
        arguments << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
        ++attached;
    }
    return arguments;
}

bool handOverMail(const MailMessage &message)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        MV_TRACE("No xdg-email: the mail is not handed over");
        return false;
    }
    const QStringList arguments = mailHandOverArguments(message);
    MV_TRACE("Handing over a mail with %d attachments", int(message.attachments.size()));
    return QProcess::startDetached(program, arguments);
}
