#pragma once
// What the merge dialog needs from the main window: the loaded libFileEdit.
class CFileMergeOwner {
public:
    // The handle of libFileEdit.so as the main window loaded it; null when not loaded.
    virtual void *FileEditModule() const = 0;

protected:
    ~CFileMergeOwner() = default;
};
