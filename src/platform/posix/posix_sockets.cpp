/*
 * Implements the Sockets port on POSIX with IPv4 BSD sockets, reporting each failure as a
 * Winsock-style kWsa error number mapped from errno. Handles are file descriptors widened to
 * SocketHandle and narrowed back by Fd. Timed receives and accepts first wait with poll, then read
 * without blocking. Connect makes the descriptor non-blocking only for the length of the call.
 * TheSockets hands out one shared instance.
 */
#include "platform/posix/posix_sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/errors.h"

namespace velmora::platform::posix {
namespace {

// A handle too large for int becomes -1, so the system call fails with EBADF, which WsaErrorOf
// reports as kWsaEnotsock.
int Fd(SocketHandle socket) { return socket > 0x7FFFFFFF ? -1 : static_cast<int>(socket); }

// Reads errno, so it must run straight after the failing call, before anything else can change
// errno.
uint32_t LastError() { return WsaErrorOf(errno); }

sockaddr_in ToSockaddr(const SocketAddress& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  // SocketAddress keeps ip and port in host order; they are converted to network order here and
  // back again in FromSockaddr.
  s.sin_port = htons(a.port);
  s.sin_addr.s_addr = htonl(a.ip);
  return s;
}

SocketAddress FromSockaddr(const sockaddr_in& s) { return SocketAddress{ntohl(s.sin_addr.s_addr), ntohs(s.sin_port)}; }

// poll for `events` up to `timeoutMs`: kOk ready, kWsaEtimedout, or the error.
uint32_t WaitFor(int fd, short events, uint32_t timeoutMs, short* revents = nullptr) {
  if (fd < 0) return kWsaEnotsock;
  pollfd p{fd, events, 0};
  // poll takes an int timeout, so longer waits are clamped to the largest int value.
  int timeout = timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(timeoutMs);
  for (;;) {
    int n = ::poll(&p, 1, timeout);
    if (revents != nullptr) *revents = p.revents;
    // POLLNVAL means the descriptor is not open, which is reported the same way as a non-socket.
    if (n > 0) return (p.revents & POLLNVAL) ? uint32_t{kWsaEnotsock} : uint32_t{kOk};
    if (n == 0) return kWsaEtimedout;
    // A poll interrupted by a signal is retried with the same timeout; any other failure is mapped
    // through errno.
    if (errno != EINTR) return LastError();
  }
}

}  // namespace

uint32_t WsaErrorOf(int error) {
  struct Pair {
    int errnoValue;
    uint32_t wsa;
  };
  // Searched linearly; errno values not listed, 0 included, map to kWsaEinval. EPIPE is reported
  // as kWsaEconnreset and EPERM as kWsaEacces.
  static const Pair table[] = {
      {EINTR, kWsaEintr},
      {EBADF, kWsaEnotsock},
      {EACCES, kWsaEacces},
      {EPERM, kWsaEacces},
      {EFAULT, kWsaEfault},
      {EINVAL, kWsaEinval},
      {EMFILE, kWsaEmfile},
      {EAGAIN, kWsaEwouldblock},
      {EINPROGRESS, kWsaEinprogress},
      {ENOTSOCK, kWsaEnotsock},
      {EMSGSIZE, kWsaEmsgsize},
      {EADDRINUSE, kWsaEaddrinuse},
      {EADDRNOTAVAIL, kWsaEaddrnotavail},
      {ENETDOWN, kWsaEnetdown},
      {ENETUNREACH, kWsaEnetunreach},
      {ECONNABORTED, kWsaEconnaborted},
      {ECONNRESET, kWsaEconnreset},
      {EPIPE, kWsaEconnreset},
      {ENOTCONN, kWsaEnotconn},
      {ESHUTDOWN, kWsaEshutdown},
      {ETIMEDOUT, kWsaEtimedout},
      {ECONNREFUSED, kWsaEconnrefused},
      {EHOSTUNREACH, kWsaEhostunreach},
  };
  for (const Pair& p : table) {
    if (p.errnoValue == error) return p.wsa;
  }
  return kWsaEinval;
}

PosixSockets& TheSockets() {
  // Constructed on first use and shared for the rest of the process.
  static PosixSockets sockets;
  return sockets;
}

uint32_t PosixSockets::Startup() { return kOk; }
void PosixSockets::Cleanup() {}

uint32_t PosixSockets::OpenUdp(SocketHandle& socket) {
  // SOCK_CLOEXEC keeps the descriptor from being inherited by programs this process executes.
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return LastError();
  socket = static_cast<SocketHandle>(fd);
  return kOk;
}

uint32_t PosixSockets::OpenTcp(SocketHandle& socket) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return LastError();
  socket = static_cast<SocketHandle>(fd);
  return kOk;
}

