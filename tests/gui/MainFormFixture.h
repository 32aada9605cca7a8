#pragma once
// The main window of the GUI tests: every page allowed, and on zotsim when a test asks.
#include "GuiTestSupport.h"
#include "SimProcess.h"

#include "gui/shell/ZOTMain.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

inline const QString PortUnavailable =
    "Выбранный последовательный порт недоступен. Попробуйте перенастроить программу.";

class MainFormTest : public ::testing::Test {
protected:
    // The window as an operator with every page allowed sees it.
    void Start() {
        Form = std::make_unique<TMainForm>();
        Form->ApplyPrivilege("1-1;1-2;1-3;1-4;1-5;2;3;4");
        Form->show();
        QApplication::processEvents();
    }

    // Selects a sub-page of "Настройки установки", which reads it from the unit.
    void Select(int subPage) { Form->Page1PageControl->setCurrentIndex(subPage); }

    // Reads the current sub-page again ("Прочитать из прибора").
    void ReadAgain() { Form->ToolButton8->trigger(); }

    // Messages shown other than the ones this test expects to see.
    int MessagesShown() const { return static_cast<int>(Boxes.Shown.size()); }

    TProgramDir Dir;
    TScriptedBoxes Boxes;
    std::unique_ptr<TMainForm> Form;
};

// A main window on zotsim with the given pinned values.
class MainFormOnUnit : public MainFormTest {
protected:
    void StartOn(const std::vector<std::string>& simArgs = {}) {
        Sim = std::make_unique<SimProcess>(simArgs);
        Dir.WriteSettings(Sim->PortName());
        Start();
        ASSERT_EQ(MessagesShown(), 0) << Boxes.Shown[0].Text.toStdString();
    }

    std::unique_ptr<SimProcess> Sim;
};
