#pragma once
// Marks the library's own threads (decoding, presenting, indexing). API calls that arrive on
// them come from inside a callback: they must not wait for a port that may be waiting for this
// very thread.
namespace splay {

inline thread_local bool t_onLibraryThread = false;

struct LibraryThreadScope {
    bool saved = t_onLibraryThread;
    LibraryThreadScope() { t_onLibraryThread = true; }
    ~LibraryThreadScope() { t_onLibraryThread = saved; }
};

}  // namespace splay
