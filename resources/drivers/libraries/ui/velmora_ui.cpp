// VelmoraUI.dll: the configuration library of the sample printer driver. The spooler
// and the applications' printing calls load it to learn the driver's device mode
// (DocumentProperties), its capabilities (DeviceCapabilities) and to tell it about
// printer events. The model's paper sizes, resolution and defaults come from its data
// file ({model}.dat, the driver's data file), read through the printer's driver.
//
// The sample driver adds no property-sheet pages of its own.
#include <windows.h>
#include <winspool.h>
#include <compstui.h>
#include <winddiui.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "model_data.h"

using velmora::drivers::ModelData;
using velmora::drivers::ModelPaper;

// Entry points of a printer configuration library that mingw-w64's headers do not
// declare, and the document-property header the spooler passes to
// DrvDocumentPropertySheets when it asks without a user interface.
extern "C" {
LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                   PDEVMODEW pDevMode);
BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                              DWORD fMode);
BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo);
BOOL WINAPI DevQueryPrintEx(PVOID pDQPInfo);
}

namespace {

struct DocumentPropertyHeader {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
};

constexpr DWORD kCdmConvert = 0x01;
constexpr DWORD kCdmConvert351 = 0x02;
constexpr DWORD kCdmDriverDefault = 0x04;

// The driver's private part of the device mode, after the public DEVMODEW.
struct DriverExtra {
  DWORD signature;  // kExtraSignature
  WORD version;     // kExtraVersion
  WORD size;        // sizeof(DriverExtra)
  DWORD speed;      // print speed (catalogue "speeds")
  DWORD density;    // print darkness (catalogue "densitys")
  DWORD mediaType;  // index into the model's media types (catalogue "papertypelist")
};
constexpr DWORD kExtraSignature = 0x524D4C56;  // "VLMR"
constexpr WORD kExtraVersion = 1;
constexpr WORD kDriverVersion = 0x0100;
constexpr DWORD kDevmodeSize = sizeof(DEVMODEW) + sizeof(DriverExtra);
constexpr short kCustomPaperId = DMPAPER_USER;     // a size given by width and length
constexpr short kFirstPaperId = DMPAPER_USER + 1;  // the model's papers, in data-file order
constexpr DWORD kFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                          DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION | DM_FORMNAME |
                          DM_MEDIATYPE;
constexpr DWORD kMaxCopies = 999;

HINSTANCE g_instance = nullptr;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Copies text into a fixed field, truncated and always terminated.
void CopyField(WCHAR* field, size_t capacity, const std::wstring& text) {
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(field, text.data(), n * sizeof(WCHAR));
  field[n] = L'\0';
}

bool ReadDataFile(const wchar_t* path, std::string& bytes) {
  HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1 << 20);
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ok = ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
  }
  ::CloseHandle(file);
  return ok;
}

// The model data of the printer's driver: its data file, read through the printer
// handle (or the printer name when there is no handle). The built-in defaults when
// it cannot be read.
ModelData LoadModel(HANDLE printer, const wchar_t* printerName) {
  ModelData model = velmora::drivers::DefaultModelData();
  HANDLE opened = nullptr;
  if (printer == nullptr && printerName != nullptr && *printerName != L'\0') {
    if (::OpenPrinterW(const_cast<LPWSTR>(printerName), &opened, nullptr)) printer = opened;
  }
  if (printer != nullptr) {
    DWORD needed = 0;
    ::GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed >= sizeof(DRIVER_INFO_2W)) {
      std::vector<BYTE> buffer(needed);
      if (::GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) {
        const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
        std::string text;
        std::string error;
        ModelData parsed;
        if (info->pDataFile != nullptr && ReadDataFile(info->pDataFile, text) &&
            velmora::drivers::ParseModelData(text, parsed, error))
          model = std::move(parsed);
      }
    }
  }
  if (opened != nullptr) ::ClosePrinter(opened);
  return model;
}

DriverExtra* ExtraOf(DEVMODEW* dm) { return reinterpret_cast<DriverExtra*>(reinterpret_cast<BYTE*>(dm) + dm->dmSize); }

// The private part of a device mode given by a caller, when it is this driver's.
const DriverExtra* ValidExtraOf(const DEVMODEW* dm) {
  if (dm->dmDriverExtra < sizeof(DriverExtra)) return nullptr;
  const auto* extra = reinterpret_cast<const DriverExtra*>(reinterpret_cast<const BYTE*>(dm) + dm->dmSize);
  if (extra->signature != kExtraSignature || extra->version != kExtraVersion || extra->size != sizeof(DriverExtra))
    return nullptr;
  return extra;
}

