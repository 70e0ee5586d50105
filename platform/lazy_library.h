// A shared library opened when it is first needed instead of at start, and
// its functions found by name. The library stays loaded for the life of the
// process.
#pragma once

#include <dlfcn.h>

#include <string>

namespace quorl {

class LazyLibrary {
public:
    // Opens the library; on failure error() says why.
    explicit LazyLibrary(const char* soname) : soname_(soname) {
        handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            fail(why ? why : "");
        }
    }

    // Finds one function; a missing one makes the whole library unusable.
    template <typename Fn>
    void find(Fn& fn, const char* name) {
        fn = nullptr;
        if (!handle_) return;
        dlerror();
        fn = reinterpret_cast<Fn>(dlsym(handle_, name));
        if (!fn && error_.empty()) fail(std::string(name) + " is missing");
    }

    bool ok() const { return handle_ && error_.empty(); }
    // "<soname> could not be loaded: <why>", or empty.
    const std::string& error() const { return error_; }

private:
    void fail(const std::string& why) {
        error_ = soname_ + " could not be loaded: " + (why.empty() ? "unknown error" : why);
    }
    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace quorl
