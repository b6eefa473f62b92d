/*
 * Keeps the one prompt that showMessage uses, falling back to one that prints the text to standard
 * error and answers with defaultAnswer. A RecordingUserPrompt installs itself when built and puts
 * back the prompt it replaced when destroyed.
 */
#include "platform/UserPrompt.h"

#include <cstdio>

namespace {

class StderrUserPrompt : public UserPrompt
{
public:
    Answer message(const QString &text, Icon, Buttons buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return defaultAnswer(buttons);
    }
};

StderrUserPrompt stderrPrompt;
UserPrompt *installedPrompt = nullptr;

} // namespace

UserPrompt &UserPrompt::current()
{
    return installedPrompt ? *installedPrompt : stderrPrompt;
}

void UserPrompt::install(UserPrompt *prompt)
{
    installedPrompt = prompt;
}

UserPrompt::Answer showMessage(const QString &text, UserPrompt::Icon icon, UserPrompt::Buttons buttons)
{
    return UserPrompt::current().message(text, icon, buttons);
}

UserPrompt::Answer defaultAnswer(UserPrompt::Buttons buttons)
{
    switch (buttons) {
    case UserPrompt::Buttons::Ok:
    case UserPrompt::Buttons::OkCancel:
        return UserPrompt::Answer::Ok;
    case UserPrompt::Buttons::YesNo:
    case UserPrompt::Buttons::YesNoCancel:
        return UserPrompt::Answer::Yes;
    }
    return UserPrompt::Answer::Ok;
}

RecordingUserPrompt::RecordingUserPrompt()
    : m_previous(installedPrompt)
{
    install(this);
}

RecordingUserPrompt::~RecordingUserPrompt()
{
    // m_previous is null when no prompt was installed before, which brings back the standard-error
    // prompt.
    install(m_previous);
}

UserPrompt::Answer RecordingUserPrompt::message(const QString &text, Icon icon, Buttons buttons)
{
    texts.append(text);
    icons.append(icon);
    // Queued answers are taken in order, even when they don't match the buttons offered.
    return answers.isEmpty() ? defaultAnswer(buttons) : answers.takeFirst();
}
