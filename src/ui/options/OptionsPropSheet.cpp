/*
 * Hosts the four option pages in tabs over one shared settings object, with OK, Cancel and a reset
 * button. Switching tabs and pressing OK validate the loaded pages, and OK applies them only when
 * every loaded page passes. Controls that the pages gave help anchors are filtered by this dialog,
 * so a right click, What's This or F1 on them opens the options help at that anchor through the
 * replaceable openHelp.
 */
#include "ui/options/OptionsPropSheet.h"

#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "ui/commands/HelpArea.h"
#include "ui/options/ChordsPropPage.h"
#include "ui/options/FontsPropPage.h"
#include "ui/options/HTMLPropPage.h"
#include "ui/options/PrintPropPage.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int stringResetSettings = 32865;
constexpr int stringResetQuestion = 32866;

} // namespace

COptionsPropSheet::COptionsPropSheet(COptions &options, CInstruments &instruments, CChords &chords,
                                     const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_tabs(new QTabWidget(this))
    , m_viewPage(new CFontsPropPage(options, instruments, chords, m_tabs))
    , m_chordsPage(new CChordsPropPage(options, m_tabs))
    , m_printPage(new CPrintPropPage(options, m_tabs))
    , m_htmlPage(new CHTMLPropPage(options, m_tabs))
    , m_reset(new QPushButton(loadString(stringResetSettings), this))
{
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // openHelp can be replaced after construction; the default opens the options help page at the
    // given anchor.
    openHelp = [](const QString &anchor) { CHelpArea::openHelpPage(QStringLiteral("options.html"), anchor); };

    m_tabs->addTab(m_viewPage, tr("View"));
    m_tabs->addTab(m_chordsPage, tr("Chords"));
    m_tabs->addTab(m_printPage, tr("Print"));
    m_tabs->addTab(m_htmlPage, tr("HTML Export"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &COptionsPropSheet::pageChanged);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsPropSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsPropSheet::reject);
    // This keeps the reset button from becoming the default when it has focus, so Enter does not
    // trigger a reset.
    m_reset->setAutoDefault(false);
    // Half as wide again as OK, so the longer text fits.
    m_reset->setMinimumWidth(m_ok->sizeHint().width() * 3 / 2);
    connect(m_reset, &QPushButton::clicked, this, &COptionsPropSheet::resetSettings);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_reset);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // This runs after all pages exist, because each page sets its anchors in its own constructor;
    // controls without an anchor get no filter.
    for (QWidget *control : findChildren<QWidget *>())
        if (!COptionPage::helpAnchor(control).isEmpty())
            control->installEventFilter(this);
}

QList<COptionPage *> COptionsPropSheet::pages() const
{
    return {m_viewPage, m_chordsPage, m_printPage, m_htmlPage};
}

void COptionsPropSheet::pageChanged(int index)
{
    // A page with a value it cannot take keeps the user on it.
    COptionPage *left = pages().value(m_shownPage);
    // currentChanged fires after the switch, so an invalid page is selected again with signals
    // blocked, which stops this slot from running again and leaves m_shownPage as it was; an index
    // with no page gives null and is let through.
    if (left && left->isLoaded() && index != m_shownPage && !left->validate()) {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_shownPage);
        return;
    }
    m_shownPage = index;
}

void COptionsPropSheet::accept()
{
    const QList<COptionPage *> all = pages();
    // Every loaded page is validated before any page applies, so an invalid value on one page
    // means nothing is written; the first failing page is brought to the front.
    for (int index = 0; index < all.size(); ++index) {
        if (all[index]->isLoaded() && !all[index]->validate()) {
            const QSignalBlocker blocker(m_tabs);
            m_tabs->setCurrentIndex(index);
            m_shownPage = index;
            return;
        }
    }
    // Pages never opened apply nothing and leave their settings as they were.
    for (COptionPage *page : all)
        if (page->isLoaded())
            page->apply();
    QDialog::accept();
}

void COptionsPropSheet::resetSettings()
{
    if (showMessage(loadString(stringResetQuestion), UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel)
        != UserPrompt::Answer::Ok)
        return;
    // The factory values replace whatever the pages hold: no page applies.
    m_options.resetToDefaults();
    // The defaults are saved at once and the sheet closes as accepted, so whatever the pages hold
    // is discarded.
    m_options.save();
    QDialog::accept();
}

bool COptionsPropSheet::showHelpFor(const QWidget *control)
{
    const QString anchor = control ? COptionPage::helpAnchor(control) : QString();
    if (anchor.isEmpty())
        return false;
    openHelp(anchor);
    return true;
}

bool COptionsPropSheet::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ContextMenu:
    case QEvent::WhatsThis:
        // Only a control with an anchor consumes the event; any other control passes it on as
        // usual.
        if (showHelpFor(qobject_cast<QWidget *>(watched)))
            return true;
        break;
    case QEvent::QueryWhatsThis:
        // The caption's help button offers these controls.
        event->accept();
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void COptionsPropSheet::keyPressEvent(QKeyEvent *event)
{
    // F1 is taken only when the focused control has an anchor; other keys, and F1 anywhere else,
    // go to the default handling.
    if (event->key() == Qt::Key_F1 && showHelpFor(focusWidget()))
        return;
    QDialog::keyPressEvent(event);
}
