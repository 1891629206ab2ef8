#pragma once
// What the tests of the main window share: waiting for the window to reach a state
// (WaitFor.h), and a window shown in English (whichever pack an earlier window of the process
// loaded), with its persisted values in a folder of the test's own.
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CKorvexDlg.h"
#include "WaitFor.h"
#include "korvex/SettingsStore.h"

// A main window stored as English, shown and exposed; null (with a failure) otherwise.
inline std::unique_ptr<CKorvexDlg> ShowEnglishWindow(const std::filesystem::path &settings) {
    korvex::SettingsStore store(settings);
    if (!store.open() || !store.setNumber("Korvex Language", 2)) {
        ADD_FAILURE() << "cannot store the language in " << settings;
        return nullptr;
    }
    auto dlg = std::make_unique<CKorvexDlg>(nullptr, settings);
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get())) {
        ADD_FAILURE() << "the window was not shown";
        return nullptr;
    }
    return dlg;
}
