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
    case korvex::CPlaylist::FileEndStep::OpenEntry:
        // A file that no longer opens has said "Play failed." and left nothing open.
        return OpenPlaylistEntry(step.nIndex);
    }
    return false;
}
