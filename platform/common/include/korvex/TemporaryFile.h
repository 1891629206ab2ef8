#pragma once
// A file written under a unique temporary name beside its final name and renamed to it only
// when it is whole: until then nothing stands under the final name (an older file of that name
// stays as it was), and a file that is never finished is removed with this object.
#include <string>

namespace korvex {

class CTemporaryFile {
public:
    // Creates ".NAME.XXXXXX.part" in the folder of `finalPath`, with the usual permissions
    // (0666 less the umask), which the finished file keeps.
    explicit CTemporaryFile(const std::string &finalPath);
    ~CTemporaryFile();
    CTemporaryFile(const CTemporaryFile &) = delete;
    CTemporaryFile &operator=(const CTemporaryFile &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    const std::string &Path() const { return m_strPath; }
    // Writes all of `data`; false on an error (a full disk among them).
    bool Write(const void *data, std::size_t size);
    // Flushes the file to the disk, closes it and renames it to its final name.
    bool Commit();

private:
    std::string m_strFinalPath;
    std::string m_strPath;
    int m_fd = -1;
    bool m_bCommitted = false;
};

}  // namespace korvex