void SelectPaper(DEVMODEW* dm, const ModelData& model, size_t index) {
  const ModelPaper& paper = model.papers[index];
  dm->dmPaperSize = static_cast<short>(kFirstPaperId + index);
  dm->dmPaperWidth = static_cast<short>(paper.width);
  dm->dmPaperLength = static_cast<short>(paper.length);
  CopyField(dm->dmFormName, CCHFORMNAME, Wide(paper.name));
}

// The driver's default device mode (kDevmodeSize bytes at `dm`).
void FillDefaultDevmode(DEVMODEW* dm, const ModelData& model, const wchar_t* printerName) {
  std::memset(dm, 0, kDevmodeSize);
  CopyField(dm->dmDeviceName, CCHDEVICENAME,
            printerName != nullptr && *printerName != L'\0' ? std::wstring(printerName) : Wide(model.name));
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmDriverVersion = kDriverVersion;
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = sizeof(DriverExtra);
  dm->dmFields = kFields;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  SelectPaper(dm, model, model.defaultPaper);
  dm->dmScale = 100;
  dm->dmCopies = 1;
  dm->dmDefaultSource = DMBIN_AUTO;
  dm->dmPrintQuality = static_cast<short>(model.xdpi);
  dm->dmColor = DMCOLOR_MONOCHROME;
  dm->dmYResolution = static_cast<short>(model.ydpi);
  dm->dmMediaType = static_cast<DWORD>(DMMEDIA_USER + model.defaultMediaType);
  DriverExtra* extra = ExtraOf(dm);
  extra->signature = kExtraSignature;
  extra->version = kExtraVersion;
  extra->size = sizeof(DriverExtra);
  extra->speed = static_cast<DWORD>(model.defaultSpeed);
  extra->density = static_cast<DWORD>(model.defaultDensity);
  extra->mediaType = static_cast<DWORD>(model.defaultMediaType);
}

// Whether the public field ending at `end` (an offset in DEVMODEW) is part of `in`.
bool Has(const DEVMODEW* in, size_t end, DWORD field) { return in->dmSize >= end && (in->dmFields & field) != 0; }

// A device mode good enough to read settings from: a known size and extra part.
bool Usable(const DEVMODEW* in) {
  return in != nullptr && in->dmSize >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD) &&
         in->dmSize <= sizeof(DEVMODEW);
}

// Takes the valid settings of `in` into `out` (a full device mode of this driver).
void MergeDevmode(DEVMODEW* out, const DEVMODEW* in, const ModelData& model) {
  if (!Usable(in)) return;
#define VELMORA_END(field) (offsetof(DEVMODEW, field) + sizeof(DEVMODEW::field))
  if (Has(in, VELMORA_END(dmOrientation), DM_ORIENTATION) &&
      (in->dmOrientation == DMORIENT_PORTRAIT || in->dmOrientation == DMORIENT_LANDSCAPE))
    out->dmOrientation = in->dmOrientation;

  bool paperChosen = false;
  if (Has(in, VELMORA_END(dmFormName), DM_FORMNAME) && in->dmFormName[0] != L'\0') {
    std::wstring name(in->dmFormName, wcsnlen(in->dmFormName, CCHFORMNAME));
    for (size_t i = 0; i < model.papers.size() && !paperChosen; ++i) {
      if (::CompareStringOrdinal(name.c_str(), -1, Wide(model.papers[i].name).substr(0, CCHFORMNAME - 1).c_str(), -1,
                                 TRUE) == CSTR_EQUAL) {
        SelectPaper(out, model, i);
        paperChosen = true;
      }
    }
  }
  if (!paperChosen && Has(in, VELMORA_END(dmPaperSize), DM_PAPERSIZE) && in->dmPaperSize >= kFirstPaperId &&
      static_cast<size_t>(in->dmPaperSize - kFirstPaperId) < model.papers.size()) {
    SelectPaper(out, model, static_cast<size_t>(in->dmPaperSize - kFirstPaperId));
    paperChosen = true;
  }
  if (!paperChosen && Has(in, VELMORA_END(dmPaperWidth), DM_PAPERWIDTH) &&
      Has(in, VELMORA_END(dmPaperLength), DM_PAPERLENGTH) && in->dmPaperWidth >= model.minWidth &&
      in->dmPaperWidth <= model.maxWidth && in->dmPaperLength >= model.minLength &&
      in->dmPaperLength <= model.maxLength) {
    out->dmPaperSize = kCustomPaperId;
    out->dmPaperWidth = in->dmPaperWidth;
    out->dmPaperLength = in->dmPaperLength;
    CopyField(out->dmFormName, CCHFORMNAME, L"Custom");
  }
  if (Has(in, VELMORA_END(dmCopies), DM_COPIES) && in->dmCopies >= 1 && static_cast<DWORD>(in->dmCopies) <= kMaxCopies)
    out->dmCopies = in->dmCopies;
  if (Has(in, VELMORA_END(dmMediaType), DM_MEDIATYPE) && in->dmMediaType >= DMMEDIA_USER &&
      in->dmMediaType - DMMEDIA_USER < model.mediaTypes.size()) {
    out->dmMediaType = in->dmMediaType;
    ExtraOf(out)->mediaType = in->dmMediaType - DMMEDIA_USER;
  }
#undef VELMORA_END
  if (in->dmSize == sizeof(DEVMODEW)) {
    if (const DriverExtra* extra = ValidExtraOf(in)) {
      DriverExtra* mine = ExtraOf(out);
      for (int s : model.speeds)
        if (static_cast<DWORD>(s) == extra->speed) mine->speed = extra->speed;
      if (extra->density >= static_cast<DWORD>(model.minDensity) && extra->density <= static_cast<DWORD>(model.maxDensity))
        mine->density = extra->density;
      if (extra->mediaType < model.mediaTypes.size()) {
        mine->mediaType = extra->mediaType;
        out->dmMediaType = DMMEDIA_USER + extra->mediaType;
      }
    }
  }
}

