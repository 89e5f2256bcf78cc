/*
 * Builds each value's registry path from the company and application names in the process state,
 * and reaches the registry through the platform layer. Every read and write first creates the
 * section key, so even a read leaves the key in place. Any failure becomes the caller's default or
 * false.
 */
#include "base/settings.h"

#include "base/process_state.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::base {
namespace {

using platform::RegRoot;

std::string SectionKey(const std::string& section) {
  const ProcessState& state = TheProcessState();
  // With company C, application P and section S, the key is software\C\P\S.
  return "software\\" + state.company + "\\" + state.application + "\\" + section;
}

// The section's key, created when missing; false when it cannot be.
bool OpenSection(const std::string& section, std::string& key) {
  key = SectionKey(section);
  // The key is created rather than opened, so reading a missing section creates it; any registry
  // error becomes false.
  return platform::Current().registry->CreateKey(RegRoot::CurrentUser, key) == platform::kOk;
}

bool Read(const std::string& section, const std::string& value, platform::RegValue& v) {
  std::string key;
  return OpenSection(section, key) &&
         platform::Current().registry->GetValue(RegRoot::CurrentUser, key, value, v) == platform::kOk;
}

bool Write(const std::string& section, const std::string& value, const platform::RegValue& v) {
  std::string key;
  return OpenSection(section, key) &&
         platform::Current().registry->SetValue(RegRoot::CurrentUser, key, value, v) == platform::kOk;
}

}  // namespace

int32_t GetProfileInt(const std::string& section, const std::string& value, int32_t defaultValue) {
  platform::RegValue v;
  uint32_t number = 0;
  // A missing key, a missing value or a value that is not a DWORD all give the default.
  if (!Read(section, value, v) || !v.AsDword(number)) return defaultValue;
  // The number is stored as an unsigned DWORD and cast back, so -1 is written as 0xFFFFFFFF and
  // reads back as -1.
  return static_cast<int32_t>(number);
}

bool WriteProfileInt(const std::string& section, const std::string& value, int32_t number) {
  return Write(section, value, platform::RegValue::Dword(static_cast<uint32_t>(number)));
}

std::string GetProfileString(const std::string& section, const std::string& value, const std::string& defaultValue) {
  platform::RegValue v;
  std::string text;
  if (!Read(section, value, v) || !v.AsString(text)) return defaultValue;
  return text;
}

bool WriteProfileString(const std::string& section, const std::string& value, const std::string& text) {
  return Write(section, value, platform::RegValue::String(text));
}

bool GetProfileBinary(const std::string& section, const std::string& value, std::vector<uint8_t>& data) {
  platform::RegValue v;
  // There is no default here: on false, data is left untouched, and a value of another type counts
  // as missing.
  if (!Read(section, value, v) || v.type != platform::RegType::Binary) return false;
  data = std::move(v.data);
  return true;
}

bool WriteProfileBinary(const std::string& section, const std::string& value, std::span<const uint8_t> data) {
  platform::RegValue v;
  v.type = platform::RegType::Binary;
  v.data.assign(data.begin(), data.end());
  return Write(section, value, v);
}

}  // namespace velmora::base
