#pragma once
// The about box: the player's name and version, and the playback library's version.
#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent = nullptr);

    // "StreamPlay.dll, a.b.c.d" from the library's 32-bit version number, high byte first.
    static QString LibraryVersionText(std::uint32_t version);
};
