/*
 * Loads the toolkit's qtbase texts for Russian from its installed translations folder and reports
 * whether they loaded.
 */
#include "gui/shell/QtTranslations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool LoadQtTranslations(QTranslator& translator) {
    return translator.load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_",
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
