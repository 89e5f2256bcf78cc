// The machine's handle table: every handle the simulated services hand out (service
// manager and service handles, loaded modules, named mutexes, open files) lives here,
// typed by its kind, so a handle of one kind never passes for another and every kind
// counts its open handles the same way.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace velmora::sim {

enum class HandleKind : uint8_t {
  ServiceManager,  // OpenSCManager
  Service,         // OpenService / CreateService; object = the service's name
  Module,          // LoadLibrary; object = the module's file name; counted references
  Mutex,           // CreateMutex; object = the name ("" = unnamed)
  File,            // CreateFile; object = the file's long path in lower case
  Printer,         // OpenPrinter / AddPrinter; object = the printer's name
  Xcv,             // OpenPrinter(",XcvMonitor <name>"); object = the monitor's name
  BluetoothRadioFind,    // BluetoothFindFirstRadio; object = the radios still to give
  BluetoothRadio,        // a radio; object = its name
  BluetoothDeviceFind,   // BluetoothFindFirstDevice; object = the addresses still to give
  BluetoothRegistration, // BluetoothRegisterForAuthenticationEx; object = the address
};

struct HandleEntry {
  HandleKind kind = HandleKind::File;
  std::string object;   // what the handle stands for
  uint32_t access = 0;  // the rights granted (generic rights mapped)
  int references = 1;   // LoadLibrary of a loaded module adds one
};

class HandleTable {
 public:
  // A new handle of the kind (numbered in the kind's own range).
  uintptr_t Open(HandleKind kind, std::string object, uint32_t access = 0);
  // The open handle, when it is of that kind; else null (closed, never given, 0, or a
  // handle of another kind).
  HandleEntry* Find(uintptr_t handle, HandleKind kind);
  // The first open handle of the kind for the object (names compare as the kind
  // compares them), or 0.
  uintptr_t FindObject(HandleKind kind, std::string_view object) const;
  // Closes a handle of that kind; false when there is none.
  bool Close(uintptr_t handle, HandleKind kind);
  // Every open handle of the kind for `object` now stands for `renamed`.
  void RenameObject(HandleKind kind, std::string_view object, const std::string& renamed);
  // Open handles of the kind, of one object or of all.
  size_t Count(HandleKind kind) const;
  size_t Count(HandleKind kind, std::string_view object) const;

 private:
  std::map<uintptr_t, HandleEntry> entries_;
  std::map<HandleKind, uintptr_t> next_;
};

}  // namespace velmora::sim
