#pragma once
// An export's output file, written whole or not at all: into a new temporary file in the
// same folder, renamed over the name when everything is written. Whatever the name was
// (a file, or a link to one, which is replaced and never followed) stays as it was until
// then, and a failure leaves nothing behind. A device or a pipe (/dev/stdout, a FIFO) is
// written into as it is.

#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <memory>
#include <ostream>
#include <string>

namespace meriskad {

// One export failed; the message is the user's one line about it.
struct ExportFailure {
  std::string message;
  bool endsTheRun = false;  // standard output failed: no other piece can be written either
};

class OutputFile {
 public:
  // Standard output for "-". Throws ExportFailure when the temporary file cannot be made.
  explicit OutputFile(std::string name);
  // Removes the temporary file unless close() renamed it.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* get() const { return file_; }
  // The same file as a stream.
  std::ostream& stream();
  const std::string& name() const { return name_; }
  // Everything written reached the file and the file has its name, or ExportFailure says
  // why not.
  void close();

 private:
  std::string name_;
  std::string temporary_;  // empty for standard output, and once renamed
  std::FILE* file_ = nullptr;
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

}  // namespace meriskad
