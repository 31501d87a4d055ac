#include "app/OutputFile.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>

#include "app/RunMessages.hpp"

namespace meriskad {

namespace {

[[noreturn]] void failWithErrno(std::string_view name) {
  throw ExportFailure{"cannot write " + quotedName(name) + ": " + std::strerror(errno),
                      name == "-"};
}

// The mode a file made with open(2)'s 0666 gets: mkstemp's own is 0600.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Whether the name is a place to write into as it is: a device, a pipe or a folder (which
// then fails as one), or a link to one of them, such as /dev/stdout. A regular file, a link
// to one or to nothing, and a name not there yet are written through a temporary file.
bool writtenInPlace(const std::string& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) return false;
  if (S_ISLNK(status.st_mode) && ::stat(name.c_str(), &status) != 0) return false;
  return !S_ISREG(status.st_mode);
}

}  // namespace

OutputFile::OutputFile(std::string name) : name_(std::move(name)) {
  if (name_ == "-") {
    file_ = stdout;
    return;
  }
  if (writtenInPlace(name_)) {
    file_ = std::fopen(name_.c_str(), "wb");
    if (file_ == nullptr) failWithErrno(name_);
    return;
  }
  const std::filesystem::path folder = std::filesystem::path(name_).parent_path();
  temporary_ = (folder.empty() ? std::filesystem::path(".") : folder) / ".meriskad-XXXXXX";
  const int fd = ::mkstemp(temporary_.data());
  if (fd < 0) {
    temporary_.clear();
    failWithErrno(name_);
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr || ::fchmod(fd, newFileMode()) != 0) {
    const int error = errno;
    if (file_ == nullptr) ::close(fd);
    errno = error;
    failWithErrno(name_);
  }
}

OutputFile::~OutputFile() {
  stream_.reset();
  buffer_.reset();
  if (file_ != nullptr && file_ != stdout) std::fclose(file_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

std::ostream& OutputFile::stream() {
  if (file_ == stdout) return std::cout;
  if (!stream_) {
    buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(file_, std::ios::out);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
  }
  return *stream_;
}

void OutputFile::close() {
  if (stream_) stream_->flush();
  const bool streamed = !stream_ || stream_->good();
  if (file_ == stdout) {
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) failWithErrno(name_);
    return;
  }
  stream_.reset();
  buffer_.reset();
  std::FILE* file = std::exchange(file_, nullptr);
  const bool written = streamed && std::fflush(file) == 0 && std::ferror(file) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    errno = written ? errno : writeError;
    if (errno == 0) errno = EIO;
    failWithErrno(name_);
  }
  if (!temporary_.empty() && std::rename(temporary_.c_str(), name_.c_str()) != 0)
    failWithErrno(name_);
  temporary_.clear();
}

}  // namespace meriskad
