#pragma once
// The operator's guide that F1 opens: guide/index.html beside the program (the build tree, the
// Windows folder), else in the doc folder of an installed program.

#include <QString>
#include <QStringList>

class QWidget;

// Where the guide may be, in the order looked at; programDir ends with its separator.
QStringList OperatorGuideCandidates(const QString& programDir);

// The first of them that exists, empty when none does.
QString FindOperatorGuide(const QString& programDir);

// Opens the guide of the running program in the desktop's viewer; a warning says why when it is
// missing or the desktop cannot open it.
void OpenOperatorGuide(QWidget* parent);
