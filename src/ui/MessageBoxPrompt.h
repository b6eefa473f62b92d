#pragma once

#include "platform/UserPrompt.h"

// Shows the model's messages in message boxes captioned "Melvane". A
// message asked on a worker thread (the synchronisation's terms question)
// shows on the window thread while the worker waits for the answer.
class MessageBoxPrompt : public UserPrompt
{
public:
    Answer message(const QString &text, Icon icon, Buttons buttons) override;
};
