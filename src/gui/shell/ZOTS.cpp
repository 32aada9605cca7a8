// Program entry: the toolkit application, the main window, the event loop.
#include "shell/ZOTMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TMainForm form;
    form.show();
    return application.exec();
}
