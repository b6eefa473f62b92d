#pragma once

#include <QObject>
#include <QString>

class CCommandContext;
class CCommandRouter;

// The Help menu: the help pages shipped with the program and the About box.
class CHelpArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context must outlive the
    // area; `parent` is the window.
    CHelpArea(CCommandContext &context, CCommandRouter &router, QObject *parent);

    // Opens a shipped help page in the browser, at `section` when given.
    static void openHelpPage(const QString &page, const QString &section = QString());

private:
    void showAbout();

    CCommandContext &m_context;
};
