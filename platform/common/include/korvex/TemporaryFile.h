#pragma once
// The one way this product writes a file. Everything it creates (captures, snapshots, clips and
// their manifests, merged recordings, AVI files, G.722.1 files, thumbnails, recordings, the
// settings file) is written here:
//
//   1. the target is checked before anything is created: it must not be one of the inputs of
//      the write (same device and inode, so another spelling of the path, a symbolic link or a
//      hard link to an input is caught), nor a folder, and it must not exist at all when the
//      caller may not replace it (the command line without --overwrite);
//   2. the bytes go into a temporary file beside the target under a unique name, created
//      exclusively (a link planted at that name is never followed);
//   3. Commit() flushes the file to the disk and renames it over the target only when whole;
//      the rename replaces a symbolic link at the target, never the file behind it;
//   4. a write that fails or is cancelled removes only its temporary file, so an older target
//      stays as it was; a process ended by SIGINT, SIGTERM or SIGHUP removes the temporary files
//      it had open (RemoveTemporaryFilesOnSignals()).
//
// Threading: one CTemporaryFile belongs to one thread at a time. The list of live temporary
// files that the signal handler reads is lock-free and may be used from any thread.
#include <string>
#include <sys/types.h>
#include <vector>

namespace korvex {

// Why a target was refused, or why the write failed.
enum class WriteError {
    None,
    TargetIsInput,   // the target is one of the inputs, by any path or link
    TargetExists,    // the target exists and the caller may not replace it
    TargetIsFolder,  // the target names a folder
    CannotCreate,    // the temporary file cannot be created beside the target
    WriteFailed,     // a write or the flush to the disk failed (a full disk among them)
    RenameFailed,    // the whole file could not take the target's name
};

// What a write must respect.
class WriteRules {
public:
    WriteRules() = default;
    // The files that the write reads: none of them may be replaced by it.
    WriteRules &Input(const std::string &path);
    // Whether an existing target may be replaced (true unless the command line said otherwise).
    WriteRules &ReplaceExisting(bool replace);
    // The permissions of the new file before the umask (0666: the usual; 0600: private).
    WriteRules &Mode(mode_t mode);

    const std::vector<std::string> &Inputs() const { return m_inputs; }
    bool MayReplace() const { return m_bReplaceExisting; }
    mode_t FileMode() const { return m_mode; }

private:
    std::vector<std::string> m_inputs;
    bool m_bReplaceExisting = true;
    mode_t m_mode = 0666;
};

// Step 1 alone, for callers that refuse a target before they start the work.
WriteError CheckWriteTarget(const std::string &target, const WriteRules &rules);
// A short English reason ("is one of the inputs", ...) for messages on the command line.
const char *WriteErrorText(WriteError e);
// True when both paths name the same existing file (links followed).
bool IsSameFile(const std::string &a, const std::string &b);

class CTemporaryFile {
public:
    // Checks the target and creates ".NAME.XXXXXX.part" in its folder; IsOpen() tells whether
    // that worked, Error() why not.
    explicit CTemporaryFile(const std::string &finalPath, const WriteRules &rules = WriteRules());
    ~CTemporaryFile();
    CTemporaryFile(const CTemporaryFile &) = delete;
    CTemporaryFile &operator=(const CTemporaryFile &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    const std::string &Path() const { return m_strPath; }
    const std::string &FinalPath() const { return m_strFinalPath; }
    WriteError Error() const { return m_error; }
    // Writes all of `data`; false on an error (a full disk among them).
    bool Write(const void *data, std::size_t size);
    // Flushes the file to the disk, closes it and renames it to its final name (after checking
    // the target once more: it may have changed while the file was written).
    bool Commit();
    // Removes the temporary file now (a cancelled write); the target stays as it was.
    void Discard();

private:
    std::string m_strFinalPath;
    std::string m_strPath;
    WriteRules m_rules;
    int m_fd = -1;
    int m_nSlot = -1;  // in the list the signal handler reads
    bool m_bCommitted = false;
    bool m_bWritten = false;
    WriteError m_error = WriteError::None;
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove every live temporary file and
// then end the process as the signal would have; SIGXFSZ is ignored, so that a write beyond the
// file-size limit fails like a full disk instead of killing the process with its temporary file
// left behind. For programs that write files; safe to call more than once.
void RemoveTemporaryFilesOnSignals();

}  // namespace korvex
