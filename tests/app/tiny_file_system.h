#pragma once

// A real full disk for tests of the writers' failure paths: a tmpfs of a few kilobytes mounted
// on a folder while the object lives. Mounting needs the right to mount; tests skip without it.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quelt::test {

inline bool runningAsRoot() {
  return ::geteuid() == 0;
}

class TinyFileSystem {
public:
  explicit TinyFileSystem(std::filesystem::path where) : path_(std::move(where)) {
    std::filesystem::create_directories(path_);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~TinyFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  TinyFileSystem(const TinyFileSystem&) = delete;
  TinyFileSystem& operator=(const TinyFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }

  // Writes a filler file until the file system refuses more.
  void fill() const {
    std::ofstream out(path_ / "filler", std::ios::binary);
    const std::string block(512, 'f');
    for (int i = 0; i < 1024 && out; ++i)
      out.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
  }

private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

} // namespace quelt::test
