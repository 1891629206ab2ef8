#include "CAboutDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "CTarnCtrl.h"
#include "CommandIds.h"

using namespace korvex::cmd;

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QString::number(IDD_ABOUTBOX));
    setWindowTitle(QStringLiteral(" Player"));
    auto *layout = new QHBoxLayout(this);
    auto *icon = new QLabel(this);
    icon->setObjectName(QString::number(IDC_ABOUT_ICON));
    icon->setPixmap(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MediaPlay).pixmap(32, 32)
                                          : windowIcon().pixmap(32, 32));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("Player, V6.3.1.5 lite version"), this));

    // The version comes through an engine object that holds no port; its destruction stops
    // and frees port -1, which the library refuses harmlessly.
    std::uint32_t version = 0;
    {
        CTarnCtrl engine;
        version = engine.GetSdkVersion();
    }
    auto *library = new QLabel(LibraryVersionText(version), this);
    library->setObjectName(QString::number(IDC_LIBRARY_VERSION));
    texts->addWidget(library);
    layout->addLayout(texts);

    // Closed with the title bar's close button or Esc; the OK button stays hidden.
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(IDOK));
    ok->hide();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutDlg::LibraryVersionText(std::uint32_t version) {
    return QString::asprintf("StreamPlay.dll, %d.%d.%d.%d", static_cast<int>(version >> 24 & 0xFF),
                             static_cast<int>(version >> 16 & 0xFF), static_cast<int>(version >> 8 & 0xFF),
                             static_cast<int>(version & 0xFF));
}
