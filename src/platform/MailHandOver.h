#pragma once

#include <QString>
#include <QStringList>

// A message handed to the desktop's mail program, which shows it for
// editing; nothing is sent without the user.
struct MailMessage {
    QString subject;
    QString body;
    QStringList attachments; // paths of files
};

// The arguments for xdg-email: every value follows its option as an
// argument of its own, and attachments are absolute paths, so neither a
// leading "-" nor any other character in a name can become an option.
QStringList mailHandOverArguments(const MailMessage &message);

// Starts xdg-email (found on PATH) with the message, without a shell and
// without waiting for it. False, and nothing happens, when it is missing.
bool handOverMail(const MailMessage &message);
