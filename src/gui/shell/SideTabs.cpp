#include "gui/shell/SideTabs.h"

#include <QStyleOptionTab>
#include <QTabBar>

#include <cstdlib>

namespace {

// The caption as drawn: broken at the blank nearest its middle, when it has one.
QString TwoLines(QString text) {
    int best = -1;
    for (int at = text.indexOf(' '); at >= 0; at = text.indexOf(' ', at + 1))
        if (best < 0 || std::abs(2 * at - int(text.size())) < std::abs(2 * best - int(text.size())))
            best = at;
    if (best >= 0) text[best] = '\n';
    return text;
}

class TSideTabBar : public QTabBar {
public:
    TSideTabBar() { setElideMode(Qt::ElideNone); }

protected:
    // Along the edge the tab takes its longer line only; across it, one line more.
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        const QString text = tabText(index);
        const QString drawn = TwoLines(text);
        if (drawn == text) return size;
        const int saved = fontMetrics().horizontalAdvance(text) -
                          fontMetrics().size(Qt::TextShowMnemonic, drawn).width();
        size.setHeight(size.height() - saved);
        size.setWidth(size.width() + fontMetrics().lineSpacing());
        return size;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void initStyleOption(QStyleOptionTab* option, int index) const override {
        QTabBar::initStyleOption(option, index);
        option->text = TwoLines(option->text);
    }
};

} // namespace

TSideTabs::TSideTabs(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new TSideTabBar);
    setTabPosition(QTabWidget::West);
}
