/*
 * Wraps Winsock for IPv4 UDP and TCP sockets, with addresses held in host byte order and converted
 * at each call. Startup must succeed before any other call, and Cleanup pairs with it. Timed
 * receives, accepts and connects wait in select first, so a timeout comes back as kWsaEtimedout
 * instead of blocking inside the socket call. Errors are WSAGetLastError values, or kWsaEinval
 * when that reads 0.
 */
#include "platform/win32/win32_api.h"

#include <ws2tcpip.h>

#include "platform/errors.h"
#include "platform/win32/sockets/win32_sockets.h"

namespace velmora::platform::win32 {
namespace {

SOCKET S(SocketHandle socket) { return static_cast<SOCKET>(socket); }

uint32_t LastError() {
  int e = ::WSAGetLastError();
  return e != 0 ? static_cast<uint32_t>(e) : kWsaEinval;
}

sockaddr_in ToSockaddr(const SocketAddress& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_port = htons(a.port);
  s.sin_addr.s_addr = htonl(a.ip);
  return s;
}

SocketAddress FromSockaddr(const sockaddr_in& s) { return SocketAddress{ntohl(s.sin_addr.s_addr), ntohs(s.sin_port)}; }

// Splits milliseconds into seconds and microseconds: 2500 ms gives 2 s and 500000 µs, and 0 makes
// select poll once.
timeval Timeval(uint32_t ms) {
  timeval t{};
  t.tv_sec = static_cast<long>(ms / 1000);
  t.tv_usec = static_cast<long>((ms % 1000) * 1000);
  return t;
}

// select for reading (or writing) up to `timeoutMs`: kOk ready, kWsaEtimedout, or the
// error. For writing, a socket in the exception set (a failed connect) counts as ready
// so the caller reads its pending error.
uint32_t WaitFor(SocketHandle socket, bool write, uint32_t timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(S(socket), &set);
  fd_set except;
  FD_ZERO(&except);
  FD_SET(S(socket), &except);
  timeval t = Timeval(timeoutMs);
  // Winsock ignores the first argument. For reading, only the read set is passed; for writing, the
  // write and exception sets.
  int n = ::select(0, write ? nullptr : &set, write ? &set : nullptr, write ? &except : nullptr, &t);
  if (n > 0) return kOk;
  if (n == 0) return kWsaEtimedout;
  return LastError();
}

}  // namespace

uint32_t Win32Sockets::Startup() {
  WSADATA data{};
  // Asks for Winsock 2.2. The return value is itself the error, since WSAStartup does not go
  // through WSAGetLastError.
  int e = ::WSAStartup(MAKEWORD(2, 2), &data);
  return static_cast<uint32_t>(e);
}

void Win32Sockets::Cleanup() { ::WSACleanup(); }

uint32_t Win32Sockets::OpenUdp(SocketHandle& socket) {
  SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return LastError();
  socket = static_cast<SocketHandle>(s);
  return kOk;
}

uint32_t Win32Sockets::OpenTcp(SocketHandle& socket) {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return LastError();
  socket = static_cast<SocketHandle>(s);
  return kOk;
}

uint32_t Win32Sockets::SetBroadcast(SocketHandle socket, bool on) {
  BOOL value = on ? TRUE : FALSE;
  return ::setsockopt(S(socket), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&value), sizeof value) == 0
             ? kOk
             : LastError();
}

uint32_t Win32Sockets::SetReuseAddress(SocketHandle socket, bool on) {
  BOOL value = on ? TRUE : FALSE;
  return ::setsockopt(S(socket), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&value), sizeof value) == 0
             ? kOk
             : LastError();
}

