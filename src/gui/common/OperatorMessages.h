#pragma once
// The texts the program shows the operator in message boxes, status lines and the marks of
// fields, in one place: call sites name them, and the operator's guide explains each in its
// section "Если что-то не так" (a test holds the two together, so a new text cannot ship
// unexplained). %1, %2... mark a variable part (QString::arg); a text that the code puts
// together from pieces is listed piece by piece.

#include <QString>

#include <utility>
#include <vector>

// X(name, text) for every text.
#define ZOT_OPERATOR_MESSAGES(X)                                                                 \
    /* The port and the connection. */                                                           \
    X(PortUnavailable,                                                                           \
      "Выбранный последовательный порт недоступен. Попробуйте перенастроить программу.")         \
    X(PortBusyHeld, "Порт %1 занят: его держит %2.")                                             \
    X(PortBusyNoHolder,                                                                          \
      "Порт %1 занят, но держащая его программа не найдена. Псевдотерминал остаётся занятым "    \
      "после аварийно завершённой программы, пока не закрыта создавшая его программа: "          \
      "перезапустите её или откройте порт один раз от имени root (sudo zotctl --port %1 read "   \
      "common).")                                                                                \
    X(PortDenied, "Нет прав на порт %1. Пользователь должен состоять в группе «%2», владеющей "  \
                  "устройством: sudo usermod -aG %2 %3")                                         \
    X(PortDeniedToGroup,                                                                         \
      "Нет прав на порт %1, и группе «%2» устройство тоже закрыто. Пользователь должен "         \
      "состоять в группе, владеющей устройством (в Debian — «dialout»): администратор отдаёт "   \
      "устройство этой группе и добавляет пользователя: sudo usermod -aG dialout %3")            \
    X(PortDeniedRelog, ", затем выйти из системы и войти снова.")                                \
    X(RateRefused, "Поле «Скорость обмена»: «%1» не подходит. Нужна скорость в бодах — целое "   \
                   "число больше нуля, пробел и «baud», например «9600 baud».")                  \
    X(PortSettingsNotSaved, "Не удалось сохранить настройки порта в файл ")                      \
    X(PortSettingsForNow, ".\nНовые настройки действуют только до закрытия программы.")          \
    /* The window and its commands. */                                                          \
    X(ActionFailed, "Ошибочное действие : ")                                                     \
    X(ConfirmExit, "Вы действительно хотите покинуть программу?")                                \
    X(GuideNotFound, "Руководство оператора не найдено. Оно ставится вместе с программой в "     \
                     "папку /usr/share/doc/zot1c/guide/ (в Windows — в папку guide рядом с "     \
                     "программой).")                                                             \
    X(GuideNotOpened, "Не удалось открыть руководство оператора %1: в системе не настроена "     \
                      "программа для просмотра HTML.")                                           \
    X(PasswordWrong, "Пароль набран неправильно!")                                               \
    /* Reads of the pages: the status line. */                                                  \
    X(LeaveEdited, "Изменения не записаны в прибор. Перейти без записи?")                        \
    X(ReadNoAnswer, "прибор не ответил")                                                         \
    X(ReadCancelled, "чтение отменено")                                                          \
    X(ReadPortUnavailable, "порт недоступен")                                                    \
    X(ReadBadAnswer, "ответ прибора не распознан")                                               \
    X(ReadRequestTooLong, "запрос не помещается в кадр")                                         \
    X(ReadLineBusy, "обмен с прибором занят")                                                    \
    X(ReadPartly, "Прочитано %1 из %2 значений — %3")                                            \
    X(ReadNothing, "%1 — значения не прочитаны")                                                 \
    X(NoSensors, "Счетчики не подключены к ЗОТ. Просмотр и редактирование параметров "           \
                 "невозможны.")                                                                  \
    X(SensorCountUnreadable,                                                                     \
      "Число датчиков, которое сообщил прибор, не распознано: %1. Таблица не прочитана.")        \
    X(SensorCountEmpty, "прибор ответил без значения")                                           \
    /* Writes and their outcome. */                                                             \
    X(WrittenNote, "Записано в прибор: %1 %2")                                                   \
    X(WriteConfirmedOf, "Прибор подтвердил %1 из %2 значений.")                                  \
    X(WriteCancelled, " Запись отменена.")                                                       \
    X(WriteStoppedAt, " Прибор перестал отвечать на %1.")                                        \
    X(WriteNotConfirmedList, "\nНе подтверждены:")                                               \
    X(WriteSent, "записано «%1»")                                                                \
    X(WriteKept, ", в приборе «%1»")                                                             \
    X(WriteNoAnswer, ", нет ответа")                                                             \
    X(WriteNotSentItem, "не отправлено («%1»): запись прервана")                                 \
    X(WriteNotSentRest, "\n• не отправлены (запись прервана): %1 %2, начиная с ")                \
    X(WriteRefused, "Ничего не записано: значение %1 нельзя отправить в прибор — %2.")           \
    X(WriteNotConfirmed, "Запись не подтверждена прибором — прочитайте значения заново")         \
    X(FieldUnsendableTip, "Нельзя отправить в прибор: ")                                         \
    X(FieldNotConfirmedTip, "Не подтверждено прибором: ")                                        \
    X(FieldUnsendable,                                                                           \
      "Значение поля «%1» нельзя отправить в прибор: %2. Введённое значение не принято.")        \
    X(UnsendableCodePage, "в нём есть символ, которого нет в кодировке прибора (Windows-1251)")  \
    X(UnsendableControl, "в нём есть управляющий символ (табуляция, перевод строки)")            \
    X(UnsendableReadMarker, "«??» прибор понимает как запрос чтения")                            \
    X(UnsendableSeparator, "символы «;» и «:» разделяют запросы к прибору")                      \
    X(UnsendableTooLong, "оно слишком длинное для кадра обмена")                                 \
    /* The archive. */                                                                          \
    X(ArchiveEmpty, "Архив пуст")                                                                \
    X(ArchiveReadFailed, "Загрузка архива не удалась!")                                          \
    X(ArchiveReadStopped, "Загрузка архива прервана.")                                           \
    X(RecordsRead, "Прочитано записей: %1 из %2")                                                \
    X(PartialShown, ". На странице показан неполный архив.")                                     \
    X(ArchivePartial, "Архив неполный. ")                                                        \
    X(ArchiveFileCut, "Файл архива обрывается на записи %1: она не загружена.\n")                \
    X(ArchiveFileNotRead, "Чтение архива из файла не удалось!")                                  \
    X(ArchiveFileNotWritten, "Запись архива из файла не удалось!")                               \
    X(ArchiveBadValue, "Значение записи %1 в столбце %2 (%3)")                                   \
    X(ArchiveBadCaption, "Подпись столбца %1 (%2)")                                              \
    X(ArchiveBadName, "Имя столбца %1")                                                          \
    X(ArchiveBadText,                                                                            \
      " содержит перевод строки или нулевой байт: такой текст файл архива не хранит.")           \
    /* The monitor. */                                                                          \
    X(MonitorHoldsLine, "Идёт мониторинг: обмен с прибором занят. Остановите мониторинг на "     \
                        "странице «Мониторинг» и повторите команду.")                            \
    X(MonitorPageNotRead, "Идёт мониторинг: страница не прочитана из прибора")                   \
    X(MonitorNoneTicked, "Отметьте переменные для наблюдения.")                                  \
    X(MonitorLineBusy,                                                                           \
      "Обмен с прибором занят командой: дождитесь её конца и запустите мониторинг.")             \
    X(LogNotOpened, "Журнал не открыт: ")                                                        \
    X(LogNotAFile, "это не обычный файл.")                                                       \
    X(LogReadOnly, "файл только для чтения (нет права на запись).")                              \
    X(LogOtherColumns, "в файле другие столбцы («%1»), чем выбраны для опроса. Строки попали "   \
                       "бы не в свои столбцы: выберите другой файл или те же переменные.")       \
    X(LogTornRow, "Последняя строка журнала была оборвана (сбой или переполненный диск) и "      \
                  "удалена: «%1» (%2 байт).")                                                    \
    X(MonitorListing, "Чтение списка переменных из прибора…")                                    \
    X(MonitorNotListed, "Число датчиков не прочитано, датчики не перечислены")                   \
    X(MonitorStopped, "Остановлен")                                                              \
    X(MonitorPolling, "Опрос…")                                                                  \
    X(MonitorStopping, "Остановка…")                                                             \
    X(MonitorSample, "%1: %2. Проб: %3, пропусков: %4")                                          \
    X(SampleReceived, "получено")                                                                \
    X(SampleNoAnswer, "прибор не ответил — пропуск")                                             \
    X(SamplePortGone, "порт недоступен — пропуск")                                               \
    X(MonitorStoppedCount, "Остановлен. Проб: %1, пропусков: %2")                                \
    X(MonitorLogFailed, "Остановлен: журнал не записан: ")                                       \
    /* Publishing to an MQTT broker. */                                                          \
    X(MqttRefused, "Публикация MQTT: ")                                                          \
    X(MqttBadUrl, "адрес брокера «%1» не подходит: нужен вид mqtt://сервер[:порт], без имени и " \
                  "пароля в адресе.")                                                            \
    X(MqttBadPrefix, "префикс тем «%1» не подходит: он не пустой, без «+» и «#», не начинается " \
                     "с «$».")                                                                   \
    X(MqttUnavailable, "недоступна в этой сборке программы.")                                    \
    X(MqttConnecting, "MQTT: подключение…")                                                      \
    X(MqttConnected, "MQTT: связь есть")                                                         \
    X(MqttNoBroker, "MQTT: нет связи с брокером")                                                \
    X(MqttQueued, ", в очереди %1")                                                              \
    X(MqttDropped, ", отброшено %1")                                                             \
    X(MqttDelivered, "MQTT: доставлено %1")                                                      \
    X(MqttNotDelivered, ", не доставлено %1")                                                    \
    /* Plots in their own window and as pictures. */                                             \
    X(PlotImageNoName, "Укажите имя файла изображения.")                                         \
    X(PlotImageBadFormat, "Изображение сохраняется как PNG или PDF: имя файла должно кончаться на "\
                          ".png или .pdf.")                                                      \
    X(PlotImageReplace, "Файл %1 уже существует. Заменить его?")                                 \
    X(PlotImageNotDrawn, "Не удалось построить изображение графика для файла %1.")               \
    X(PlotImageNotSaved, "Не удалось сохранить изображение в файл %1: %2")                       \
    /* The unit number and the search of the line. */                                         \
    X(SearchAsking, "Опрашивается прибор № %1 (%2 из %3), найдено: %4")                          \
    X(SearchDone, "Поиск закончен, найдено приборов: %1")                                        \
    X(SearchNoneFound, "Приборы не найдены (%1)")                                                \
    X(SearchStopped, "Поиск остановлен; список неполон (%1)")                                    \
    X(SearchCut, "Поиск прерван: %1; список неполон (%2)")                                       \
    X(SearchAsked, "опрошены № %1–%2")                                                           \
    X(SearchReversed, "Первый номер больше последнего: поиск не начат")                          \
    X(SearchRow, "№ %1 — серийный номер %2")                                                     \
    X(SearchNoSerial, "не сообщён")                                                              \
    /* Configuration files. */                                                                  \
    X(ConfigReadCancelled, "Чтение конфигурации отменено. ")                                     \
    X(ConfigGroupUnanswered, "Прибор ответил не на все запросы группы «%1». ")                   \
    X(ConfigNotSaved, "Файл не сохранён.")                                                       \
    X(ConfigNotCompared, "Сравнение не выполнено.")                                              \
    X(FileNotSaved, "Не удалось сохранить файл %1: %2")                                          \
    X(ConfigSaved, "Конфигурация сохранена: ")                                                   \
    X(ConfigNothingVisible,                                                                      \
      "На этом уровне доступа не видна ни одна группа этого файла: сравнивать нечего.")          \
    X(ConfigNotLoaded, "Файл конфигурации не загружен, в прибор ничего не записано.\n")          \
    X(ConfigAtLine, "строка %1: ")                                                               \
    X(ConfigUnreadable, "файл не читается: ")                                                    \
    X(ConfigNotConfig,                                                                           \
      "это не файл конфигурации ЗОТ-1C (он начинается не с раздела [ZOT-1C])")                   \
    X(ConfigBadLine, "строка не раздел, не NAME=VALUE и не примечание")                          \
    X(ConfigUnknownSection, "неизвестный раздел [%1]")                                           \
    X(ConfigUnknownName, "неизвестная переменная ")                                              \
    X(ConfigSectionTwice, "раздел [%1] повторяется")                                             \
    X(ConfigNameTwice, "переменная %1 повторяется")                                              \
    X(ConfigUnsendable, "значение %1 нельзя отправить в прибор")                                 \
    X(CompareOtherUnit,                                                                          \
      "\nВнимание: файл сохранён с другого прибора — у этого прибора серийный номер ")           \
    X(CompareLeftOut, "\nНе сравниваются (страницы скрыты на этом уровне доступа): ")            \
    X(CompareSame, "\nПрибор совпадает с файлом.")                                               \
    X(CompareDifferences, "\nРазличий: %1 — они отмечены для записи.")                           \
    X(CompareAllConfirmed, ", каждое подтверждено прибором.")                                    \
    X(RowConfirmed, "подтверждено")                                                              \
    X(RowNotTaken, "не принято, в приборе «")                                                    \
    X(RowNoAnswer, "нет ответа")                                                                 \
    X(RowNotSent, "не отправлено")

namespace Msg {
// The array length is taken from the literal, and a text written as several adjacent literals is
// joined into one. Being inline, each array has a single definition shared by every file that
// includes this header. OperatorMessages reads the bytes as UTF-8, so narrow literals must be
// encoded in UTF-8 for the texts to come out right.
#define ZOT_DECLARE_MESSAGE(name, text) inline constexpr char name[] = text;
// The helper macro is undefined right after use, so it does not reach files that include this
// header, while the list stays defined for OperatorMessages to expand with its own helper.
ZOT_OPERATOR_MESSAGES(ZOT_DECLARE_MESSAGE)
#undef ZOT_DECLARE_MESSAGE
} // namespace Msg

// Every text above with its name, in the order given.
std::vector<std::pair<const char*, QString>> OperatorMessages();
