#pragma once
// A page control with its tabs on the left edge whose captions of several words are drawn on
// two lines, so that every tab of the main window fits its height. The captions themselves
// stay as they are (tabText).

#include <QTabWidget>

class TSideTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit TSideTabs(QWidget* parent = nullptr);
};
