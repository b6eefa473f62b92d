#pragma once

#include <QObject>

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

private:
    void openHelpPage(const QString &page);
    void showAbout();

    CCommandContext &m_context;
};
