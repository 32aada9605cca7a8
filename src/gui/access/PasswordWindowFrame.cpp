/*
 * Sets up what both password dialogs share and returns the padlock label for each dialog to keep
 * as Image1. Centring uses the primary screen's full geometry; when there is no screen, the window
 * stays where the toolkit puts it.
 */
#include "gui/access/PasswordWindowFrame.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

QLabel* SetUpPasswordWindow(QDialog* window) {
    window->setWindowTitle("Пароль");
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setModal(true);
    window->setFixedSize(357, 115);
    if (QScreen* screen = QApplication::primaryScreen())
        window->move(screen->geometry().center() - window->rect().center());
    auto* image = new QLabel(window);
    image->setObjectName("Image1");
    image->setGeometry(8, 8, 50, 50);
    image->setPixmap(QPixmap(":/access/lock.png"));
    return image;
}
