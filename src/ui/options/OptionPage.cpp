/*
 * Loads a page's controls the first time it shows, and tags controls with help anchors held in a
 * dynamic property.
 */
#include "ui/options/OptionPage.h"

#include <QVariant>

COptionPage::COptionPage(COptions &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
}

void COptionPage::ensureLoaded()
{
    if (m_loaded)
        return;
    // This flag is what lets the sheet tell pages it must apply apart from pages that were never
    // opened.
    m_loaded = true;
    load();
}

void COptionPage::setHelpAnchor(QWidget *control, const char *anchor)
{
    control->setProperty("helpAnchor", QString::fromLatin1(anchor));
}

QString COptionPage::helpAnchor(const QWidget *control)
{
    return control->property("helpAnchor").toString();
}

void COptionPage::showEvent(QShowEvent *event)
{
    ensureLoaded();
    QWidget::showEvent(event);
}
