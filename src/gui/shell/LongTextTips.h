#pragma once
// Tool tips that show a value whole where its field or grid cell cuts it short.

#include <QString>

class QPoint;
class QWidget;

// The whole text at the point of the widget (a label, a line edit, or the viewport of an item
// view, for the cell there) when the widget cannot show all of it; empty when it fits.
QString CutTextAt(const QWidget* widget, const QPoint& at);

// Every label, line edit and item view inside root (root included) shows a cut text whole as
// its tool tip; a text that fits leaves the widget's own tool tip.
void ShowLongTextTips(QWidget* root);
