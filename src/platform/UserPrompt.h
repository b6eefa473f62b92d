#pragma once

#include <QString>
#include <QStringList>

// The model's only way to show a message or ask a question. The window
// installs a message-box implementation; tests install a recorder; without
// one, messages go to standard error and the default answer is taken.
class UserPrompt
{
public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~UserPrompt() = default;
    virtual Answer message(const QString &text, Icon icon, Buttons buttons) = 0;

    // The installed prompt, never null. Install and uninstall on the main
    // thread; the prompt is not owned.
    static UserPrompt &current();
    static void install(UserPrompt *prompt);
};

// Shows `text` with the prompt currently installed.
UserPrompt::Answer showMessage(const QString &text, UserPrompt::Icon icon,
                               UserPrompt::Buttons buttons = UserPrompt::Buttons::Ok);

// Records every message and answers from a queue (then the default answer).
// Installs itself for its lifetime; for tests and batch runs.
class RecordingUserPrompt : public UserPrompt
{
public:
    RecordingUserPrompt();
    ~RecordingUserPrompt() override;

    Answer message(const QString &text, Icon icon, Buttons buttons) override;

    QStringList texts;
    QList<Icon> icons;
    QList<Answer> answers; // taken from the front, one per message

private:
    UserPrompt *m_previous;
};

// The first button of a button set: what a prompt without a user answers.
UserPrompt::Answer defaultAnswer(UserPrompt::Buttons buttons);
