// Layout language files: one per layout file and language, named like the layout
// with ".lng" ("Lang\\English\\form_main.lng"). Format (docs/layout-schema.md):
//
//   <Language isocode="en">
//     <Text id="1" text="Printer Driver Wizard" tooltip="..." tipvalue="..."/>
//   </Language>
//
// A control whose layout gives it resourceid="1" shows these texts; attributes that
// are missing or empty keep the layout's own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::ui {

struct LayoutLanguage {
  std::string layoutName;
  std::string isoCode;
  std::map<int, std::string> text;
  std::map<int, std::string> tooltip;
  std::map<int, std::string> tipValue;
};

// Reads a language file. False with a description when the bytes are not a language
// document; `out` then holds no texts.
bool ParseLayoutLanguage(const std::vector<uint8_t>& bytes, LayoutLanguage& out, std::string& error);

}  // namespace velmora::ui
