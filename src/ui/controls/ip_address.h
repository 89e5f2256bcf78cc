// ip_address.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/edit.h"

namespace velmora::ui {

// An IPv4 address box: its text is "" (blank) or four dotted decimal fields 0..255.
class IpAddress : public Edit {
 public:
  ControlKind Kind() const override { return ControlKind::IpAddress; }
  std::string_view ClassName() const override { return "IPAddress"; }
  bool IsA(std::string_view typeName) const override;

  // Only blank or a well-formed address is taken (false otherwise, unchanged).
  void SetText(std::string_view text) override;
  bool SetAddress(std::string_view dotted);
  // The address in host order (a.b.c.d = a<<24 | ...); false when blank.
  bool Address(uint32_t& out) const;
  bool IsBlank() const { return Text().empty(); }
  bool UserType(std::string_view text) override;

  static bool IsValidAddress(std::string_view dotted);
};

}  // namespace velmora::ui
