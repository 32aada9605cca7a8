// Every text the program shows the operator is explained in the guide's section "Если что-то не
// так": a text is found there when one paragraph of the section holds it, its variable parts
// (%1, %2...) filled by any example, line breaks and case aside.

#include "gui/common/OperatorMessages.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>

namespace {

const QString Troubleshooting = "## Если что-то не так";

// The section's paragraphs, each on one line: quote marks dropped, white space collapsed.
QStringList SectionParagraphs(const QString& guide) {
    const qsizetype start = guide.indexOf(Troubleshooting);
    if (start < 0) return {};
    qsizetype end = guide.indexOf("\n## ", start + Troubleshooting.size());
    if (end < 0) end = guide.size();
    QStringList paragraphs;
    for (const QString& block :
         guide.mid(start, end - start).split(QRegularExpression("\n\\s*\n"))) {
        QString text = block;
        text.replace(QRegularExpression("(^|\n)> ?"), " ");
        paragraphs << text.simplified();
    }
    return paragraphs;
}

// The message as a pattern: its fixed parts as they stand (any white space for white space), a
// variable part as any text.
QRegularExpression Pattern(const QString& message) {
    QStringList parts;
    for (const QString& fixed : message.trimmed().split(QRegularExpression("%\\d")))
        parts << QRegularExpression::escape(fixed.simplified()).replace("\\ ", "\\s+");
    return QRegularExpression(parts.join(".+?"),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
}

bool Explained(const QStringList& paragraphs, const QString& message) {
    const QRegularExpression pattern = Pattern(message);
    for (const QString& paragraph : paragraphs)
        if (pattern.match(paragraph).hasMatch()) return true;
    return false;
}

QString Guide() {
    QFile file(ZOT_GUIDE_SOURCE);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

TEST(OperatorMessages, EachIsExplainedInTheGuidesTroubleshootingSection) {
    const QStringList paragraphs = SectionParagraphs(Guide());
    ASSERT_GT(paragraphs.size(), 20) << "no section \"Если что-то не так\" in " << ZOT_GUIDE_SOURCE;
    int checked = 0;
    for (const auto& [name, text] : OperatorMessages()) {
        EXPECT_TRUE(Explained(paragraphs, text))
            << name << " is not in the guide's section: " << text.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

// The matching itself: a text is found with its variable parts filled, across a quote's line
// breaks and whatever the case of its first letter; a word changed, a part missing or a text
// only outside the section is not found.
TEST(OperatorMessages, TheGuideIsSearchedForTheWholeText) {
    const QString guide = "Вступление: Порт COM3 занят: его держит zotctl.\n\n" + Troubleshooting +
                          "\n\n> Порт /dev/ttyUSB0 занят: его\n> держит zotctl (pid 4321).\n\n"
                          "Пояснение: прибор не ответил — значения не прочитаны.\n\n"
                          "## Дальше\n\nАрхив пуст\n";
    const QStringList paragraphs = SectionParagraphs(guide);
    struct TCase {
        QString Message;
        bool Found;
    };
    const TCase cases[] = {
        {"Порт %1 занят: его держит %2.", true},
        {"Прибор не ответил", true},
        {"%1 — значения не прочитаны", true},
        {"Порт %1 свободен: его держит %2.", false},
        {"Порт %1 занят: его держит %2 с утра.", false},
        {"Архив пуст", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Explained(paragraphs, c.Message), c.Found) << c.Message.toStdString();
}

TEST(OperatorMessages, NamesAndTextsAreUnique) {
    std::set<std::string> names, texts;
    for (const auto& [name, text] : OperatorMessages()) {
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_TRUE(texts.insert(text.toStdString()).second) << text.toStdString();
        EXPECT_FALSE(text.trimmed().isEmpty()) << name;
    }
}

} // namespace
