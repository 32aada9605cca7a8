#include "gui/shell/WriteOutcomeText.h"

#include "text/Cp1251.h"

namespace {

QString FromDevice(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// "«caption» (NAME)", or the name alone.
QString Named(const std::string& name, const TCaptionOf& captionOf) {
    const QString caption = captionOf ? captionOf(name) : QString();
    return caption.isEmpty() ? FromDevice(name) : "«" + caption + "» (" + FromDevice(name) + ")";
}

// The Russian plural of "значение" after a number.
QString Values(int32_t n) {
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
        return "в нём есть символ, которого нет в кодировке прибора (Windows-1251)";
    case TUnsendable::ControlCharacter:
        return "в нём есть управляющий символ (табуляция, перевод строки)";
    case TUnsendable::ReadMarker:
        return "«??» прибор понимает как запрос чтения";
    case TUnsendable::Separator:
        return "символы «;» и «:» разделяют запросы к прибору";
    case TUnsendable::TooLong:
        return "оно слишком длинное для кадра обмена";
    case TUnsendable::None:
        break;
    }
    return {};
}

QString UnsendableFieldText(const QString& caption, TUnsendable why) {
    return "Значение поля «" + caption + "» нельзя отправить в прибор: " + UnsendableReason(why) +
           ". Введённое значение не принято.";
}

QString WrittenNote(int32_t confirmed) {
    return QString("Записано в прибор: %1 %2").arg(confirmed).arg(Values(confirmed));
}

QString ProblemText(const TWrittenItem& item) {
    const QString sent = "записано «" + FromDevice(item.Sent) + "»";
    switch (item.Result) {
    case TWriteResult::NotTaken:
        return sent + ", в приборе «" + FromDevice(item.Answered) + "»";
    case TWriteResult::NotAnswered:
        return sent + ", нет ответа";
    case TWriteResult::NotSent:
        return "не отправлено («" + FromDevice(item.Sent) + "»): запись прервана";
    case TWriteResult::Confirmed:
        break;
    }
    return sent;
}

QString WriteOutcomeText(const TWriteOutcome& outcome, const TCaptionOf& captionOf) {
    if (outcome.Refused != TUnsendable::None)
        return "Ничего не записано: значение " + Named(outcome.RefusedName, captionOf) +
               " нельзя отправить в прибор — " + UnsendableReason(outcome.Refused) + ".";
    const int32_t confirmed = outcome.Count(TWriteResult::Confirmed);
    QString text =
        QString("Прибор подтвердил %1 из %2 значений.").arg(confirmed).arg(outcome.Items.size());
    if (outcome.Cancelled)
        text += " Запись отменена.";
    else if (!outcome.StoppedAt.empty())
        text += " Прибор перестал отвечать на " + FromDevice(outcome.StoppedAt) + ".";
    text += "\nНе подтверждены:";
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
        text += QString("\n• не отправлены (запись прервана): %1 %2, начиная с ")
                    .arg(notSent)
                    .arg(Values(notSent)) +
                Named(firstNotSent, captionOf);
    return text;
}
