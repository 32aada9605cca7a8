/*
 * Implements the port settings dialog: seven editable combo boxes placed at fixed coordinates in a
 * fixed-size window. Execute loads the holder's code page 1251 texts, runs the dialog modally and
 * writes the texts back only on OK. OK and Enter in any field both go through Confirm, which
 * refuses an unusable transfer rate. ShowPortPermission enlarges the window downward to show why
 * the port could not be opened. PortNameChoices builds the port list from the offered names plus
 * the serial devices found.
 */
#include "gui/serial/ComResourceSetupWindow.h"
#include "gui/common/OperatorMessages.h"

#include "text/Cp1251.h"
#include "serial/COMResource.h"
#include "serial/SerialPorts.h"
#include "gui/common/MessageBoxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each text is read as Latin-1, so these fixed lists can hold only Latin-1 characters.
template <size_t N> QStringList Texts(const std::array<const char*, N>& texts) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromLatin1(text);
    return list;
}

// The holder keeps code page 1251 while Qt works in UTF-16. FromHolder and ToHolder convert
// through UTF-8 in each direction.
QString FromHolder(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

std::string ToHolder(const QComboBox* box) {
    return Utf8ToCp1251(box->currentText().toStdString());
}

// The edit text is set directly, so a value that is not in the list is still shown as it stands.
void ShowText(QComboBox* box, const std::string& text) {
    box->setEditText(FromHolder(text));
}

// Why OK is refused: a text the port could not be opened with.
QString RateRefusal(const QString& rate) {
    return QString(Msg::RateRefused).arg(rate);
}

// ShowPortPermission also uses these sizes to place the message below the buttons and to restore
// the size.
constexpr int WindowWidth = 260;
constexpr int WindowHeight = 225;

} // namespace

// A busy port is reported before a denied one. A port that is neither busy nor denied gives an
// empty text, which hides the message. Both denied texts end with the re-login note, and they
// differ only in whether the group is allowed to use the port.
QString PortPermissionText(const TPortPermission& p) {
    const QString device = QString::fromStdString(p.Device);
    if (p.Busy && !p.Holders.empty())
        return QString(Msg::PortBusyHeld)
            .arg(device, QString::fromStdString(p.Holders));
    if (p.Busy)
        return QString(Msg::PortBusyNoHolder).arg(device);
    if (!p.Denied) return QString();
    const QString user = QString::fromStdString(p.User);
    const QString group = QString::fromStdString(p.Group);
    const QString relog = Msg::PortDeniedRelog;
    if (p.GroupMayUse)
        return QString(Msg::PortDenied)
                   .arg(device, group, user) +
               relog;
    return QString(Msg::PortDeniedToGroup)
               .arg(device, group, user) +
           relog;
}

// The offered COM names, then the ports present that are not among them.
QStringList PortNameChoices() {
    // The contains check keeps a detected port that is already offered from being listed twice,
    // and the offered names stay first.
    QStringList choices = Texts(kPortNumberTexts);
    for (const std::string& port : ListSerialPorts()) {
        const QString name = QString::fromStdString(port);
        if (!choices.contains(name)) choices << name;
    }
    return choices;
}

