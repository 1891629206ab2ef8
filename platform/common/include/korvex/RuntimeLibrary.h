#pragma once
// Where a library loaded at run time (dlopen) is found: next to the program first, then in the
// installed package's private library folder, then in the build tree's lib/ beside bin/.
#include <string>

namespace korvex {

// The full path of the first folder above that holds `fileName` (e.g. "libFileEdit.so"), or
// `fileName` itself when none does, so that dlopen then searches the program's RUNPATH and the
// system's folders.
std::string RuntimeLibraryPath(const std::string &fileName);

}  // namespace korvex
