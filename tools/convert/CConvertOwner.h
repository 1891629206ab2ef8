#pragma once
// What the conversion dialog needs from the main window: the loaded libFormatConvert.
class CConvertOwner {
public:
    // The handle of libFormatConvert.so as the main window loaded it; null when not loaded.
    virtual void *FormatConvertModule() const = 0;

protected:
    ~CConvertOwner() = default;
};