uint32_t PosixSockets::SetBroadcast(SocketHandle socket, bool on) {
  int value = on ? 1 : 0;
  return ::setsockopt(Fd(socket), SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0 ? kOk : LastError();
}

uint32_t PosixSockets::SetReuseAddress(SocketHandle socket, bool on) {
  int value = on ? 1 : 0;
  return ::setsockopt(Fd(socket), SOL_SOCKET, SO_REUSEADDR, &value, sizeof value) == 0 ? kOk : LastError();
}

uint32_t PosixSockets::Bind(SocketHandle socket, const SocketAddress& local) {
  sockaddr_in s = ToSockaddr(local);
  return ::bind(Fd(socket), reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0 ? kOk : LastError();
}

uint32_t PosixSockets::LocalAddress(SocketHandle socket, SocketAddress& local) {
  sockaddr_in s{};
  socklen_t length = sizeof s;
  if (::getsockname(Fd(socket), reinterpret_cast<sockaddr*>(&s), &length) != 0) return LastError();
  local = FromSockaddr(s);
  return kOk;
}

uint32_t PosixSockets::SendTo(SocketHandle socket, const SocketAddress& to, std::span<const uint8_t> data,
                              uint32_t& sent) {
  sent = 0;
  sockaddr_in s = ToSockaddr(to);
  // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE that
  // would end the process.
  ssize_t n = ::sendto(Fd(socket), data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&s),
                       sizeof s);
  if (n < 0) return LastError();
  sent = static_cast<uint32_t>(n);
  return kOk;
}

uint32_t PosixSockets::ReceiveFrom(SocketHandle socket, std::span<uint8_t> buffer, uint32_t timeoutMs,
                                   SocketAddress& from, uint32_t& received) {
  received = 0;
  short revents = 0;
  if (uint32_t e = WaitFor(Fd(socket), POLLIN, timeoutMs, &revents); e != kOk) return e;
  sockaddr_in s{};
  socklen_t length = sizeof s;
  // MSG_DONTWAIT keeps this call from blocking past the poll if the datagram is no longer there.
  ssize_t n = ::recvfrom(Fd(socket), buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&s),
                         &length);
  // No data despite a ready poll: a hang-up flag is reported as kWsaEshutdown, and anything else
  // counts as a timeout.
  if (n < 0 && errno == EAGAIN) return (revents & (POLLHUP | POLLRDHUP)) ? uint32_t{kWsaEshutdown} : uint32_t{kWsaEtimedout};
  if (n < 0) return LastError();
  from = FromSockaddr(s);
  received = static_cast<uint32_t>(n);
  return kOk;
}

uint32_t PosixSockets::Shutdown(SocketHandle socket) {
  return ::shutdown(Fd(socket), SHUT_RDWR) == 0 ? kOk : LastError();
}

uint32_t PosixSockets::Close(SocketHandle socket) { return ::close(Fd(socket)) == 0 ? kOk : LastError(); }

