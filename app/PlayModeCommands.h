#pragma once
// The play-mode commands of the main, mode and context menus and the mode each one sets; the
// commands set the mode from it and the check marks follow it.
#include <array>

#include "CPlaylist.h"
#include "CommandIds.h"

namespace korvex {

struct PlayModeCommand {
    int nCommand;
    CPlaylist::Mode eMode;
};

inline constexpr std::array<PlayModeCommand, 4> kPlayModeCommands{{
    {cmd::ID_MODE_SINGLE_PLAY, CPlaylist::MODE_SINGLE_PLAY},
    {cmd::ID_MODE_LIST_PLAY, CPlaylist::MODE_LIST_PLAY},
    {cmd::ID_MODE_SINGLE_REPEAT, CPlaylist::MODE_SINGLE_REPEAT},
    {cmd::ID_MODE_LIST_REPEAT, CPlaylist::MODE_LIST_REPEAT},
}};

}  // namespace korvex
