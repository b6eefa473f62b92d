#include "app/MelvaneApp.h"

#include "CommandIds.h"
#include "app/CommandLineFile.h"
#include "app/InstanceChecker.h"
#include "app/OptionParser.h"
#include "app/ScreenSaverInhibitor.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/Version.h"
#include "settings/Options.h"
#include "ui/MelvaneDlg.h"

#include <QApplication>
#include <QKeyEvent>

#include <memory>
#include <optional>

CMelvaneApp::CMelvaneApp(COptions &options, CInstruments &instruments, CChords &chords, CSongs &songs,
                         MVCloud *cloud, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_instruments(instruments)
    , m_chords(chords)
    , m_songs(songs)
    , m_cloud(cloud)
{
    qApp->installEventFilter(this);
}

CMelvaneApp::~CMelvaneApp()
{
    qApp->removeEventFilter(this);
}

CMelvaneDlg *CMelvaneApp::mainWindow() const
{
    return m_mainWindow;
}

int CMelvaneApp::initInstance(const QStringList &arguments)
{
    MV_TRACE("Melvane %s started %s", qPrintable(getVersionString()), qPrintable(getDateTimeString()));
    MV_TRACE("Song directory %s", qPrintable(m_options.sourcedir));

    m_helpFilePath = programDataFolder(QCoreApplication::applicationDirPath()) + QStringLiteral("/help/index.html");

    m_options.load();

    COptionParser parser;
    if (!parser.parseCommandLine(arguments))
        return -1; // help was shown; nothing is written
    if (!parser.directoryArgument.isEmpty())
        m_options.sourcedir = parser.directoryArgument;

    // Before the scan, so that a song copied into the song folder is listed.
    if (!parser.fileArgument.isEmpty()) {
        MV_TRACE("Open %s", qPrintable(parser.fileArgument));
        openCommandLineFile(m_options, parser.fileArgument);
    }

    // The instruments of the chord folder, beside the program and in the song folder.
    m_instruments.load(programDataFolder(QCoreApplication::applicationDirPath()));
    m_chords.reset(loadString(5), 6);
    m_songs.refresh();


    std::optional<ScreenSaverInhibitor> displayKeptOn;
    if (m_options.noscreensaver)
        displayKeptOn.emplace();

    auto window = std::make_unique<CMelvaneDlg>(m_options, m_songs, m_instruments, m_chords, m_cloud);
    m_mainWindow = window.get();

    m_instanceChecker.waitForStartupLock();
    if (m_instanceChecker.isAnotherInstanceRunning()) {
        m_mainWindow = nullptr;
        m_instanceChecker.activateOtherInstance(arguments);
        return 0;
    }

    connect(window.get(), &CMelvaneDlg::screenSaverChoiceChanged, this, [this, &displayKeptOn] {
        if (!m_options.noscreensaver)
            displayKeptOn.reset();
        else if (!displayKeptOn)
            displayKeptOn.emplace();
    });
    connect(window.get(), &CMelvaneDlg::published, this, [this, w = window.get(), arguments] {
        m_instanceChecker.publishMainWindow(w);
        emit mainWindowShown(w);
        // The browser hands a finished cloud sign-in over on the command
        // line; its question shows over the window.
        w->completeCloudSignIn(arguments);
    });
    // A later instance's command line serves only a cloud sign-in.
    connect(&m_instanceChecker, &CInstanceChecker::commandLineReceived, window.get(),
            &CMelvaneDlg::completeCloudSignIn);
    window->exec();
    m_mainWindow = nullptr;
    m_songs.clear();
    m_options.save();
    return 0;
}

bool CMelvaneApp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_mainWindow)
        return QObject::eventFilter(watched, event);
    // A key press reaches its window first and then each widget on the way to
    // the focus; the window level sees it exactly once.
    if (!watched->isWindowType())
        return QObject::eventFilter(watched, event);

    const auto *key = static_cast<QKeyEvent *>(event);
    MV_TRACE("Keydown %d\n", key->key());
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;

    const bool keypad = mods & Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (ctrl && !alt) {
            postCommand(ID_ZOOM_PLUS);
            return true;
        }
        if (keypad && !alt && key->key() == Qt::Key_Plus && !focusTakesText(*key)) {
            postCommand(ID_TRANSPOSE_UP);
            return true;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl && !alt) {
            postCommand(ID_ZOOM_MINUS);
            return true;
        }
        if (keypad && !alt && !focusTakesText(*key)) {
            postCommand(ID_TRANSPOSE_DOWN);
            return true;
        }
        break;
    case Qt::Key_Asterisk:
        if (keypad && !ctrl && !alt && !focusTakesText(*key)) {
            postCommand(ID_TRANSPOSE_RESET);
            return true;
        }
        break;
    case Qt::Key_Space:
        if (!ctrl && !alt && m_mainWindow->songKeysApply()) {
            postCommand(ID_NEXT_SONG);
            return true;
        }
        break;
    case Qt::Key_Backspace:
        if (!ctrl && !alt && m_mainWindow->songKeysApply()) {
            postCommand(ID_PREVIOUS_SONG);
            return true;
        }
        break;
    case Qt::Key_Delete:
        if (m_mainWindow->handleDeleteKey())
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The number-pad keys are the window's shortcuts, but X11 reports them
// without the keypad flag to the shortcut map, where they never match: they
// arrive here as key presses. A text field that asks for them keeps them,
// as it would keep a shortcut's key.
bool CMelvaneApp::focusTakesText(const QKeyEvent &key)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text());
    override.ignore();
    QCoreApplication::sendEvent(focus, &override);
    return override.isAccepted();
}

void CMelvaneApp::postCommand(int commandId)
{
    QMetaObject::invokeMethod(
        m_mainWindow, [window = m_mainWindow, commandId] {
            if (window)
                window->onCommand(commandId);
        },
        Qt::QueuedConnection);
}
