#pragma once
// The operator's words for what a write to the unit came to: the status-bar note when every
// value was confirmed, the message box listing each value the unit did not confirm, the tool
// tip of a marked field, and why a typed value cannot be sent.

#include "device/ConfirmedWrite.h"

#include <QString>
#include <functional>
#include <string>

// The caption of a variable (code page 1251 name) as the window shows it; empty when none.
using TCaptionOf = std::function<QString(const std::string& name)>;

// Why a value cannot be sent, as the end of a sentence.
QString UnsendableReason(TUnsendable why);
// The refusal of a value typed into the field with this caption.
QString UnsendableFieldText(const QString& caption, TUnsendable why);

// "Записано в прибор: N значений" for a write whose every value was confirmed.
QString WrittenNote(int32_t confirmed);
// One item not confirmed: "sent …, the unit holds …" / "no answer" / "not sent".
QString ProblemText(const TWrittenItem& item);
// The message box of a write that was not confirmed throughout: every such item with its
// caption, what was sent and what the unit holds; a refused value; a cancelled write.
QString WriteOutcomeText(const TWriteOutcome& outcome, const TCaptionOf& captionOf);
