/*
 * Maps the prompt interface's icons, button sets and answers to and from QMessageBox, and shows
 * each message modally over the active window. A call made off the application's thread is passed
 * to that thread, and the caller blocks until the box closes.
 */
#include "ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

QMessageBox::Icon boxIcon(UserPrompt::Icon icon)
{
    switch (icon) {
    case UserPrompt::Icon::Information: return QMessageBox::Information;
    case UserPrompt::Icon::Warning: return QMessageBox::Warning;
    case UserPrompt::Icon::Error: return QMessageBox::Critical;
    case UserPrompt::Icon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the four named icons; the box then shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(UserPrompt::Buttons buttons)
{
    switch (buttons) {
    case UserPrompt::Buttons::Ok: return QMessageBox::Ok;
    case UserPrompt::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case UserPrompt::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case UserPrompt::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

UserPrompt::Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes: return UserPrompt::Answer::Yes;
    case QMessageBox::No: return UserPrompt::Answer::No;
    case QMessageBox::Cancel: return UserPrompt::Answer::Cancel;
    // Ok, and any other button code exec returns, reads as Ok.
    default: return UserPrompt::Answer::Ok;
    }
}

} // namespace

UserPrompt::Answer MessageBoxPrompt::message(const QString &text, Icon icon, Buttons buttons)
{
    // Widgets live on the application's thread only.
    if (QThread::currentThread() != qApp->thread()) {
        // The lambda captures this local by reference, so the blocking connection is needed:
        // invokeMethod returns only after the application's thread has written the answer.
        Answer answer = Answer::Cancel;
        QMetaObject::invokeMethod(
            qApp, [&] { answer = message(text, icon, buttons); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    // With no active window the parent is null and the box is unparented.
    QMessageBox box(boxIcon(icon), QStringLiteral("Melvane"), text, boxButtons(buttons), QApplication::activeWindow());
    return answerOf(box.exec());
}
