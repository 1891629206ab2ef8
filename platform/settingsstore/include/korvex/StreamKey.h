#pragma once
// The key for encrypted streams as the player and the tools use it: the stored text
// "Korvex Stream Key" of the settings store when it is 16 ASCII characters, else the default.
#include <filesystem>
#include <string>

namespace korvex {

inline constexpr const char *kDefaultStreamKey = "mv_lanterns_5821";

// From the store in `folder` (the default per-user folder when empty). Never written anywhere.
std::string readStreamKey(const std::filesystem::path &folder = {});

}  // namespace korvex