// Writes the device mode asked for by a document-property header: the default, with
// the caller's input merged when DM_IN_BUFFER is given.
// A header whose cbOut is 0 stands for a buffer of the size this driver reported (Wine's
// DocumentPropertiesW passes 0; its callers allocate what the size query answered).
LONG WriteDocumentDevmode(const DocumentPropertyHeader* header) {
  if (header->pdmOut == nullptr || (header->cbOut != 0 && header->cbOut < kDevmodeSize)) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  ModelData model = LoadModel(header->hPrinter, header->pszPrinterName);
  std::vector<BYTE> buffer(kDevmodeSize);
  auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
  FillDefaultDevmode(dm, model, header->pszPrinterName);
  if ((header->fMode & DM_IN_BUFFER) != 0 && header->pdmIn != nullptr) MergeDevmode(dm, header->pdmIn, model);
  std::memcpy(header->pdmOut, buffer.data(), kDevmodeSize);
  return CPSUI_OK;
}

// Answers the common property-sheet calls without adding pages.
LONG NoPages(PPROPSHEETUI_INFO info, LPARAM lParam, const wchar_t* title) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
      if (header == nullptr) return -1;
      header->Flags = 0;
      header->pTitle = const_cast<LPWSTR>(title);
      header->hInst = g_instance;
      header->IconID = IDI_CPSUI_PRINTER;
      return 1;
    }
    case PROPSHEETUI_REASON_INIT:
    case PROPSHEETUI_REASON_SET_RESULT:
    case PROPSHEETUI_REASON_DESTROY:
      info->Result = CPSUI_OK;
      return 1;
    default:
      return -1;
  }
}

std::wstring FieldText(const WCHAR* field, size_t capacity) { return std::wstring(field, wcsnlen(field, capacity)); }

LONG DocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  if (pPSUIInfo == nullptr) {
    const auto* header = reinterpret_cast<const DocumentPropertyHeader*>(lParam);
    if (header == nullptr || header->cbSize < sizeof(DocumentPropertyHeader)) {
      ::SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    // No output asked for: the size of the driver's device mode.
    if (header->fMode == 0 || header->pdmOut == nullptr) return static_cast<LONG>(kDevmodeSize);
    if ((header->fMode & DM_OUT_BUFFER) == 0) return CPSUI_OK;
    return WriteDocumentDevmode(header);
  }
  // With a user interface: no pages of our own; the caller still gets its device mode.
  const auto* header = reinterpret_cast<const DocumentPropertyHeader*>(pPSUIInfo->lParamInit);
  if (pPSUIInfo->Reason == PROPSHEETUI_REASON_INIT && header != nullptr &&
      header->cbSize >= sizeof(DocumentPropertyHeader) && (header->fMode & DM_OUT_BUFFER) != 0) {
    if (WriteDocumentDevmode(header) < 0) return -1;
  }
  return NoPages(pPSUIInfo, lParam, L"Document Properties");
}

