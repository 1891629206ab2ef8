#pragma once
// An environment variable set for the life of the object: how tests switch on the libraries'
// disk-fault hooks (korvex/TestHooks.h), which the programs they start inherit.
#include <cstdlib>
#include <string>

namespace korvex::test {

class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
};

}  // namespace korvex::test
