#pragma once
// A visible text as the program asks for it: the pack key and the caller's own English text,
// shown when the current pack cannot supply the key.

struct LangText {
    const char *key = nullptr;       // "IDS_<Group>_<Name>"; null for an unused table slot
    const char16_t *def = nullptr;   // English default, used as is when the lookup fails

    constexpr bool empty() const { return key == nullptr; }
};