DWORD DeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput) {
  constexpr DWORD kUnsupported = GDI_ERROR;
  // Answers that need no model data.
  switch (iDevCap) {
    case DC_FIELDS: return kFields;
    case DC_SIZE: return sizeof(DEVMODEW);
    case DC_EXTRA: return sizeof(DriverExtra);
    case DC_VERSION: return DM_SPECVERSION;
    case DC_DRIVER: return kDriverVersion;
    case DC_DUPLEX: return 0;
    case DC_COLLATE: return 0;
    case DC_COLORDEVICE: return 0;
    case DC_STAPLE: return 0;
    case DC_TRUETYPE: return 0;
    case DC_ORIENTATION: return 90;
    case DC_COPIES: return kMaxCopies;
    case DC_FILEDEPENDENCIES: return 0;
    case DC_BINS:
      if (pvOutput != nullptr) *static_cast<WORD*>(pvOutput) = DMBIN_AUTO;
      return 1;
    case DC_BINNAMES:
      if (pvOutput != nullptr) CopyField(static_cast<WCHAR*>(pvOutput), 24, L"Automatically Select");
      return 1;
    case DC_NUP:
      if (pvOutput != nullptr) *static_cast<DWORD*>(pvOutput) = 1;
      return 1;
    default:
      break;
  }

  ModelData model = LoadModel(hPrinter, pDeviceName);
  const DWORD count = static_cast<DWORD>(model.papers.size());
  switch (iDevCap) {
    case DC_PAPERS:
      if (pvOutput != nullptr)
        for (DWORD i = 0; i < count; ++i) static_cast<WORD*>(pvOutput)[i] = static_cast<WORD>(kFirstPaperId + i);
      return count;
    case DC_PAPERNAMES:
    case DC_MEDIAREADY:
      if (pvOutput != nullptr)
        for (DWORD i = 0; i < count; ++i) CopyField(static_cast<WCHAR*>(pvOutput) + i * 64, 64, Wide(model.papers[i].name));
      return count;
    case DC_PAPERSIZE:
      if (pvOutput != nullptr) {
        for (DWORD i = 0; i < count; ++i) {
          static_cast<POINT*>(pvOutput)[i].x = model.papers[i].width;
          static_cast<POINT*>(pvOutput)[i].y = model.papers[i].length;
        }
      }
      return count;
    case DC_MINEXTENT: return MAKELONG(model.minWidth, model.minLength);
    case DC_MAXEXTENT: return MAKELONG(model.maxWidth, model.maxLength);
    case DC_ENUMRESOLUTIONS:
      if (pvOutput != nullptr) {
        static_cast<LONG*>(pvOutput)[0] = model.xdpi;
        static_cast<LONG*>(pvOutput)[1] = model.ydpi;
      }
      return 1;
    case DC_MEDIATYPES:
      if (pvOutput != nullptr)
        for (size_t i = 0; i < model.mediaTypes.size(); ++i) static_cast<DWORD*>(pvOutput)[i] = DMMEDIA_USER + static_cast<DWORD>(i);
      return static_cast<DWORD>(model.mediaTypes.size());
    case DC_MEDIATYPENAMES:
      if (pvOutput != nullptr)
        for (size_t i = 0; i < model.mediaTypes.size(); ++i)
          CopyField(static_cast<WCHAR*>(pvOutput) + i * 64, 64, Wide(model.mediaTypes[i]));
      return static_cast<DWORD>(model.mediaTypes.size());
    default:
      return kUnsupported;
  }
}

BOOL ConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded, DWORD fMode) {
  if (pcbNeeded == nullptr || (fMode != kCdmDriverDefault && fMode != kCdmConvert && fMode != kCdmConvert351)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pdmOut == nullptr || *pcbNeeded < static_cast<LONG>(kDevmodeSize)) {
    *pcbNeeded = static_cast<LONG>(kDevmodeSize);
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  ModelData model = LoadModel(nullptr, pPrinterName);
  std::vector<BYTE> buffer(kDevmodeSize);
  auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
  FillDefaultDevmode(dm, model, pPrinterName);
  if (fMode != kCdmDriverDefault) {
    if (!Usable(pdmIn)) {
      ::SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    MergeDevmode(dm, pdmIn, model);
    CopyField(dm->dmDeviceName, CCHDEVICENAME, FieldText(pdmIn->dmDeviceName, CCHDEVICENAME));
  }
  std::memcpy(pdmOut, buffer.data(), kDevmodeSize);
  *pcbNeeded = static_cast<LONG>(kDevmodeSize);
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    ::DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  if (pPSUIInfo == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return NoPages(pPSUIInfo, lParam, L"Printer Properties");
}

// The entry points never let an exception (an allocation failure) reach the caller.
LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  try {
    return DocumentPropertySheets(pPSUIInfo, lParam);
  } catch (...) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return -1;
  }
}

DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput, PDEVMODEW) {
  try {
    return DeviceCapabilities(hPrinter, pDeviceName, iDevCap, pvOutput);
  } catch (...) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return GDI_ERROR;
  }
}

BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded, DWORD fMode) {
  try {
    return ConvertDevMode(pPrinterName, pdmIn, pdmOut, pcbNeeded, fMode);
  } catch (...) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL WINAPI DrvPrinterEvent(LPWSTR, INT, DWORD, LPARAM) { return TRUE; }

BOOL WINAPI DrvDriverEvent(DWORD, DWORD, LPBYTE, LPARAM) { return TRUE; }

BOOL WINAPI DrvUpgradePrinter(DWORD, LPBYTE) { return TRUE; }

BOOL WINAPI DevQueryPrintEx(PVOID) { return TRUE; }
