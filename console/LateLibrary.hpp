#pragma once
// A shared library opened at its first use instead of linked, so that a start maps and
// relocates only what every run needs: libarchive is wanted for packs alone, libpng and
// giflib for the exports alone. Each user lists its calls and binds them here; the
// handle is kept for the rest of the process.

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace meriskad {

// `Missing` is the user's own failure, made from a sentence: a library that is not
// installed, is not a shared object or lacks a call cannot be used at all.
template <typename Missing>
class LateLibrary {
 public:
  // `missing` is what the user is told when `soname` cannot be opened.
  LateLibrary(const char* soname, const std::string& missing)
      // RTLD_NOW: a library that lacks a call the library needs itself is found out here,
      // not in the middle of a piece of work.
      : soname_(soname), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) throw Missing(missing);
  }

  // Points `call` at the library's function `name`.
  template <typename Call>
  void bind(Call*& call, const char* name) const {
    static_assert(std::is_function_v<Call>);
    call = reinterpret_cast<Call*>(::dlsym(handle_, name));
    if (call == nullptr) throw Missing(std::string(soname_) + " has no " + name);
  }

 private:
  const char* soname_;
  void* handle_;
};

}  // namespace meriskad