uint32_t Win32Sockets::Bind(SocketHandle socket, const SocketAddress& local) {
  sockaddr_in s = ToSockaddr(local);
  return ::bind(S(socket), reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0 ? kOk : LastError();
}

uint32_t Win32Sockets::LocalAddress(SocketHandle socket, SocketAddress& local) {
  sockaddr_in s{};
  int length = sizeof s;
  if (::getsockname(S(socket), reinterpret_cast<sockaddr*>(&s), &length) != 0) return LastError();
  local = FromSockaddr(s);
  return kOk;
}

uint32_t Win32Sockets::SendTo(SocketHandle socket, const SocketAddress& to, std::span<const uint8_t> data,
                              uint32_t& sent) {
  sent = 0;
  sockaddr_in s = ToSockaddr(to);
  // sendto takes an int length, so larger spans are capped at 0x7FFFFFFF bytes, and sent reports
  // what actually went out.
  int length = data.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(data.size());
  int n = ::sendto(S(socket), reinterpret_cast<const char*>(data.data()), length, 0,
                   reinterpret_cast<const sockaddr*>(&s), sizeof s);
  if (n == SOCKET_ERROR) return LastError();
  sent = static_cast<uint32_t>(n);
  return kOk;
}

uint32_t Win32Sockets::ReceiveFrom(SocketHandle socket, std::span<uint8_t> buffer, uint32_t timeoutMs,
                                   SocketAddress& from, uint32_t& received) {
  received = 0;
  if (uint32_t e = WaitFor(socket, false, timeoutMs); e != kOk) return e;
  sockaddr_in s{};
  int length = sizeof s;
  int capacity = buffer.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(buffer.size());
  int n = ::recvfrom(S(socket), reinterpret_cast<char*>(buffer.data()), capacity, 0, reinterpret_cast<sockaddr*>(&s),
                     &length);
  if (n == SOCKET_ERROR) {
    uint32_t e = LastError();
    // WSAEMSGSIZE means the buffer was filled from a longer datagram. That case counts as success,
    // with received equal to the capacity and the rest of the datagram lost.
    if (e != kWsaEmsgsize) return e;
    n = capacity;  // Winsock cuts a longer datagram to the buffer, as BSD sockets do
  }
  from = FromSockaddr(s);
  received = static_cast<uint32_t>(n);
  return kOk;
}

uint32_t Win32Sockets::Shutdown(SocketHandle socket) {
  return ::shutdown(S(socket), SD_BOTH) == 0 ? kOk : LastError();
}

uint32_t Win32Sockets::Close(SocketHandle socket) { return ::closesocket(S(socket)) == 0 ? kOk : LastError(); }

uint32_t Win32Sockets::Connect(SocketHandle socket, const SocketAddress& to, uint32_t timeoutMs) {
  // The socket is non-blocking only during the attempt, so select can bound the wait. It is set
  // back to blocking whatever the result, and a failure to restore it is not reported.
  u_long nonBlocking = 1;
  if (::ioctlsocket(S(socket), FIONBIO, &nonBlocking) != 0) return LastError();
  sockaddr_in s = ToSockaddr(to);
  uint32_t result = kOk;
  if (::connect(S(socket), reinterpret_cast<const sockaddr*>(&s), sizeof s) != 0) {
    uint32_t e = LastError();
    if (e == kWsaEwouldblock || e == kWsaEinprogress) {
      result = WaitFor(socket, true, timeoutMs);
      if (result == kOk) {
        int pending = 0;
        int length = sizeof pending;
        // Writability alone does not mean success: SO_ERROR holds the connect's outcome, and reads
        // 0 when it completed.
        if (::getsockopt(S(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &length) != 0) {
          result = LastError();
        } else if (pending != 0) {
          result = static_cast<uint32_t>(pending);
        }
      }
    } else {
      result = e;
    }
  }
  u_long blocking = 0;
  ::ioctlsocket(S(socket), FIONBIO, &blocking);
  return result;
}

uint32_t Win32Sockets::Listen(SocketHandle socket, int backlog) {
  return ::listen(S(socket), backlog) == 0 ? kOk : LastError();
}

uint32_t Win32Sockets::Accept(SocketHandle socket, uint32_t timeoutMs, SocketHandle& client, SocketAddress& peer) {
  // client stays kNoSocket on every failure path, a timeout included.
  client = kNoSocket;
  if (uint32_t e = WaitFor(socket, false, timeoutMs); e != kOk) return e;
  sockaddr_in s{};
  int length = sizeof s;
  SOCKET c = ::accept(S(socket), reinterpret_cast<sockaddr*>(&s), &length);
  if (c == INVALID_SOCKET) return LastError();
  client = static_cast<SocketHandle>(c);
  peer = FromSockaddr(s);
  return kOk;
}

uint32_t Win32Sockets::Send(SocketHandle socket, std::span<const uint8_t> data, uint32_t& sent) {
  sent = 0;
  // send may take only part of the data, so the loop continues from the first unsent byte, in
  // chunks of at most 0x10000000 bytes. It ends when all is sent or an error stops it; sent then
  // tells how much went out before the error.
  while (sent < data.size()) {
    size_t left = data.size() - sent;
    int chunk = left > 0x10000000 ? 0x10000000 : static_cast<int>(left);
    int n = ::send(S(socket), reinterpret_cast<const char*>(data.data() + sent), chunk, 0);
    if (n == SOCKET_ERROR) return LastError();
    sent += static_cast<uint32_t>(n);
  }
  return kOk;
}

uint32_t Win32Sockets::Receive(SocketHandle socket, std::span<uint8_t> buffer, uint32_t timeoutMs,
                               uint32_t& received) {
  received = 0;
  if (uint32_t e = WaitFor(socket, false, timeoutMs); e != kOk) return e;
  int capacity = buffer.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(buffer.size());
  // Since the wait reported data ready, a return of 0 bytes here means the peer closed the
  // connection.
  int n = ::recv(S(socket), reinterpret_cast<char*>(buffer.data()), capacity, 0);
  if (n == SOCKET_ERROR) return LastError();
  received = static_cast<uint32_t>(n);
  return kOk;
}

uint32_t Win32Sockets::HostName(std::string& name) {
  char buffer[256] = {};
  // One byte is held back, so the zeroed array stays terminated even for a name that fills the
  // rest.
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return LastError();
  name = buffer;
  return kOk;
}

uint32_t Win32Sockets::HostAddresses(std::vector<uint32_t>& addresses) {
  addresses.clear();
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return LastError();
  hostent* host = ::gethostbyname(name);
  if (host == nullptr) return LastError();
  // Only IPv4 answers with 4-byte addresses are accepted. Each address is copied out of the shared
  // hostent and turned to host order.
  if (host->h_addrtype != AF_INET || host->h_length != 4) return kWsaHostNotFound;
  for (char** a = host->h_addr_list; a != nullptr && *a != nullptr; ++a) {
    uint32_t network = 0;
    memcpy(&network, *a, 4);
    addresses.push_back(ntohl(network));
  }
  return kOk;
}

uint32_t Win32Sockets::Resolve(const std::string& name, uint32_t& ip, std::string* canonical) {
  // The resolver takes the name in the system's ANSI code page.
  std::wstring wide = Wide(name);
  // With -1 the length includes the terminator. If the conversion fails, a one-byte empty string
  // is resolved instead.
  int size = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string ansi(size > 0 ? static_cast<size_t>(size) : 1, '\0');
  if (size > 0) ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), size, nullptr, nullptr);
  hostent* host = ::gethostbyname(ansi.c_str());
  // Only the first IPv4 address is returned. Any failure or non-IPv4 answer reads as
  // kWsaHostNotFound, not the resolver's own error.
  if (host == nullptr || host->h_addrtype != AF_INET || host->h_length != 4 || host->h_addr_list[0] == nullptr) {
    return kWsaHostNotFound;
  }
  uint32_t network = 0;
  memcpy(&network, host->h_addr_list[0], 4);
  ip = ntohl(network);
  // Falls back to the name as given when the resolver returns no canonical name.
  if (canonical != nullptr) *canonical = host->h_name != nullptr ? host->h_name : name;
  return kOk;
}

}  // namespace velmora::platform::win32
