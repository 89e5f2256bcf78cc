// The Bluetooth PIN dialog on the Win32 backend, for looking at it (and for its
// screenshots, scripts/make_screenshots.sh) without a Bluetooth printer to pair:
//
//   velmora_pin_dialog_demo.exe <package folder> [--lang en|zh]
//
// <package folder> holds the package's files as the build stages them (the layouts,
// images and Lang\<language>\*.lng: build/<preset>/package/stage). The dialog starts
// with the PIN "6729"; the program ends with the dialog's result.
#include "platform/win32/win32_api.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "pages/devices/dlg_input_bluetooth_pin.h"
#include "platform/platform.h"
#include "platform/win32/system/win32_clock.h"
#include "ui/resource_source.h"
#include "ui/toolkit.h"
#include "ui/win32/win32_backend.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace velmora;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string folder;
  std::string language = "English";
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--lang" && i + 1 < argc) {
      language = std::wstring(argv[++i]) == L"zh" ? "ChineseSimplified" : "English";
    } else {
      folder = platform::win32::Narrow(a);
    }
  }
  LocalFree(argv);
  if (folder.empty()) return 2;

  platform::win32::Win32Clock clock;
  platform::Platform p;
  p.clock = &clock;
  platform::Install(p);

  ui::win32::Win32Backend backend;
  if (!backend.IsUsable()) return 3;
  ui::Toolkit toolkit(backend);
  toolkit.SetResourceSource(std::make_shared<ui::FunctionResourceSource>(
      [folder](const std::string& path, std::vector<uint8_t>& out) {
        std::string relative = path;
        for (char& c : relative)
          if (c == '\\') c = '/';
        std::ifstream in(std::filesystem::path(platform::win32::Wide(folder + "/" + relative)), std::ios::binary);
        if (!in) return false;
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
      }));
  toolkit.SetLanguageFolder("Lang\\" + language);

  std::string pin = "6729";
  pages::CDlgInputBluetoothPin dlg(pin);
  return dlg.Run(nullptr);
}
