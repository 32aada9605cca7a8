/*
 * Looks for the operator's guide in three fixed places and opens the first one found with the
 * desktop's handler for local files. The operator gets a warning when the guide is not found or
 * cannot be opened.
 */
#include "gui/shell/OperatorGuide.h"
#include "gui/common/OperatorMessages.h"

#include "gui/common/MessageBoxes.h"
#include "platform/PreDefault.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const char* const GuideFile = "guide/index.html";
const char* const InstalledDocs = "/usr/share/doc/zot1c/";

} // namespace

QStringList OperatorGuideCandidates(const QString& programDir) {
    // programDir is joined without a separator, so it must end with one; cleanPath folds the ../
    // step, so /opt/z/bin/ gives /opt/z/share/doc/zot1c/guide/index.html.
    return {QDir::cleanPath(programDir + GuideFile),
            QDir::cleanPath(programDir + "../share/doc/zot1c/" + GuideFile),
            QString(InstalledDocs) + GuideFile};
}

QString FindOperatorGuide(const QString& programDir) {
    for (const QString& path : OperatorGuideCandidates(programDir))
        if (QFileInfo(path).isFile()) return path;
    return {};
}

void OpenOperatorGuide(QWidget* parent) {
    const QString guide = FindOperatorGuide(QString::fromStdString(ProgramDir()));
    if (guide.isEmpty()) {
        ShowMessage(parent, TMsgKind::Warning, Msg::GuideNotFound, TMsgButtons::Ok);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        ShowMessage(parent, TMsgKind::Warning,
                    QString(Msg::GuideNotOpened).arg(QDir::toNativeSeparators(guide)),
                    TMsgButtons::Ok);
}
