// The translation lookup: the program's texts are Chinese source strings; each is
// looked up in the current language's string table, and a text the table does not
// hold stands for itself (and joins the table as its own translation). The wizard
// loads the current language's file ("StringResource.lng") into the table; every
// layer translates through it, from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora::base {

// Replaces the table with the strings of a language file:
//   <Language><String id="source" text="translation"/>...</Language>
// Bytes that are empty or not such a document leave the table empty (every text
// stands for itself); false then.
bool LoadStringTable(std::span<const uint8_t> bytes);

// The current language's text for `source`; on a miss `source` itself, which is then
// added to the table.
std::string Translate(std::string_view source);
// Whether the table took additions since it was last loaded (never written back).
bool StringTableChanged();
// The table as an XML document (the loaded file and its additions), for inspection.
std::string StringTableXml();

}  // namespace velmora::base
