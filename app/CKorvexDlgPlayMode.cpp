// What follows the end of the played file, by the playlist's play mode: stop, play the same
// file again, or open the next entry (entry 0 after the last in playlist repeat).
#include "CKorvexDlg.h"

bool CKorvexDlg::ContinueAfterFileEnd() {
    const korvex::CPlaylist::FileEndStep step = m_playlist.AtFileEnd();
    switch (step.kind) {
    case korvex::CPlaylist::FileEndStep::Stop: return false;
    case korvex::CPlaylist::FileEndStep::Repeat:
        // From where reverse play begins again, without a text over the picture.
        if (m_playback.bBackPlay) JumpToEnd(false);
        else JumpToStart(false);
        return true;
    case korvex::CPlaylist::FileEndStep::OpenEntry: {
        // Closing the ended file leaves full screen; a list watched in full screen stays in it.
        const bool fullScreen = IsFullScreen();
        // A file that no longer opens has said "Play failed." and left nothing open.
        if (!OpenPlaylistEntry(step.nIndex)) return false;
        if (fullScreen && !IsFullScreen()) ToggleFullScreen();
        return true;
    }
    }
    return false;
}
