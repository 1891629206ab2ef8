#pragma once
// The application object: runs the main window modally; the process ends when it closes.
#include <QApplication>

class CKorvexApp : public QApplication {
    Q_OBJECT
public:
    CKorvexApp(int &argc, char **argv);

    // Builds the main window, runs it, destroys it. Returns false: nothing runs after it.
    bool InitInstance();
};
