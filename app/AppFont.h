#pragma once
// The font of the program's own texts. Every language pack must render: the Latin, Cyrillic
// and Turkish texts in Liberation Sans, and Chinese in Noto Sans CJK SC, which Qt falls back
// to glyph by glyph for what Liberation Sans lacks. Naming the Chinese face keeps the
// simplified forms of the shared Han characters whatever the locale.
#include <QFont>

namespace korvex {

inline constexpr const char *kLatinFontFamily = "Liberation Sans";
inline constexpr const char *kChineseFontFamily = "Noto Sans CJK SC";

// `base` with the program's families, its size kept.
QFont InterfaceFont(const QFont &base);

// Makes InterfaceFont the application's font. Call once the QApplication exists.
void UseInterfaceFont();

}  // namespace korvex
