/*
 * Reads language packs from the Qt resource ":/lang/<id>.xml", installs that reader as
 * CLanguageParser's pack source and wraps its lookups as QString.
 */
#include "QtPackResources.h"

#include <QFile>

#include "CLanguageParser.h"

namespace korvex::lang {

std::optional<std::string> ReadPackResource(int nResourceId) {
    QFile file(QStringLiteral(":/lang/%1.xml").arg(nResourceId));
    // A missing resource gives nullopt rather than an empty string, so callers can tell absent
    // from empty.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void UsePackResources() { CLanguageParser::Instance().SetPackSource(&ReadPackResource); }

QString LangQString(const LangText &text) {
    return QString::fromStdU16String(CLanguageParser::Instance().Text(text));
}

QString LangQString(const char *key, const char16_t *def) { return LangQString(LangText{key, def}); }

}  // namespace korvex::lang
