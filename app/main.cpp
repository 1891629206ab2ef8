#include "CKorvexApp.h"

int main(int argc, char **argv) {
    CKorvexApp app(argc, argv);
    app.InitInstance();
    return 0;
}
