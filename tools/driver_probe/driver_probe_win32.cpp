// velmora_driver_probe: puts the sample driver of one model into the system's
// spooler, creates a queue on it and reads the queue's device mode and capabilities
// through the driver's configuration library, then removes both again; it also
// registers and removes the driver's language monitor. A test of the
// driver libraries on a real spooler (run under Wine by CTest in the Windows builds).
//
//   velmora_driver_probe <driver set>/<Mfr> <model> <default paper> <resolution> <paper count>
//
// Exit code 0 when every step gives the expected answer; 1 with a message otherwise.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Counted by Check and read at the end of wmain to choose exit code 0 or 1.
int g_failures = 0;

// Prints each step's result; on failure it also prints the thread's last error, which only means
// something for steps whose Win32 call sets it.
void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) {
    std::printf("  (last error %lu)\n", ::GetLastError());
    ++g_failures;
  }
}

// Depth-first search of folder and its subfolders for an entry named exactly name (a
// case-sensitive comparison); gives the first full path found, or an empty string when nothing
// matches or the folder cannot be listed.
std::wstring FindFile(const std::wstring& folder, const std::wstring& name) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return {};
  std::wstring found;
  do {
    std::wstring entry = data.cFileName;
    if (entry == L"." || entry == L"..") continue;
    // A match inside a subfolder ends this loop through the found.empty() test; a subfolder
    // without one leaves found empty and the listing goes on.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      found = FindFile(folder + L"\\" + entry, name);
    } else if (entry == name) {
      found = folder + L"\\" + entry;
    }
  } while (found.empty() && ::FindNextFileW(find, &data));
  ::FindClose(find);
  return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The program name plus five arguments; anything else prints the usage and exits with 2.
  if (argc != 6) {
    std::printf("usage: velmora_driver_probe <manufacturer folder> <model> <default paper> <dpi> <papers>\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  const std::wstring model = argv[2];
  const std::wstring defaultPaper = argv[3];
  const int dpi = _wtoi(argv[4]);
  const DWORD paperCount = static_cast<DWORD>(_wtoi(argv[5]));
  // The last path component names the driver files: for "sets\Foo" mfr is "Foo", giving
  // FooUNI.dll, FooUI.dll and FooLM.dll.
  const std::wstring mfr = folder.substr(folder.find_last_of(L"\\/") + 1);
  // The spooler environment and the binary subfolder follow the probe's own bitness, so a 64-bit
  // build installs the amd64 files under "Windows x64".
  const bool x64Process = sizeof(void*) == 8;
  wchar_t environment[32];
  std::wcscpy(environment, x64Process ? L"Windows x64" : L"Windows NT x86");
  const std::wstring arch = x64Process ? L"amd64" : L"i386";

  // A queue left behind by an interrupted run goes first.
  std::wstring printerName = L"Velmora probe " + model;
  HANDLE leftover = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // Opening by name with full access succeeds only when such a queue exists; it is deleted before
  // the driver is added so AddPrinterW below meets no existing queue of that name.
  if (::OpenPrinterW(printerName.data(), &leftover, &all)) {
    ::DeletePrinter(leftover);
    ::ClosePrinter(leftover);
  }

  // The driver directory, and the driver's files in it.
  wchar_t directory[MAX_PATH];
  DWORD needed = 0;
  // Level 1 returns the directory path; the buffer size is given in bytes, not characters.
  Check(::GetPrinterDriverDirectoryW(nullptr, environment, 1, reinterpret_cast<BYTE*>(directory), sizeof(directory),
                                     &needed) != FALSE,
        "driver directory");
  std::wstring target = std::wstring(directory) + L"\\";
  const std::wstring uni = mfr + L"UNI.dll", ui = mfr + L"UI.dll", dat = model + L".dat";
  Check(::CopyFileW((folder + L"\\" + arch + L"\\" + uni).c_str(), (target + uni).c_str(), FALSE) != FALSE, "copy UNI");
  Check(::CopyFileW((folder + L"\\" + arch + L"\\" + ui).c_str(), (target + ui).c_str(), FALSE) != FALSE, "copy UI");
  // The model's data file may lie anywhere below the manufacturer folder, so it is searched for;
  // an empty result makes the copy fail and the check report it.
  Check(::CopyFileW(FindFile(folder, dat).c_str(), (target + dat).c_str(), FALSE) != FALSE, "copy data file");

  std::wstring driverName = model;
  // A multi-string: each name ends with a NUL, and the std::wstring's own terminator supplies the
  // final second NUL.
  std::wstring dependent = uni + L'\0' + ui + L'\0' + dat + L'\0';
  wchar_t raw[] = L"RAW";
  DRIVER_INFO_6W di{};
  di.cVersion = 3;
  di.pName = driverName.data();
  di.pEnvironment = environment;
  // Only file names are given; they refer to the copies placed in the driver directory above.
  di.pDriverPath = const_cast<LPWSTR>(uni.c_str());
  di.pDataFile = const_cast<LPWSTR>(dat.c_str());
  di.pConfigFile = const_cast<LPWSTR>(ui.c_str());
  di.pDependentFiles = dependent.data();
  di.pDefaultDataType = raw;
  Check(::AddPrinterDriverW(nullptr, 6, reinterpret_cast<BYTE*>(&di)) != FALSE, "add the printer driver (level 6)");

  wchar_t port[] = L"FILE:", processor[] = L"winprint";
  PRINTER_INFO_2W pi{};
  pi.pPrinterName = printerName.data();
  pi.pPortName = port;
  pi.pDriverName = driverName.data();
  pi.pPrintProcessor = processor;
  pi.pDatatype = raw;
  pi.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE printer = ::AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
  Check(printer != nullptr, "create a queue on the driver");
  if (printer != nullptr) {
    // With no buffers and mode 0 the call returns the size of the whole device mode, public part
    // plus the driver's private bytes.
    LONG size = ::DocumentPropertiesW(nullptr, printer, printerName.data(), nullptr, nullptr, 0);
    Check(size == static_cast<LONG>(sizeof(DEVMODEW) + 20), "device mode size (public part and 20 private bytes)");
    // The reads below run only when the size can hold a DEVMODEW, so a wrong size is reported by
    // its own check without overrunning the buffer.
    if (size >= static_cast<LONG>(sizeof(DEVMODEW))) {
      std::vector<BYTE> buffer(static_cast<size_t>(size));
      auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
      Check(::DocumentPropertiesW(nullptr, printer, printerName.data(), dm, nullptr, DM_OUT_BUFFER) == IDOK,
            "default device mode");
      Check(defaultPaper == dm->dmFormName, "default paper from the model's data file");
      Check(dm->dmPrintQuality == dpi, "resolution from the model's data file");
      Check(dm->dmDriverExtra == 20 && dm->dmSize == sizeof(DEVMODEW), "device mode sizes");

      // A change given in DM_IN_BUFFER is kept when valid, refused when not.
      dm->dmFields = DM_ORIENTATION | DM_COPIES;
      dm->dmOrientation = DMORIENT_LANDSCAPE;
      // 5000 copies is expected to be refused by the driver, which must answer with 1 copy while
      // keeping the landscape orientation.
      dm->dmCopies = 5000;
      std::vector<BYTE> merged(buffer.size());
      auto* out = reinterpret_cast<DEVMODEW*>(merged.data());
      Check(::DocumentPropertiesW(nullptr, printer, printerName.data(), out, dm, DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK,
            "merged device mode");
      Check(out->dmOrientation == DMORIENT_LANDSCAPE && out->dmCopies == 1, "valid change kept, invalid one refused");
    }

    // With a null output buffer the call returns the number of paper names, or -1 on failure.
    DWORD papers = ::DeviceCapabilitiesW(printerName.c_str(), port, DC_PAPERNAMES, nullptr, nullptr);
    Check(papers == paperCount, "number of papers");
    // Each name takes 64 wide characters; the upper bound keeps a bad count from sizing a huge
    // buffer.
    if (papers != static_cast<DWORD>(-1) && papers > 0 && papers < 1000) {
      std::vector<wchar_t> names(papers * 64);
      ::DeviceCapabilitiesW(printerName.c_str(), port, DC_PAPERNAMES, names.data(), nullptr);
      bool listed = false;
      for (DWORD i = 0; i < papers; ++i) listed = listed || defaultPaper == &names[i * 64];
      Check(listed, "the default paper is among the paper names");
    }
    LONG resolution[2] = {0, 0};
    // The buffer holds one x/y pair; the call must report exactly one resolution whose first value
    // equals dpi.
    Check(::DeviceCapabilitiesW(printerName.c_str(), port, DC_ENUMRESOLUTIONS, reinterpret_cast<wchar_t*>(resolution),
                                nullptr) == 1 &&
              resolution[0] == dpi,
          "resolutions");

    // The first GetPrinterW only asks for the size in needed; the vector keeps at least one byte
    // so its data pointer is usable when needed stays 0.
    needed = 0;
    ::GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    Check(::GetPrinterW(printer, 2, info.data(), needed, &needed) != FALSE &&
              driverName == reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDriverName,
          "the queue's driver");

    // The queue goes before the driver, since a driver still used by a queue cannot be deleted;
    // the deletion completes once the handle is closed.
    Check(::DeletePrinter(printer) != FALSE, "delete the queue");
    ::ClosePrinter(printer);
  }
  // Runs even when no queue was created, so the driver added above is removed in every case.
  Check(::DeletePrinterDriverW(nullptr, environment, driverName.data()) != FALSE, "delete the driver");

  // The language monitor: registered from the system folder, then removed.
  wchar_t system[MAX_PATH];
  ::GetSystemDirectoryW(system, MAX_PATH);
  std::wstring lm = mfr + L"LM.dll";
  std::wstring monitorName = mfr + L" Language Monitor";
  // pDLLName below gives only the file name, so the monitor DLL is copied into the system
  // directory first.
  Check(::CopyFileW((folder + L"\\" + arch + L"\\" + lm).c_str(), (std::wstring(system) + L"\\" + lm).c_str(), FALSE) !=
            FALSE,
        "copy the language monitor");
  MONITOR_INFO_2W mi{};
  mi.pName = monitorName.data();
  mi.pEnvironment = environment;
  mi.pDLLName = lm.data();
  Check(::AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&mi)) != FALSE, "add the language monitor");
  // Deleted right after it was added, and the DLL copy is removed after it, so a run leaves no
  // monitor installed.
  Check(::DeleteMonitorW(nullptr, environment, monitorName.data()) != FALSE, "delete the language monitor");
  ::DeleteFileW((std::wstring(system) + L"\\" + lm).c_str());
  std::printf("%s\n", g_failures == 0 ? "all checks passed" : "some checks failed");
  return g_failures == 0 ? 0 : 1;
}
