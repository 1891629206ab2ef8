#pragma once
// The packs as the program carries them: Qt resources ":/lang/<id>.xml" (target korvex_langres).
#include <optional>
#include <string>

#include <QString>

#include "korvex/LangText.h"

namespace korvex::lang {

// The bytes of pack resource `nResourceId`, or nothing when the program does not carry it.
std::optional<std::string> ReadPackResource(int nResourceId);

// Makes the process-wide parser read its packs from the program's resources. Call once at
// start-up, before the first language is applied.
void UsePackResources();

// The process-wide parser's text for `text`, as a QString.
QString LangQString(const LangText &text);
QString LangQString(const char *key, const char16_t *def);

}  // namespace korvex::lang
