/*
 * Runs shell verbs on files, invokes printer commands and announces printer changes through
 * shell32, turning each failure into a Win32 error number. Execute clears the last error before
 * calling ShellExecuteExW. When the call leaves no error, the SE_ERR_* code in hInstApp is mapped
 * through ErrorFromShellInstance instead.
 */
#include "platform/win32/win32_api.h"
#include "platform/win32/shell/win32_shell.h"

#include "platform/errors.h"

namespace velmora::platform::win32 {

uint32_t ErrorFromShellInstance(intptr_t instance) {
  struct Entry {
    intptr_t instance;
    uint32_t error;
  };
  // SE_ERR_* (and the 0 of "out of memory") with the errors ShellExecuteEx sets for them.
  static constexpr Entry kErrors[] = {
      {0, kErrorNotEnoughMemory},
      {SE_ERR_FNF, kErrorFileNotFound},
      {SE_ERR_PNF, kErrorPathNotFound},
      {SE_ERR_ACCESSDENIED, kErrorAccessDenied},
      {SE_ERR_OOM, kErrorNotEnoughMemory},
      {ERROR_BAD_FORMAT, kErrorBadFormat},
      {SE_ERR_SHARE, kErrorSharingViolation},
      {SE_ERR_ASSOCINCOMPLETE, kErrorNoAssociation},
      {SE_ERR_DDETIMEOUT, kErrorDdeFail},
      {SE_ERR_DDEFAIL, kErrorDdeFail},
      {SE_ERR_DDEBUSY, kErrorDdeFail},
      {SE_ERR_NOASSOC, kErrorNoAssociation},
      {SE_ERR_DLLNOTFOUND, kErrorDllNotFound},
  };
  // A linear search over the table; any code not listed maps to kErrorInvalidFunction.
  for (const Entry& e : kErrors)
    if (e.instance == instance) return e.error;
  return kErrorInvalidFunction;
}

uint32_t Win32Shell::Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                             int showCommand) {
  const std::wstring wideVerb = Wide(verb);
  const std::wstring wideFile = Wide(file);
  const std::wstring wideParameters = Wide(parameters);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Shows no error dialogs, and does not return while the launch is still under way.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  // An empty verb is passed as null so the file's default verb applies. Empty parameters are
  // passed as null as well.
  info.lpVerb = verb.empty() ? nullptr : wideVerb.c_str();
  info.lpFile = wideFile.c_str();
  info.lpParameters = parameters.empty() ? nullptr : wideParameters.c_str();
  info.nShow = showCommand;
  ::SetLastError(ERROR_SUCCESS);
  if (::ShellExecuteExW(&info)) return kOk;
  return LastErrorOr(ErrorFromShellInstance(reinterpret_cast<intptr_t>(info.hInstApp)));
}

uint32_t Win32Shell::InvokePrinterCommand(NativeWindow owner, uint32_t action, const std::string& printer,
                                          const std::string& second, bool modal) {
  const std::wstring widePrinter = Wide(printer);
  const std::wstring wideSecond = Wide(second);
  ::SetLastError(ERROR_SUCCESS);
  if (::SHInvokePrinterCommandW(reinterpret_cast<HWND>(owner), action, widePrinter.c_str(),
                                second.empty() ? nullptr : wideSecond.c_str(), modal ? TRUE : FALSE))
    return kOk;
  return LastErrorOr(kErrorInvalidPrinterName);
}

void Win32Shell::NotifyPrinterChanged(const std::string& printerName) {
  // SHCNF_PRINTERW tells the shell that the item is a wide-character printer name rather than a
  // path.
  const std::wstring wide = Wide(printerName);
  ::SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PRINTERW, wide.c_str(), nullptr);
}

}  // namespace velmora::platform::win32
