/*
 * Builds the About box at fixed pixel positions: a white sunken panel holding the picture decoded
 * from a resource, a large title, a rule line, the platform line and a version line, with an OK
 * button that accepts the dialog. SetVersionNumber stores the version and rewrites the version
 * label.
 */
#include "gui/shell/ZOTAbout.h"

#include "gui/shell/JpegPicture.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

// Starts null and stays so until a box is assigned to it.
TAboutForm* AboutForm = nullptr;

namespace {

QLabel* CentredLabel(QWidget* parent, const QString& name, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: navy;");
    return label;
}

QImage AboutPicture() {
    QFile file(":/about/about.jpg");
    // When the resource cannot be opened an empty image is returned, and the label shows no
    // picture.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DecodeJpeg(file.readAll());
}

} // namespace

TAboutForm::TAboutForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("AboutForm");
    setWindowTitle("О программе");
    setFixedSize(506, 242);

    auto* panel = new QFrame(this);
    panel->setObjectName("AboutPanel");
    panel->setGeometry(8, 8, 490, 188);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet("QFrame#AboutPanel { background: white; border: 2px inset #a0a0a0; }");
    AboutPanel = panel;

    Image1 = new QLabel(panel);
    Image1->setObjectName("Image1");
    Image1->setGeometry(3, 3, 283, 105);
    // The picture is stretched to 283 by 105 whatever its own size.
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(AboutPicture()));

    Label1 = CentredLabel(panel, "Label1", QRect(290, 3, 196, 105));
    Label1->setText("ЗОТ");
    QFont big("Arial");
    big.setBold(true);
    big.setPixelSize(32);
    Label1->setFont(big);

    auto* bevel = new QFrame(panel);
    bevel->setObjectName("Bevel1");
    bevel->setGeometry(3, 114, 484, 2);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    Label2 = CentredLabel(panel, "Label2", QRect(3, 126, 484, 20));
    Label2->setText("для Windows 9x/ME/NT/2000");
    VersionNumberLabel = CentredLabel(panel, "VersionNumberLabel", QRect(3, 152, 484, 20));
    VersionNumberLabel->setText("Версия");

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(213, 206, 80, 27);
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    // OK is the default button, so Enter accepts; with reject emptied, this is how the box closes.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::SetVersionNumber(const QString& version) {
    FVersionNumber = version;
    // Two spaces separate the word from the version, as in "Версия  0.7".
    VersionNumberLabel->setText("Версия  " + version);
}
