#include "ui/PageColumns.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int splitterHandle = 5;
constexpr int inset = 5;
constexpr int minimumSide = 150;

} // namespace

CPageColumns::CPageColumns(const QFont &tabFont, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_tabFont(tabFont)
{
    setHandleWidth(splitterHandle);
    setChildrenCollapsible(false);
}

void CPageColumns::addColumn(Side side)
{
    // Each column keeps 5 pixels off the splitter's line.
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(side == Left ? 0 : inset, 0, side == Left ? inset : 0, 0);
    layout->setSpacing(5);
    m_pages[side] = new QStackedWidget(column);
    m_tabs[side] = new QTabBar(column);
    m_tabs[side]->setShape(QTabBar::RoundedSouth);
    m_tabs[side]->setDrawBase(false);
    m_tabs[side]->setFont(m_tabFont);
    layout->addWidget(m_pages[side], 1);
    layout->addWidget(m_tabs[side], 0, Qt::AlignLeft);
    m_columns[side] = column;
}

void CPageColumns::addPage(Side side, QWidget *page, const QString &tab, const QString &tip)
{
    m_pages[side]->addWidget(page);
    const int index = m_tabs[side]->addTab(tab);
    m_tabs[side]->setTabToolTip(index, tip);
}

void CPageColumns::arrange(int position, int windowWidth)
{
    // Each side keeps at least 150 pixels: the left one measured from the
    // window's edge, so the bar's left edge never comes before x = 150.
    // The pages' own wishes must not widen that.
    m_columns[Left]->setMinimumWidth(minimumSide - inset);
    m_pages[Left]->setMinimumWidth(minimumSide - 2 * inset);
    m_columns[Right]->setMinimumWidth(minimumSide);
    m_pages[Right]->setMinimumWidth(minimumSide - inset);
    // A thin line in the middle of the bar shows where to drag; styled on
    // the bar alone, so the panes keep the plain style.
    handle(1)->setAttribute(Qt::WA_StyledBackground);
    handle(1)->setStyleSheet(QStringLiteral(
        "QSplitterHandle { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0.39 transparent,"
        " stop:0.4 #a0a0a0, stop:0.6 #a0a0a0, stop:0.61 transparent); }"));
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    m_keptPosition = qMax(position, minimumSide);
    setSizes({m_keptPosition - inset, qMax(minimumSide, windowWidth - m_keptPosition - splitterHandle - inset)});
    connect(this, &QSplitter::splitterMoved, this, [this] { m_keptPosition = this->position(); });
}

int CPageColumns::position() const
{
    const QList<int> widths = sizes();
    if (widths.isEmpty() || !m_columns[Left]->isVisibleTo(parentWidget()))
        return m_keptPosition;
    return geometry().x() + widths.first();
}

void CPageColumns::hideLeft()
{
    m_keptPosition = position();
    m_columns[Left]->hide();
}

void CPageColumns::showLeft()
{
    m_columns[Left]->show();
    setSizes({m_keptPosition - inset, width() - m_keptPosition});
}
