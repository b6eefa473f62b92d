#pragma once

#include <QObject>
#include <QStringList>

class CCommandContext;
class CCommandRouter;
class COptions;
class CSong;

// Bringing songs in and mailing them out: New, New From Clipboard, Import,
// files dropped on the window, the sample song (offered by itself at the
// first start on an empty collection) and sending songs by e-mail.
class CImportArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router` and takes the files dropped on
    // the window. The context and its panes must outlive the area; `parent`
    // is the window.
    CImportArea(CCommandContext &context, CCommandRouter &router, QObject *parent);

    // Stores the dropped song files, in order (see importDroppedFiles).
    void dropFiles(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void newSong();
    void newFromClipboard();
    void importFile();
    void importSong(const QString &path);
    void sampleSong();
    void importPalmDatabase(const QString &path);
    void sendByEmail();
    // Text with chord lines over lyric lines is offered for conversion to
    // ChordPro; Yes converts it.
    void offerChordConversion(CSong &song);
    // The saved song becomes the current one and opens in the editor once
    // the list has been filled again.
    void editStoredSong(const CSong &song);

    CCommandContext &m_context;
    COptions &m_options;
    bool m_clipboardHasText = false;
};
