/*
 * Shows one song's category in an editable combo of the collection's categories, together with its
 * file path and its last-modified time. On OK it moves the song to the chosen category through
 * CSong::changeCategory. accept decides the outcome: an unchanged category closes the dialog as
 * rejected, and a name that could leave the song directory keeps it open with a warning. A failed
 * move shows an error and closes the dialog as rejected. Explore shows the file in the system file
 * manager and only traces a failure.
 */
#include "ui/SongPropertiesDlg.h"

#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "song/Song.h"
#include "ui/ShowInFileManager.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

const int stringNoCategoryName = 40301;
const int stringCannotMove = 40302;

// Converts seconds since 1970 to local time and joins the system locale's short date and short
// time with a space.
QString localTimeText(qint64 secondsSince1970)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(secondsSince1970).toLocalTime();
    const QLocale locale = QLocale::system();
    return locale.toString(time.date(), QLocale::ShortFormat) + u' '
           + locale.toString(time.time(), QLocale::ShortFormat);
}

} // namespace

CSongPropertiesDlg::CSongPropertiesDlg(CSong &song, CSongs &songs, QWidget *parent)
    : QDialog(parent)
    , m_song(song)
    , m_category(new QComboBox(this))
    , m_pathEdit(new QLineEdit(this))
    , m_modifiedLabel(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Properties"));
    m_category->setEditable(true);
    // Typed names are not added to the list; accept still reads them through currentText.
    m_category->setInsertPolicy(QComboBox::NoInsert);
    // The loop stops at the first empty name returned.
    for (QString category = songs.firstCategory(); !category.isEmpty(); category = songs.nextCategory())
        m_category->addItem(category);
    m_category->setEditText(song.getCategory());

    m_filePath = song.getPath();
    m_lastModified = localTimeText(song.getFileTime());
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setText(m_filePath);
    m_modifiedLabel->setText(m_lastModified);

    auto *explore = new QPushButton(QStringLiteral("&Explore..."), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(explore, &QPushButton::clicked, this, &CSongPropertiesDlg::explore);
    connect(ok, &QPushButton::clicked, this, &CSongPropertiesDlg::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Category:"), this), 0, 0);
    layout->addWidget(m_category, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("File:"), this), 1, 0, 1, 3);
    layout->addWidget(m_pathEdit, 2, 0, 1, 2);
    layout->addWidget(explore, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Last Modified:"), this), 3, 0);
    layout->addWidget(m_modifiedLabel, 3, 1, 1, 2);
    layout->addWidget(ok, 4, 1, Qt::AlignHCenter);
    layout->setColumnStretch(1, 1);
    // 480 pixels wide, as tall as the layout needs.
    resize(480, sizeHint().height());
}

bool CSongPropertiesDlg::isCategoryName(const QString &name)
{
    // Rejects both kinds of separator and the two dot names: "Hymns" passes, while "a/b", "..\\x"
    // and ".." do not.
    return !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".")
           && name != QLatin1String("..");
}

void CSongPropertiesDlg::accept()
{
    const QString category = m_category->currentText();
    // Nothing to move, so the dialog closes with a rejected result.
    if (category == m_song.getCategory()) {
        reject();
        return;
    }
    // A typed name becomes a folder: it must stay inside the song directory.
    if (!isCategoryName(category)) {
        showMessage(formatMessage(loadString(stringNoCategoryName), {category}), UserPrompt::Icon::Warning);
        return;
    }
    MV_TRACE("Changing category for %s to %s", qPrintable(m_song.getTitle()), qPrintable(category));
    // A failed move shows the error and then also closes as rejected, so only a successful move
    // ends accepted.
    if (!m_song.changeCategory(category)) {
        showMessage(formatMessage(loadString(stringCannotMove), {m_song.getTitle(), category}),
                    UserPrompt::Icon::Error);
        reject();
        return;
    }
    QDialog::accept();
}

void CSongPropertiesDlg::explore()
{
    if (!showInFileManager(m_filePath))
        MV_TRACE("Cannot show %s in a file manager", qPrintable(m_filePath));
}
