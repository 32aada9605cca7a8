// Parts of the windows that need no unit: the About picture's decoding, the offered ports.
#include "serial/ComResourceSetupWindow.h"
#include "shell/JpegPicture.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray AboutJpeg() {
    QFile file(":/about/about.jpg");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(JpegPicture, DecodesTheAboutPicture) {
    const QByteArray jpeg = AboutJpeg();
    ASSERT_FALSE(jpeg.isEmpty());
    const QImage image = DecodeJpeg(jpeg);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(283, 105));
    // The sky at the top-left is light; the flow lines in the pipe are dark blue.
    EXPECT_GT(qGray(image.pixel(2, 2)), 200);
    const QRgb line = image.pixel(20, 34 + 10 + 3 * 0 + 1);
    EXPECT_LT(qRed(line), qBlue(line));
}

TEST(JpegPicture, RejectsDataThatIsNoJpeg) {
    const QByteArray notJpeg[] = {QByteArray(), QByteArray("GIF89a not a jpeg at all"),
                                  AboutJpeg().left(2), QByteArray(4096, '\xff')};
    for (const QByteArray& data : notJpeg)
        EXPECT_TRUE(DecodeJpeg(data).isNull()) << data.size() << " bytes";
}

TEST(PortChoices, ComNamesFirstThenDevicesPresent) {
    const QStringList choices = PortNameChoices();
    ASSERT_GE(choices.size(), 4);
    EXPECT_EQ(choices.mid(0, 4), QStringList({"COM1", "COM2", "COM3", "COM4"}));
    for (const QString& device : choices.mid(4)) {
        EXPECT_TRUE(QFileInfo::exists(device)) << device.toStdString();
        EXPECT_TRUE(device.startsWith("/dev/tty") || device.startsWith("/dev/serial/by-id/"))
            << device.toStdString();
    }
}

} // namespace
