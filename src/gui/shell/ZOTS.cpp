// Program entry: the toolkit application, the main window, the event loop.
#include "serial/PreDefault.h"
#include "shell/ZOTMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    InitPreDefault(); // program folder, working folder, platform kind: before any window
    QApplication application(argc, argv);
    TMainForm form;
    form.show();
    return application.exec();
}
