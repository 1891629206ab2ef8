/*
 * Keeps the main-owner pointer in an atomic, so library threads read it while the window's thread
 * sets or clears it; acquire pairs with release.
 */
#include "CPlayerOwner.h"

#include <atomic>

namespace {
std::atomic<CPlayerOwner *> g_pMainOwner{nullptr};
}

CPlayerOwner *CPlayerOwner::Main() { return g_pMainOwner.load(std::memory_order_acquire); }

void CPlayerOwner::SetMain(CPlayerOwner *owner) {
    g_pMainOwner.store(owner, std::memory_order_release);
}
