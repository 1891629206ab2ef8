#pragma once
// Sets LC_ALL for one scope: the system language the main window asks for at a first start.
#include <cstdlib>
#include <optional>
#include <string>

class ScopedLocale {
public:
    explicit ScopedLocale(const char *name) {
        if (const char *old = std::getenv("LC_ALL")) m_old = old;
        ::setenv("LC_ALL", name, 1);
    }
    ~ScopedLocale() {
        if (m_old) ::setenv("LC_ALL", m_old->c_str(), 1);
        else ::unsetenv("LC_ALL");
    }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    std::optional<std::string> m_old;
};
