/*
 * Wraps QFileDialog for the archive windows. QtFileFilter turns the "|"-separated 1251 filter into
 * the toolkit's format. RunFileDialog sets up one dialog for opening or saving and returns the
 * first chosen file's name, encoded for the file system. The two public functions differ only in
 * the accept mode they pass.
 */
#include "gui/archive/ArchiveFileDialogs.h"

#include "gui/archive/ArchiveTexts.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = FromCp1251(filter).split('|');
    QStringList filters;
    // Parts are read in pairs, and a last part without a pattern is dropped. Patterns separated by
    // ";" become separated by spaces: "Texts|*.txt;*.csv" gives "Texts (*.txt *.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ')';
    return filters.join(";;");
}

namespace {

std::string RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const std::string& filter,
                          const std::string& defaultExt) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // The filter list shows each description as it stands, without the patterns the
    // toolkit would add.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QtFileFilter(filter));
    QString suffix = FromCp1251(defaultExt);
    // Keeps what follows the last dot, so "*.csv" gives "csv"; with no dot, lastIndexOf gives -1
    // and nothing is removed.
    suffix.remove(0, suffix.lastIndexOf('.') + 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The empty string returned above is the cancel result, so an empty name never comes from an
    // accepted dialog.
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

} // namespace

std::string AskOpenFileName(QWidget* parent, const std::string& filter,
                            const std::string& defaultExt) {
    return RunFileDialog(parent, QFileDialog::AcceptOpen, filter, defaultExt);
}

std::string AskSaveFileName(QWidget* parent, const std::string& filter,
                            const std::string& defaultExt) {
    return RunFileDialog(parent, QFileDialog::AcceptSave, filter, defaultExt);
}
