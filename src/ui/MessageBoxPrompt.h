#pragma once

#include "platform/UserPrompt.h"

// Shows the model's messages in message boxes captioned "Melvane".
class MessageBoxPrompt : public UserPrompt
{
public:
    Answer message(const QString &text, Icon icon, Buttons buttons) override;
};
