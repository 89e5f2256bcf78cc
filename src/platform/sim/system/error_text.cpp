// The English texts that FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | IGNORE_INSERTS)
// gives for Win32 error numbers, without the trailing line end.
#include <algorithm>
#include <iterator>

#include "platform/sim/core.h"

namespace velmora::sim {
namespace {

// One row of the look-up table: a Win32 error number and the exact message returned for it. Only
// the numbers listed have a text; every other number yields an empty string.
struct ErrorTextEntry {
  // A plain Win32 error number. HRESULT forms are reduced before the search, so no row holds
  // facility bits.
  uint32_t code;
  // Points to a string literal with static storage, so it stays valid for the whole program. Texts
  // such as the one for 193 keep their "%1" unexpanded, since inserts are ignored.
  const char* text;
};

// Sorted by code.
constexpr ErrorTextEntry kErrorTexts[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {11, "An attempt was made to load a program with an incorrect format."},
    {13, "The data is invalid."},
    {14, "Not enough memory resources are available to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {21, "The device is not ready."},
    {32, "The process cannot access the file because it is being used by another process."},
    {38, "Reached the end of the file."},
    {50, "The request is not supported."},
    {53, "The network path was not found."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {112, "There is not enough space on the disk."},
    {120, "This function is not supported on this system."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {126, "The specified module could not be found."},
    {127, "The specified procedure could not be found."},
    {145, "The directory is not empty."},
    {161, "The specified path is invalid."},
    {183, "Cannot create a file when that file already exists."},
    {193, "%1 is not a valid Win32 application."},
    {203, "The system could not find the environment option that was entered."},
    {206, "The filename or extension is too long."},
    {231, "All pipe instances are busy."},
    {232, "The pipe is being closed."},
    {234, "More data is available."},
    {258, "The wait operation timed out."},
    {259, "No more data is available."},
    {267, "The directory name is invalid."},
    {681, "The create operation stopped after reaching a symbolic link."},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {997, "Overlapped I/O operation is in progress."},
    {1004, "Invalid flags."},
    {1051, "A stop control has been sent to a service that other running services are dependent on."},
    {1052, "The requested control is not valid for this service."},
    {1053, "The service did not respond to the start or control request in a timely fashion."},
    {1056, "An instance of the service is already running."},
    {1058,
     "The service cannot be started, either because it is disabled or because it has no enabled devices "
     "associated with it."},
    {1060, "The specified service does not exist as an installed service."},
    {1061, "The service cannot accept control messages at this time."},
    {1062, "The service has not been started."},
    {1067, "The process terminated unexpectedly."},
    {1072, "The specified service has been marked for deletion."},
    {1073, "The specified service already exists."},
    {1078, "The name is already in use as either a service name or a service display name."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1155, "No application is associated with the specified file for this operation."},
    {1156, "An error occurred in sending the command to the application."},
    {1157, "One of the library files needed to run this application cannot be found."},
    {1167, "The device is not connected."},
    {1168, "Element not found."},
    {1223, "The operation was canceled by the user."},
    {1300, "Not all privileges or groups referenced are assigned to the caller."},
    {1313, "A specified privilege does not exist."},
    {1314, "A required privilege is not held by the client."},
    {1460, "This operation returned because the timeout period expired."},
    {1639, "Invalid command line argument. Consult the Windows Installer SDK for detailed command line help."},
    {1722, "The RPC server is unavailable."},
    {1726, "The remote procedure call failed."},
    {1796, "The specified port is unknown."},
    {1797, "The printer driver is unknown."},
    {1798, "The print processor is unknown."},
    {1801, "The printer name is invalid."},
    {1802, "The printer already exists."},
    {1805, "The environment specified is invalid."},
    {1812, "The specified image file did not contain a resource section."},
    {1813, "The specified resource type cannot be found in the image file."},
    {1814, "The specified resource name cannot be found in the image file."},
    {1921, "The name of the file cannot be resolved by the system."},
    {3000, "The specified print monitor is unknown."},
    {3001, "The specified printer driver is currently in use."},
    {3002, "The spool file was not found."},
    {3006, "The specified print monitor has already been installed."},
    {3008, "The specified print monitor is currently in use."},
    {3009, "The requested operation is not allowed when there are jobs queued to the printer."},
    {3015, "The specified printer driver package is currently in use."},
    {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {10022, "An invalid argument was supplied."},
    {10035, "A non-blocking socket operation could not be completed immediately."},
    {10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
    {10049, "The requested address is not valid in its context."},
    {10051, "A socket operation was attempted to an unreachable network."},
    {10054, "An existing connection was forcibly closed by the remote host."},
    {10060,
     "A connection attempt failed because the connected party did not properly respond after a period of "
     "time, or established connection failed because connected host has failed to respond."},
    {10061, "No connection could be made because the target machine actively refused it."},
    {10065, "A socket operation was attempted to an unreachable host."},
    {10091,
     "WSAStartup cannot function at this time because the underlying system it uses to provide network "
     "services is currently unavailable."},
    {10092, "The Windows Sockets version requested is not supported."},
    {10093, "Either the application has not called WSAStartup, or WSAStartup failed."},
};

// The binary search in SystemErrorText depends on ascending codes, and this check stops the build
// when a row is added out of order. Equal neighbours still pass the check; the search would then
// only ever reach the first of them.
static_assert(std::is_sorted(std::begin(kErrorTexts), std::end(kErrorTexts),
                             [](const ErrorTextEntry& a, const ErrorTextEntry& b) { return a.code < b.code; }));

}  // namespace

// Gives the message for a Win32 error number or a FACILITY_WIN32 HRESULT, or "" when there is no
// row. Examples: 0x80070005 is masked to 5 and gives "Access is denied."; 0x80070000 becomes 0 and
// gives "The operation completed successfully."; 0x80004005 is not of that facility, keeps its
// full value, matches nothing and gives "".
std::string SystemErrorText(uint32_t code) {
  // An HRESULT of FACILITY_WIN32 has the text of its Win32 error, as FormatMessage gives it.
  if ((code & 0xFFFF0000u) == 0x80070000u) code &= 0xFFFFu;
  // Binary search for the first row whose code is not below the one sought, taking the element
  // first and the number second as lower_bound requires. For 7, which has no row, it stops at the
  // row for 8.
  auto it = std::lower_bound(std::begin(kErrorTexts), std::end(kErrorTexts), code,
                             [](const ErrorTextEntry& e, uint32_t c) { return e.code < c; });
  // The search may stop past the end (any code above 10093) or at a larger code (7 landing on 8).
  // Either way there is no text, and the caller gets "" instead of the neighbouring message.
  if (it == std::end(kErrorTexts) || it->code != code) return "";
  // Copies the literal into a new std::string, so the caller owns its own copy.
  return it->text;
}

}  // namespace velmora::sim
