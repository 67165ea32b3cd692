// Sets or removes environment variables for the life of a scope.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace vxtest {

// Records the present value of each named variable, then applies the change; the destructor sends
// the recorded values through the same helper, so a variable that was unset before is removed
// again.
class scoped_env {
  public:
    explicit scoped_env(const std::map<std::string, std::optional<std::string>> &changes) {
        for (const auto &[name, value] : changes) {
            const char *old = std::getenv(name.c_str());
            // Copied into a string before apply(), because setenv may invalidate the pointer that
            // getenv returned.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            apply(name, value);
        }
    }
    ~scoped_env() {
        for (const auto &[name, value] : saved_)
            apply(name, value);
    }
    scoped_env(const scoped_env &) = delete;
    scoped_env &operator=(const scoped_env &) = delete;

  private:
    static void apply(const std::string &name, const std::optional<std::string> &value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace vxtest
