/*
 * Carries out the registry port's calls on HKLM or HKCU. Paths and names go to UTF-16 through Wide
 * and come back through Narrow, and each Win32 status is passed through as the return value. Reads
 * and enumerations open their key through Key, which closes it on every return path; they first
 * learn a size and retry while the data or a name does not fit. Both deletions refuse a path that
 * is empty or made only of backslashes.
 */
#include "platform/win32/win32_api.h"

#include "platform/errors.h"
#include "platform/win32/registry/win32_registry.h"

namespace velmora::platform::win32 {
namespace {

// Any root other than LocalMachine maps to HKEY_CURRENT_USER.
HKEY RootKey(RegRoot root) { return root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// An open key, closed when it goes out of scope.
class Key {
 public:
  ~Key() {
    if (key_) ::RegCloseKey(key_);
  }
  uint32_t Open(RegRoot root, const std::string& path, REGSAM access) {
    return static_cast<uint32_t>(::RegOpenKeyExW(RootKey(root), Wide(path).c_str(), 0, access, &key_));
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

uint32_t Win32Registry::CreateKey(RegRoot root, const std::string& path) {
  HKEY key = nullptr;
  LSTATUS rc = ::RegCreateKeyExW(RootKey(root), Wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  // The handle is needed only to create the key, so it is closed at once. A key that already
  // exists is opened and also counts as success.
  if (rc == ERROR_SUCCESS) ::RegCloseKey(key);
  return static_cast<uint32_t>(rc);
}

uint32_t Win32Registry::GetValue(RegRoot root, const std::string& path, const std::string& name, RegValue& out) {
  Key key;
  if (uint32_t rc = key.Open(root, path, KEY_QUERY_VALUE)) return rc;
  std::wstring wname = Wide(name);
  DWORD type = 0;
  DWORD size = 0;
  LSTATUS rc = ::RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
  std::vector<uint8_t> data;
  // The value may grow between the two calls; ask again with the new size.
  for (int attempt = 0; attempt < 8; ++attempt) {
    data.assign(size, 0);
    DWORD got = size;
    rc = ::RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, data.empty() ? nullptr : data.data(), &got);
    // There are up to 8 tries. The new size is the reported one, or twice the old size plus 16
    // when the report is not larger; for example, 100 with a report of 100 becomes 216. After 8
    // misses, the last status is returned.
    if (rc == ERROR_MORE_DATA) {
      size = got > size ? got : size * 2 + 16;
      continue;
    }
    if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
    // Trims the buffer to the bytes actually written, in case the value shrank between calls.
    data.resize(got);
    out.type = static_cast<RegType>(type);
    out.data = std::move(data);
    return kOk;
  }
  return static_cast<uint32_t>(rc);
}

uint32_t Win32Registry::SetValue(RegRoot root, const std::string& path, const std::string& name,
                                 const RegValue& value) {
  Key key;
  if (uint32_t rc = key.Open(root, path, KEY_SET_VALUE)) return rc;
  // RegSetValueExW takes a DWORD length, so larger data is refused rather than cut.
  if (value.data.size() > 0xFFFFFFFFu) return kErrorInvalidParameter;
  return static_cast<uint32_t>(::RegSetValueExW(key.get(), Wide(name).c_str(), 0, static_cast<DWORD>(value.type),
                                                value.data.empty() ? nullptr : value.data.data(),
                                                static_cast<DWORD>(value.data.size())));
}

uint32_t Win32Registry::DeleteValue(RegRoot root, const std::string& path, const std::string& name) {
  Key key;
  if (uint32_t rc = key.Open(root, path, KEY_SET_VALUE)) return rc;
  return static_cast<uint32_t>(::RegDeleteValueW(key.get(), Wide(name).c_str()));
}

uint32_t Win32Registry::DeleteKey(RegRoot root, const std::string& path) {
  // An empty path would name the root itself: refused, as for the tree.
  if (path.find_first_not_of('\\') == std::string::npos) return kErrorInvalidParameter;
  return static_cast<uint32_t>(::RegDeleteKeyW(RootKey(root), Wide(path).c_str()));
}

uint32_t Win32Registry::DeleteKeyTree(RegRoot root, const std::string& path) {
  // An empty path would name the root itself: refused, never the whole hive.
  if (path.find_first_not_of('\\') == std::string::npos) return kErrorInvalidParameter;
  return static_cast<uint32_t>(::RegDeleteTreeW(RootKey(root), Wide(path).c_str()));
}

namespace {

// Names of an enumeration (sub-keys or values) read by index until the system says no
// more; the buffer grows when a name does not fit.
template <typename EnumFn>
uint32_t EnumNames(EnumFn enumAt, std::vector<std::string>& names) {
  names.clear();
  std::wstring buffer(256, L'\0');
  for (DWORD index = 0;; ++index) {
    // Length goes in as the buffer's capacity in characters and comes back as the name's length
    // without the terminator.
    DWORD length = static_cast<DWORD>(buffer.size());
    LSTATUS rc = enumAt(index, buffer.data(), &length);
    if (rc == ERROR_NO_MORE_ITEMS) return kOk;
    // The buffer doubles from 256 up to 65536 characters, and the same index is retried through
    // the --index. At 65536, a name that still does not fit ends the enumeration with
    // ERROR_MORE_DATA. Names already read stay in the vector when an error ends it.
    if (rc == ERROR_MORE_DATA && buffer.size() < 65536) {
      buffer.assign(buffer.size() * 2, L'\0');
      --index;
      continue;
    }
    if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
    names.push_back(Narrow(std::wstring_view(buffer.data(), length)));
  }
}

}  // namespace

uint32_t Win32Registry::EnumSubKeys(RegRoot root, const std::string& path, std::vector<std::string>& names) {
  Key key;
  if (uint32_t rc = key.Open(root, path, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE)) return rc;
  return EnumNames(
      [&](DWORD index, wchar_t* buffer, DWORD* length) {
        return ::RegEnumKeyExW(key.get(), index, buffer, length, nullptr, nullptr, nullptr, nullptr);
      },
      names);
}

uint32_t Win32Registry::EnumValueNames(RegRoot root, const std::string& path, std::vector<std::string>& names) {
  Key key;
  if (uint32_t rc = key.Open(root, path, KEY_QUERY_VALUE)) return rc;
  return EnumNames(
      [&](DWORD index, wchar_t* buffer, DWORD* length) {
        return ::RegEnumValueW(key.get(), index, buffer, length, nullptr, nullptr, nullptr, nullptr);
      },
      names);
}

}  // namespace velmora::platform::win32
