#pragma once
// What the archive window tests share: answering a file dialog, and what its filter list shows.

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

// Types the full path into a file dialog's name field and presses Enter, as an operator would.
inline void TypeFileName(QWidget* modal, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

// The captions of a file dialog's filter list, as the operator sees them.
inline QStringList FilterCaptions(QWidget* modal) {
    QStringList captions;
    if (auto* list = modal->findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < list->count(); ++i)
            captions << list->itemText(i);
    return captions;
}
