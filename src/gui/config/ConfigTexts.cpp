#include "gui/config/ConfigTexts.h"

#include "text/Cp1251.h"

namespace {

QString FromDevice(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

} // namespace

std::string ConfigFileFilter() {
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
        why = "файл не читается: " + QString::fromLocal8Bit(error.Detail.c_str());
        break;
    case TConfigFault::NotConfiguration:
        why = "это не файл конфигурации ЗОТ-1C (он начинается не с раздела [ZOT-1C])";
        break;
    case TConfigFault::Malformed:
        why = "строка не раздел, не NAME=VALUE и не примечание";
        break;
    case TConfigFault::UnknownSection:
        why = "неизвестный раздел [" + name + "]";
        break;
    case TConfigFault::UnknownName:
        why = "неизвестная переменная " + name;
        break;
    case TConfigFault::DuplicateSection:
        why = "раздел [" + name + "] повторяется";
        break;
    case TConfigFault::DuplicateName:
        why = "переменная " + name + " повторяется";
        break;
    case TConfigFault::BadValue:
        why = "значение " + name + " нельзя отправить в прибор";
        break;
    case TConfigFault::None:
        break;
    }
    const QString where = error.Line > 0 ? QString("строка %1: ").arg(error.Line) : QString();
    return "Файл конфигурации не загружен, в прибор ничего не записано.\n" + where + why + ".";
}

QString ConfigGroupCaption(const std::string& key) {
    if (key == "net") return "Настройки";
    if (key == "sensors") return "Датчики";
    if (key == "coefs") return "Датчики - Настройка";
    if (key == "SERIALN") return "серийный номер";
    return FromDevice(key);
}

QString WrittenRowText(const TWrittenItem& item) {
    switch (item.Result) {
    case TWriteResult::Confirmed:
        return "подтверждено";
    case TWriteResult::NotTaken:
        return "не принято, в приборе «" + FromDevice(item.Answered) + "»";
    case TWriteResult::NotAnswered:
        return "нет ответа";
    case TWriteResult::NotSent:
        break;
    }
    return "не отправлено";
}
