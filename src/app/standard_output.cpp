#include "app/standard_output.h"

#include "files/folder.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace quelt::app {

namespace {

// Standard output's bytes, written with write(2) and every result checked; the reason of the
// first failure is kept, and nothing is written after it.
class CheckedOutput final : public std::streambuf {
public:
  CheckedOutput() { setp(buffer_, buffer_ + sizeof buffer_); }
  int error() const { return error_; }

protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

private:
  bool drain() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
      const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0)
        error_ = written < 0 ? errno : EIO;
      else
        next += written;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0;
  }

  char buffer_[1 << 16];
  int error_ = 0;
};

CheckedOutput& checkedOutput() {
  static CheckedOutput output;
  return output;
}

// std::cout's own buffer, put back when the command is done: the checked one goes before it.
std::streambuf*& ownBuffer() {
  static std::streambuf* own = nullptr;
  return own;
}

bool isOpen(int descriptor) {
  return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

} // namespace

void checkStandardOutput() {
  if (!isOpen(STDIN_FILENO)) ::open("/dev/null", O_RDONLY);
  if (!isOpen(STDOUT_FILENO)) ::open("/dev/null", O_RDONLY);
  if (!isOpen(STDERR_FILENO)) ::open("/dev/null", O_WRONLY);
  ownBuffer() = std::cout.rdbuf(&checkedOutput());
  // On a terminal each line shows as soon as it is written, beside the messages on standard error.
  if (::isatty(STDOUT_FILENO) != 0) std::cout.setf(std::ios::unitbuf);
}

int finishStandardOutput(int status) {
  std::cout.flush();
  if (ownBuffer() != nullptr) std::cout.rdbuf(ownBuffer());
  int error = checkedOutput().error();
  if (error == 0 && ::close(STDOUT_FILENO) != 0 && errno != EBADF) error = errno;
  if (error == 0) return status;
  std::cerr << "quelt-analysis: cannot write to standard output: " << files::errorText(error)
            << '\n';
  return status == 2 ? 2 : 1;
}

} // namespace quelt::app