// With CustomizeWindowHint plus only WindowTitleHint, Qt shows a title bar without close, minimise
// or maximise buttons, so the window is left only by OK or Cancel. It stays on top even though it
// has no parent.
TComPropertiesWindow::TComPropertiesWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint) {
    setObjectName("ComPropertiesDialog");
    setWindowTitle("Параметры внешнего канала");
    setFixedSize(WindowWidth, WindowHeight);
    // Each caption sits 15 pixels above its 21-pixel box. For example, the port box at top 20 has
    // its caption at 5.
    PortNumCBox = AddField("PortNumCBox", "Номер COM порта", 7, 20, 111, PortNameChoices());
    SpeedCBox = AddField("SpeedCBox", "Скорость обмена", 143, 20, 111, Texts(kTransferRateTexts));
    btOK = new QPushButton("OK", this);
    btOK->setObjectName("btOK");
    btOK->setGeometry(7, 192, 82, 27);
    btOK->setDefault(true);
    btCancel = new QPushButton("Cancel", this);
    btCancel->setObjectName("btCancel");
    btCancel->setGeometry(107, 192, 147, 27); // Enter with the focus on it cancels
    StopBitCBox = AddField("StopBitCBox", "Кол-во стоп-битов", 7, 65, 111, Texts(kStopBitsTexts));
    ParitetCBox = AddField("ParitetCBox", "Четность", 143, 65, 111, Texts(kParitetTexts));
    PeriodCBox = AddField("PeriodCBox", "Время допустимой задержки на приеме", 7, 107, 247,
                          Texts(kLatencyPeriodTexts));
    DTRcontrolCBox = AddField("DTRcontrolCBox", "Бит DTR", 7, 153, 111, Texts(kLineControlTexts));
    RTScontrolCBox = AddField("RTScontrolCBox", "Бит RTS", 143, 153, 111, Texts(kLineControlTexts));
    PermissionLabel = new QLabel(this);
    PermissionLabel->setObjectName("PermissionLabel");
    PermissionLabel->setWordWrap(true);
    PermissionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse); // the command to copy
    // Stays hidden until ShowPortPermission gives it a non-empty text.
    PermissionLabel->hide();
    connect(btOK, &QPushButton::clicked, this, &TComPropertiesWindow::Confirm);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each pair is chained, so Tab goes port, speed, OK, Cancel, then the remaining fields top to
    // bottom.
    QWidget* const order[] = {PortNumCBox, SpeedCBox,  btOK,           btCancel,      StopBitCBox,
                              ParitetCBox, PeriodCBox, DTRcontrolCBox, RTScontrolCBox};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QComboBox* TComPropertiesWindow::AddField(const char* name, const QString& label, int left, int top,
                                          int width, const QStringList& items) {
    auto* caption = new QLabel(label, this);
    caption->setGeometry(left, top - 15, width, 14);
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->setCompleter(nullptr); // typed text stays exactly as typed
    // Text typed into a field is never added to the list of choices.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setGeometry(left, top, width, 21);
    // Enter in a field confirms the window, as the OK button (the default) does.
    connect(box->lineEdit(), &QLineEdit::returnPressed, this, &TComPropertiesWindow::Confirm);
    return box;
}

bool TComPropertiesWindow::Execute(TComPropertiesDialog& dialog) {
    PortNumCBox->clear(); // devices plugged in since the last showing are offered too
    PortNumCBox->addItems(PortNameChoices());
    // The texts are set after the refill, since clear() also empties the port box's edit text.
    ShowText(PortNumCBox, dialog.PortNumber);
    ShowText(SpeedCBox, dialog.TransferRate);
    ShowText(StopBitCBox, dialog.StopBits);
    ShowText(ParitetCBox, dialog.Paritet);
    ShowText(PeriodCBox, dialog.LatencyPeriod);
    ShowText(DTRcontrolCBox, dialog.DTRControl);
    ShowText(RTScontrolCBox, dialog.RTSControl);
    // Focus starts on OK, so Enter accepts the window at once.
    btOK->setFocus();
    // On Cancel the holder is left as it was.
    if (exec() != QDialog::Accepted) return false;
    dialog.PortNumber = ToHolder(PortNumCBox);
    dialog.TransferRate = ToHolder(SpeedCBox);
    dialog.StopBits = ToHolder(StopBitCBox);
    dialog.Paritet = ToHolder(ParitetCBox);
    dialog.LatencyPeriod = ToHolder(PeriodCBox);
    dialog.DTRControl = ToHolder(DTRcontrolCBox);
    dialog.RTSControl = ToHolder(RTScontrolCBox);
    return true;
}

// Texts that would leave the port unusable are refused, so that a setting that cannot be used
// is never saved and the open port is not closed for it; free texts the port can take stay.
void TComPropertiesWindow::Confirm() {
    // Only the rate is checked; the other texts are passed back as typed. On refusal, focus and a
    // full selection in the rate field let the next typing replace the refused text.
    if (!UsableTransferRate(ToHolder(SpeedCBox))) {
        ShowMessage(this, TMsgKind::Warning, RateRefusal(SpeedCBox->currentText()),
                    TMsgButtons::Ok);
        SpeedCBox->setFocus();
        SpeedCBox->lineEdit()->selectAll();
        return;
    }
    accept();
}

void TComPropertiesWindow::ShowPortPermission(const TPortPermission& permission) {
    const QString text = PortPermissionText(permission);
    PermissionLabel->setText(text);
    PermissionLabel->setVisible(!text.isEmpty());
    int extra = 0;
    if (!text.isEmpty()) {
        // The label spans the width less 7-pixel margins and starts at y 225, below the buttons,
        // which end at 219. For example, a height of 42 gives extra 48 and a window 273 tall. An
        // empty text sets extra to 0, which restores 260×225.
        extra = PermissionLabel->heightForWidth(WindowWidth - 14) + 6;
        PermissionLabel->setGeometry(7, WindowHeight, WindowWidth - 14, extra - 6);
    }
    setFixedSize(WindowWidth, WindowHeight + extra);
}
