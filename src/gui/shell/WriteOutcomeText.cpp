/*
 * Turns write results into the operator's text. Strings from the unit are converted from code page
 * 1251, variable names are shown with their caption when the caption function gives one, and
 * counts get the matching Russian plural of "значение". WriteOutcomeText builds the message from
 * the confirmed count, a cancel or stop note and one line per problem item through ProblemText,
 * then folds all unsent items into a single closing line.
 */
#include "gui/shell/WriteOutcomeText.h"
#include "gui/common/OperatorMessages.h"

#include "text/Cp1251.h"

namespace {

QString FromDevice(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// "«caption» (NAME)", or the name alone.
QString Named(const std::string& name, const TCaptionOf& captionOf) {
    // An empty captionOf function gives no caption, so the bare name is shown.
    const QString caption = captionOf ? captionOf(name) : QString();
    return caption.isEmpty() ? FromDevice(name) : "«" + caption + "» (" + FromDevice(name) + ")";
}

// The Russian plural of "значение" after a number.
QString Values(int32_t n) {
    // For example, 112 gives tens 12 and so "значений"; 21 gives ones 1, "значение"; 23 gives
    // "значения".
    const int32_t tens = n % 100, ones = n % 10;
    if (tens >= 11 && tens <= 14) return "значений";
    if (ones == 1) return "значение";
    if (ones >= 2 && ones <= 4) return "значения";
    return "значений";
}

} // namespace

QString UnsendableReason(TUnsendable why) {
    switch (why) {
    case TUnsendable::NotInCodePage:
        return Msg::UnsendableCodePage;
    case TUnsendable::ControlCharacter:
        return Msg::UnsendableControl;
    case TUnsendable::ReadMarker:
        return Msg::UnsendableReadMarker;
    case TUnsendable::Separator:
        return Msg::UnsendableSeparator;
    case TUnsendable::TooLong:
        return Msg::UnsendableTooLong;
    case TUnsendable::None:
        break;
    }
    // None yields an empty reason.
    return {};
}

QString UnsendableFieldText(const QString& caption, TUnsendable why) {
    return QString(Msg::FieldUnsendable).arg(caption, UnsendableReason(why));
}

QString WrittenNote(int32_t confirmed) {
    return QString(Msg::WrittenNote).arg(confirmed).arg(Values(confirmed));
}

QString ProblemText(const TWrittenItem& item) {
    const QString sent = QString(Msg::WriteSent).arg(FromDevice(item.Sent));
    switch (item.Result) {
    case TWriteResult::NotTaken:
        return sent + QString(Msg::WriteKept).arg(FromDevice(item.Answered));
    case TWriteResult::NotAnswered:
        return sent + Msg::WriteNoAnswer;
    case TWriteResult::NotSent:
        return QString(Msg::WriteNotSentItem).arg(FromDevice(item.Sent));
    case TWriteResult::Confirmed:
        break;
    }
    // A Confirmed item yields just the "sent" part.
    return sent;
}

QString WriteOutcomeText(const TWriteOutcome& outcome, const TCaptionOf& captionOf) {
    // A refused value gives only the refusal sentence, with no counts or item list.
    if (outcome.Refused != TUnsendable::None)
        return QString(Msg::WriteRefused)
            .arg(Named(outcome.RefusedName, captionOf), UnsendableReason(outcome.Refused));
    const int32_t confirmed = outcome.Count(TWriteResult::Confirmed);
    QString text = QString(Msg::WriteConfirmedOf).arg(confirmed).arg(outcome.Items.size());
    if (outcome.Cancelled)
        text += Msg::WriteCancelled;
    else if (!outcome.StoppedAt.empty())
        text += QString(Msg::WriteStoppedAt).arg(FromDevice(outcome.StoppedAt));
    text += Msg::WriteNotConfirmedList;
    // The items after the stop are one line: not sent, so nothing is known of them.
    int32_t notSent = 0;
    std::string firstNotSent;
    for (const TWrittenItem& item : outcome.Problems()) {
        if (item.Result != TWriteResult::NotSent) {
            text += "\n• " + Named(item.Name, captionOf) + ": " + ProblemText(item);
        } else if (notSent++ == 0) {
            firstNotSent = item.Name;
        }
    }
    if (notSent > 0)
        text += QString(Msg::WriteNotSentRest).arg(notSent).arg(Values(notSent)) +
                Named(firstNotSent, captionOf);
    return text;
}
