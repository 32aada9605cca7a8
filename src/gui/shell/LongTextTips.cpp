/*
 * Gives labels, line edits and item-view cells a tool tip with their whole text when the widget's
 * width cuts it short. ShowLongTextTips installs one shared filter object, owned by root, on each
 * label and line edit and on each item view's viewport. On every ToolTip event the filter asks
 * CutTextAt, which picks the measuring helper by widget type and returns the text only when its
 * advance is wider than the room. An empty answer lets the event go on, so the widget's own tool
 * tip shows. Only widgets that exist when ShowLongTextTips runs are watched.
 */
#include "gui/shell/LongTextTips.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

// Empty text never counts as cut, so an empty field gets no tip; the width is measured in the
// widget's own font.
bool Wider(const QWidget* widget, const QString& text, int room) {
    return !text.isEmpty() && widget->fontMetrics().horizontalAdvance(text) > room;
}

QString CutLabel(const QLabel* label) {
    // Wrapped labels and rich text are passed over, because the advance of the raw text would not
    // match what is drawn.
    if (label->wordWrap() || label->textFormat() == Qt::RichText) return {};
    // A negative margin counts as zero; for example, a contents width of 100 with margin 3 leaves
    // 94 pixels.
    const int room = label->contentsRect().width() - 2 * std::max(label->margin(), 0);
    return Wider(label, label->text(), room) ? label->text() : QString();
}

// A line edit keeps 2 pixels either side of its text inside its frame and margins.
QString CutEdit(const QLineEdit* edit) {
    // Password and no-echo edits never show their text in a tip.
    if (edit->echoMode() != QLineEdit::Normal) return {};
    const QMargins margins = edit->textMargins();
    // For example, a contents width of 120 with text margins of 2 and 2 leaves 112 pixels.
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
    return Wider(edit, edit->text(), room) ? edit->text() : QString();
}

QString CutCell(const QAbstractItemView* view, const QPoint& at) {
    const QModelIndex index = view->indexAt(at);
    // A cell with its own tool-tip data keeps that tip, and a point over no cell gives nothing.
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    // The focus-frame margin plus one pixel is taken off each side of the cell's rectangle.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return Wider(view, text, view->visualRect(index).width() - 2 * margin) ? text : QString();
}

class TLongTextTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = CutTextAt(widget, help->pos());
        // Empty means the text fits or the widget is not handled, so the base filter lets the
        // widget show its own tip.
        if (text.isEmpty()) return QObject::eventFilter(watched, event);
        QToolTip::showText(help->globalPos(), text, widget);
        // Returning true consumes the event, so the widget's own tip does not replace this one.
        return true;
    }
};

} // namespace

QString CutTextAt(const QWidget* widget, const QPoint& at) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return CutLabel(label);
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return CutEdit(edit);
    // A view's cells are measured only when the event came to its viewport, which is where the
    // filter is installed for views.
    if (auto* view = qobject_cast<const QAbstractItemView*>(widget ? widget->parent() : nullptr);
        view && view->viewport() == widget)
        return CutCell(view, at);
    return {};
}

void ShowLongTextTips(QWidget* root) {
    // Parented to root so it is deleted with it; one filter serves every watched widget.
    auto* tips = new TLongTextTips(root);
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget))
            widget->installEventFilter(tips);
        else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            view->viewport()->installEventFilter(tips);
    }
}
