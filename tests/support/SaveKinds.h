#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The saves of the program that replace a user's file, each as its real
// code path runs it, with content of a few megabytes so that a save takes
// long enough to be interrupted, or of a few kilobytes, as most files are.
// Two variants: 'a', and 'b', a quarter larger; each replaces the other.

// Where a download finds the cloud: the test's server and a signed-in user.
struct CloudAccess {
    QString baseUrl;
    QString caFile;
    QString idToken;
};

// One kind of save: its name on the command line and the file it writes,
// relative to the folder it writes into.
struct SaveKind {
    const char *name;
    const char *target;
};

// song, playlist, chords, settings, sync, html, download.
const QList<SaveKind> &saveKinds();
const SaveKind *findSaveKind(const QString &name);

// The save, ready to run: true when the caller was told of success. On
// failure `message` holds what the user (or the calling code) was told.
using SaveRun = std::function<bool(QString *message)>;

// Builds the content of `variant` and everything the save needs, writing
// nothing into `folder`, so that only the returned call writes. Empty when
// the save cannot be prepared (with the reason in `error`).
enum class ContentSize { Large, Small };
SaveRun prepareSave(const SaveKind &kind, const QString &folder, char variant, ContentSize size,
                    const CloudAccess &cloud, QString *error);
