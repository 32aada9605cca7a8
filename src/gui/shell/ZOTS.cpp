// Program entry: the toolkit application, the main window, the event loop.
#include "platform/PreDefault.h"
#include "gui/shell/QtTranslations.h"
#include "gui/shell/ZOTMain.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv) {
    InitPreDefault(); // program folder, working folder, platform kind: before any window
    QApplication application(argc, argv);
    QTranslator qtTexts;
    if (LoadQtTranslations(qtTexts)) application.installTranslator(&qtTexts);
    TMainForm form;
    form.show();
    return application.exec();
}
