/*
 * Copies a base font with the Latin family first and the Chinese one second, sans-serif hinted,
 * and installs it application-wide.
 */
#include "AppFont.h"

#include <QApplication>
#include <QStringList>

namespace korvex {

QFont InterfaceFont(const QFont &base) {
    QFont font = base;
    font.setFamilies({QString::fromLatin1(kLatinFontFamily), QString::fromLatin1(kChineseFontFamily)});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void UseInterfaceFont() { QApplication::setFont(InterfaceFont(QApplication::font())); }

}  // namespace korvex
