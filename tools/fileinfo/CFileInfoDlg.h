#pragma once
// The file information dialog: name, type, size, path, picture size and frame rate of the file
// open in the main window, read when the dialog is set up. It changes nothing.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;

class CFileInfoDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDOK = 1,
        IDC_LABEL_NAME = 1104,
        IDC_LABEL_TYPE = 1105,
        IDC_LABEL_SIZE = 1106,
        IDC_LABEL_PATH = 1107,
        IDC_LABEL_RESOLUTION = 1108,
        IDC_SIZE = 1109,
        IDC_TYPE = 1110,
        IDC_RESOLUTION = 1112,
        IDC_LABEL_FRAME_RATE = 1113,
        IDC_NAME = 1182,
        IDC_PATH = 1183,
        IDC_FRAME_RATE = 1184,
    };
    enum { IDD = 285 };

    // What the main window keeps about its open file.
    struct OpenFile {
        std::wstring strPath;
        std::int32_t nWidth = 0;      // picture size, as last read from the player control
        std::int32_t nHeight = 0;
        std::int32_t nFrameRate = 0;  // of the latest decoded video frame
    };

    // `file` is null when the main window has no player core: the value fields then stay
    // empty, as they do for an empty path.
    CFileInfoDlg(QWidget *parent, const OpenFile *file);

    // The text of a value field (by control id).
    QString FieldText(int id) const;

    // "%.2f MB" from 1048576 bytes, "%.2f KB" from 1024, else "%d B"; 64-bit, so sizes over
    // 2 GiB show as they are.
    static QString SizeText(std::uint64_t bytes);
    // The part after the last '/' (the whole path when there is none), and the part of a name
    // after its last '.' (the whole name when there is none).
    static QString NameOf(const QString &path);
    static QString TypeOf(const QString &name);
    // The size of the file at `path`, opened for reading and closed again; 0 when it cannot be
    // opened.
    static std::uint64_t SizeOf(const QString &path);

private:
    QLineEdit *m_pName = nullptr;
    QLineEdit *m_pPath = nullptr;
    QLabel *m_pType = nullptr;
    QLabel *m_pSize = nullptr;
    QLabel *m_pResolution = nullptr;
    QLabel *m_pFrameRate = nullptr;
};
