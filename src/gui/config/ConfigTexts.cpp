/*
 * Turns configuration-file results into operator messages: the file dialogs' filter and extension,
 * a load error with its line, a group key as its sub-page caption, and the result of one written
 * row. Names taken from the file are code page 1251 and are converted to UTF-8 before they enter a
 * message.
 */
#include "gui/config/ConfigTexts.h"
#include "gui/common/OperatorMessages.h"

#include "text/Cp1251.h"

namespace {

QString FromDevice(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

} // namespace

std::string ConfigFileFilter() {
    // The pair is description "|" pattern. The UTF-8 description is converted to code page 1251,
    // and the extension follows the "*".
    return Utf8ToCp1251("Конфигурация ЗОТ-1C (*.zcf)|*") + ConfigFileExtension;
}

std::string ConfigFileDefaultExt() {
    return std::string("*") + ConfigFileExtension;
}

QString ConfigLoadErrorText(const TConfigLoadError& error) {
    const QString name = FromDevice(error.Name);
    QString why;
    switch (error.Fault) {
    case TConfigFault::CannotRead:
        // Detail is system text in the local 8-bit encoding.
        why = Msg::ConfigUnreadable + QString::fromLocal8Bit(error.Detail.c_str());
        break;
    case TConfigFault::NotConfiguration:
        why = Msg::ConfigNotConfig;
        break;
    case TConfigFault::Malformed:
        why = Msg::ConfigBadLine;
        break;
    case TConfigFault::UnknownSection:
        why = QString(Msg::ConfigUnknownSection).arg(name);
        break;
    case TConfigFault::UnknownName:
        why = Msg::ConfigUnknownName + name;
        break;
    case TConfigFault::DuplicateSection:
        why = QString(Msg::ConfigSectionTwice).arg(name);
        break;
    case TConfigFault::DuplicateName:
        why = QString(Msg::ConfigNameTwice).arg(name);
        break;
    case TConfigFault::BadValue:
        why = QString(Msg::ConfigUnsendable).arg(name);
        break;
    // With no fault the reason stays empty, leaving just the prefix, the line part and the full
    // stop.
    case TConfigFault::None:
        break;
    }
    const QString where = error.Line > 0 ? QString(Msg::ConfigAtLine).arg(error.Line) : QString();
    return Msg::ConfigNotLoaded + where + why + ".";
}

QString ConfigGroupCaption(const std::string& key) {
    if (key == "net") return "Настройки";
    if (key == "sensors") return "Датчики";
    if (key == "coefs") return "Датчики - Настройка";
    if (key == "SERIALN") return "серийный номер";
    // Any other key is shown as its own text, converted from code page 1251.
    return FromDevice(key);
}

QString WrittenRowText(const TWrittenItem& item) {
    switch (item.Result) {
    case TWriteResult::Confirmed:
        return Msg::RowConfirmed;
    case TWriteResult::NotTaken:
        return Msg::RowNotTaken + FromDevice(item.Answered) + "»";
    case TWriteResult::NotAnswered:
        return Msg::RowNoAnswer;
    // NotSent falls through to the text after the switch; so does any value outside the
    // enumerators.
    case TWriteResult::NotSent:
        break;
    }
    return Msg::RowNotSent;
}
