// Sockets port: a thin portable wrapper over Windows Sockets and BSD sockets, IPv4 only.
// Sockets are real on both builds: the Windows adapter (platform/win32) calls Winsock,
// the native adapter (platform/posix) the BSD calls. Every failing call returns the
// Windows Sockets error number (WSAE...) it stands for, so messages read the same on
// both builds.
//
// Waits (receive, accept and connect time-outs) are the system's own waits on the
// socket (select), bounded by the caller's time-out: they end at once when data
// arrives or the socket is shut down. They are the only waits of the program that
// do not run on the clock port, because they wait for a real peer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace velmora::platform {

using SocketHandle = uintptr_t;
inline constexpr SocketHandle kNoSocket = ~SocketHandle(0);  // INVALID_SOCKET

// Windows Sockets error numbers the program tells apart.
enum : uint32_t {
  kWsaEintr = 10004,
  kWsaEbadf = 10009,
  kWsaEacces = 10013,
  kWsaEfault = 10014,
  kWsaEinval = 10022,
  kWsaEmfile = 10024,
  kWsaEwouldblock = 10035,
  kWsaEinprogress = 10036,
  kWsaEnotsock = 10038,
  kWsaEmsgsize = 10040,
  kWsaEaddrinuse = 10048,
  kWsaEaddrnotavail = 10049,
  kWsaEnetdown = 10050,
  kWsaEnetunreach = 10051,
  kWsaEconnaborted = 10053,
  kWsaEconnreset = 10054,
  kWsaEnotconn = 10057,
  kWsaEshutdown = 10058,
  kWsaEtimedout = 10060,
  kWsaEconnrefused = 10061,
  kWsaEhostunreach = 10065,
  kWsaHostNotFound = 11001,
};

// An IPv4 socket address: the address in host byte order (127.0.0.1 = 0x7F000001).
struct SocketAddress {
  uint32_t ip = 0;
  uint16_t port = 0;
  bool operator==(const SocketAddress&) const = default;
};

inline constexpr uint32_t kIpAny = 0;                  // INADDR_ANY
inline constexpr uint32_t kIpBroadcast = 0xFFFFFFFFu;  // INADDR_BROADCAST, 255.255.255.255
inline constexpr uint32_t kIpLoopback = 0x7F000001u;   // 127.0.0.1

// Dotted-decimal text of an address ("192.168.1.20").
std::string FormatIpv4(uint32_t ip);
// Strict dotted-decimal IPv4 (four decimal parts 0..255, nothing else): false otherwise.
bool ParseIpv4(const std::string& text, uint32_t& ip);

class Sockets {
 public:
  virtual ~Sockets() = default;

  // WSAStartup (version 2.2) / nothing on BSD sockets; WSACleanup / nothing.
  virtual uint32_t Startup() = 0;
  virtual void Cleanup() = 0;

  // socket(AF_INET, SOCK_DGRAM / SOCK_STREAM).
  virtual uint32_t OpenUdp(SocketHandle& socket) = 0;
  virtual uint32_t OpenTcp(SocketHandle& socket) = 0;
  // SO_BROADCAST; SO_REUSEADDR (before Bind).
  virtual uint32_t SetBroadcast(SocketHandle socket, bool on) = 0;
  virtual uint32_t SetReuseAddress(SocketHandle socket, bool on) = 0;
  virtual uint32_t Bind(SocketHandle socket, const SocketAddress& local) = 0;
  // getsockname.
  virtual uint32_t LocalAddress(SocketHandle socket, SocketAddress& local) = 0;
  // One datagram; `sent` = the bytes the system took.
  virtual uint32_t SendTo(SocketHandle socket, const SocketAddress& to, std::span<const uint8_t> data,
                          uint32_t& sent) = 0;
  // Waits up to `timeoutMs` for a datagram (kWsaEtimedout when none came), then takes
  // one of at most the buffer's size (a longer datagram is cut to the buffer; its
  // first bytes are kept and `received` is the buffer's size). `from` = its sender.
  virtual uint32_t ReceiveFrom(SocketHandle socket, std::span<uint8_t> buffer, uint32_t timeoutMs,
                               SocketAddress& from, uint32_t& received) = 0;
  // shutdown(both directions): a waiting receive ends.
  virtual uint32_t Shutdown(SocketHandle socket) = 0;
  // closesocket / close.
  virtual uint32_t Close(SocketHandle socket) = 0;

  // Non-blocking connect, then a wait up to `timeoutMs` for the socket to become
  // writable and its pending error; the socket is left blocking again. kOk connected,
  // kWsaEtimedout when the wait ended first, otherwise the connection's error.
  virtual uint32_t Connect(SocketHandle socket, const SocketAddress& to, uint32_t timeoutMs) = 0;
  virtual uint32_t Listen(SocketHandle socket, int backlog) = 0;
  // Waits up to `timeoutMs` for a connection (kWsaEtimedout when none came).
  virtual uint32_t Accept(SocketHandle socket, uint32_t timeoutMs, SocketHandle& client, SocketAddress& peer) = 0;
  // Sends all the bytes (looping over partial sends); `sent` = what went.
  virtual uint32_t Send(SocketHandle socket, std::span<const uint8_t> data, uint32_t& sent) = 0;
  // Waits up to `timeoutMs` for bytes, then takes what is there (at most the buffer).
  // `received` 0 with kOk: the peer closed the connection.
  virtual uint32_t Receive(SocketHandle socket, std::span<uint8_t> buffer, uint32_t timeoutMs,
                           uint32_t& received) = 0;

  // gethostname.
  virtual uint32_t HostName(std::string& name) = 0;
  // The computer's IPv4 addresses, in the order the system gives them. Windows: the
  // resolver's addresses of the host name (gethostbyname). BSD: the addresses of the
  // interfaces that are up (getifaddrs), loopback only when there is no other, so a
  // private network namespace answers with its own interfaces.
  virtual uint32_t HostAddresses(std::vector<uint32_t>& addresses) = 0;
  // The first IPv4 address of a host name (the resolver); kWsaHostNotFound when none.
  // `canonical` (optional) = the resolver's canonical name.
  virtual uint32_t Resolve(const std::string& name, uint32_t& ip, std::string* canonical = nullptr) = 0;
};

}  // namespace velmora::platform
