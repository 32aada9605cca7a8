#pragma once
// The open and save file dialogs of the archive windows. Filters come as pairs of description
// and pattern joined by "|" in code page 1251; the default extension as "*.ext".

#include <QString>
#include <string>

class QWidget;

// "Files (*.x)|*.x|All|*.*" as the toolkit's "Files (*.x) (*.x);;All (*.*)": each description
// followed by its patterns, which the dialogs below hide, so that the filter list shows the
// descriptions exactly.
QString QtFileFilter(const std::string& filter);

// The chosen file's name (in the file system's encoding), or empty text on cancel. The open
// dialog takes only existing files.
std::string AskOpenFileName(QWidget* parent, const std::string& filter,
                            const std::string& defaultExt);
std::string AskSaveFileName(QWidget* parent, const std::string& filter,
                            const std::string& defaultExt);