uint32_t PosixSockets::Connect(SocketHandle socket, const SocketAddress& to, uint32_t timeoutMs) {
  int fd = Fd(socket);
  // The descriptor is made non-blocking so connect returns at once and the wait can honour
  // timeoutMs; once that succeeds, the original flags are restored before returning on every path.
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return LastError();
  sockaddr_in s = ToSockaddr(to);
  uint32_t result = kOk;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s) != 0) {
    if (errno == EINPROGRESS || errno == EAGAIN) {
      result = WaitFor(fd, POLLOUT, timeoutMs);
      if (result == kOk) {
        int pending = 0;
        socklen_t length = sizeof pending;
        // After POLLOUT, the outcome of the connect itself is read from SO_ERROR; a nonzero value
        // is the errno the attempt failed with.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) {
          result = LastError();
        } else if (pending != 0) {
          result = WsaErrorOf(pending);
        }
      }
    } else {
      result = LastError();
    }
  }
  ::fcntl(fd, F_SETFL, flags);
  return result;
}

uint32_t PosixSockets::Listen(SocketHandle socket, int backlog) {
  return ::listen(Fd(socket), backlog) == 0 ? kOk : LastError();
}

uint32_t PosixSockets::Accept(SocketHandle socket, uint32_t timeoutMs, SocketHandle& client, SocketAddress& peer) {
  client = kNoSocket;
  if (uint32_t e = WaitFor(Fd(socket), POLLIN, timeoutMs); e != kOk) return e;
  sockaddr_in s{};
  socklen_t length = sizeof s;
  // The accepted descriptor also gets SOCK_CLOEXEC; an EAGAIN here is reported as a timeout, the
  // same as a poll that expired.
  int fd = ::accept4(Fd(socket), reinterpret_cast<sockaddr*>(&s), &length, SOCK_CLOEXEC);
  if (fd < 0) return errno == EAGAIN ? kWsaEtimedout : LastError();
  client = static_cast<SocketHandle>(fd);
  peer = FromSockaddr(s);
  return kOk;
}

uint32_t PosixSockets::Send(SocketHandle socket, std::span<const uint8_t> data, uint32_t& sent) {
  sent = 0;
  // Loops until the whole span is sent, since send may take only part of it. A signal interruption
  // retries; any other error returns with sent holding the bytes already written.
  while (sent < data.size()) {
    ssize_t n = ::send(Fd(socket), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    sent += static_cast<uint32_t>(n);
  }
  return kOk;
}

uint32_t PosixSockets::Receive(SocketHandle socket, std::span<uint8_t> buffer, uint32_t timeoutMs,
                               uint32_t& received) {
  received = 0;
  if (uint32_t e = WaitFor(Fd(socket), POLLIN, timeoutMs); e != kOk) return e;
  ssize_t n = ::recv(Fd(socket), buffer.data(), buffer.size(), MSG_DONTWAIT);
  // A count of zero with kOk means the peer closed its side.
  if (n < 0) return errno == EAGAIN ? kWsaEtimedout : LastError();
  received = static_cast<uint32_t>(n);
  return kOk;
}

uint32_t PosixSockets::HostName(std::string& name) {
  char buffer[256] = {};
  // One byte is held back and the buffer starts zeroed, so the name stays terminated even when it
  // is truncated.
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return LastError();
  name = buffer;
  return kOk;
}

uint32_t PosixSockets::HostAddresses(std::vector<uint32_t>& addresses) {
  addresses.clear();
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return LastError();
  std::vector<uint32_t> loopback;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    // Only interfaces that are up and carry an IPv4 address count. Loopback ones are kept apart
    // and used only when no other address was found.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    ((i->ifa_flags & IFF_LOOPBACK) ? loopback : addresses).push_back(ip);
  }
  ::freeifaddrs(list);
  if (addresses.empty()) addresses = loopback;
  return kOk;
}

uint32_t PosixSockets::Resolve(const std::string& name, uint32_t& ip, std::string* canonical) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // SOCK_DGRAM limits the results to one per address rather than one per socket type; only the
  // first result is used, with its address returned in host order.
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* result = nullptr;
  // Every resolver failure, an empty result included, is reported as kWsaHostNotFound.
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return kWsaHostNotFound;
  ip = ntohl(reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
  // When the resolver gives no canonical name, the name as asked is returned instead.
  if (canonical != nullptr) *canonical = result->ai_canonname ? result->ai_canonname : name;
  ::freeaddrinfo(result);
  return kOk;
}

}  // namespace velmora::platform::posix
