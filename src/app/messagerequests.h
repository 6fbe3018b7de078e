// The window's two usual kinds of message box: a notice (OK) and a question (Yes/No).
#pragma once

#include "app/window_shell.h"

namespace lumio {

inline MessageBoxRequest Notice(const char* text, const char* caption, bool topmost = true)
{
    return {QString::fromUtf8(text), QString::fromUtf8(caption), MsgButtons::Ok, MsgIcon::Information, topmost};
}

inline MessageBoxRequest Question(const char* text, const char* caption)
{
    return {QString::fromUtf8(text), QString::fromUtf8(caption), MsgButtons::YesNo, MsgIcon::Question, true};
}

} // namespace lumio
