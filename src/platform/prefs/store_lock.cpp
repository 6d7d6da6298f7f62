#include "platform/prefs/store_lock.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/prefs/store_location.hpp"

namespace hm {

StoreLock::StoreLock(const std::filesystem::path& store) {
  const std::filesystem::path file = store_file_behind(store);
  lock_path_ = file;
  lock_path_ += ".lock";
  // A folder or device where the store should be is refused, with its own message, when the
  // store is opened; no lock file is left beside it ("/dev/null.lock").
  std::error_code status_error;
  const auto status = std::filesystem::status(file, status_error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return;
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  fd_ = ::open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // Why the lock file could not be made; the read-only retry below would only add "no such
  // file" when it was never there.
  const int create_error = errno;
  if (fd_ < 0) fd_ = ::open(lock_path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    note_ = "no lock file '" + lock_path_.string() + "' (" + std::strerror(create_error) + ")";
    return;
  }
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      conflict_ = "the preference store '" + store.string() +
                  "' is in use by another running game (it holds '" + lock_path_.string() +
                  "'); close that game first";
    } else {
      note_ = "cannot lock '" + lock_path_.string() + "' (" + std::strerror(errno) + ")";
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace hm
