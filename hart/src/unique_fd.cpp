// Closing a file descriptor once.
#include "hart/unique_fd.hpp"

#include <unistd.h>

namespace hart {

void UniqueFd::Reset(int fd) noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace hart
