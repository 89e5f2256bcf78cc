// The language files of the package: the same bytes are read as the string table
// "StringResource.lng" (wizard/language.*) and as a layout's language file
// (ui/language.*); both are <Language> documents. Then what the program does with
// them: translate its texts, fill translated formats with their arguments (a format
// from a file must never read a missing argument), add missed texts to the table and
// write the table out; apply a layout language file's texts to controls.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/extraction.h"
#include "common/text.h"
#include "fuzz_check.h"
#include "ui/controls/controls.h"
#include "ui/language.h"
#include "ui/layout_builder.h"
#include "wizard/language.h"
#include "base/translate.h"

using namespace velmora;

namespace {

// Formats of the program with the arguments it fills them with.
void FillFormats() {
  const std::string path = "C:\\Users\\u\\AppData\\Local\\Velmora\\Drivers\\devcon32.exe";
  (void)text::FormatOr(base::Translate(engine::kExtractFailedFormat), engine::kExtractFailedFormat, {path});
  (void)text::FormatOr(base::Translate(engine::kWriteFailedFormat), engine::kWriteFailedFormat,
                       {path, 5, "Access is denied."});
  const char* spooler = "打开服务: Spooler 失败. 错误码: %d. 错误描述: %s.";
  (void)text::FormatOr(base::Translate(spooler), spooler, {1060, "The specified service does not exist."});
}

void StringTable(const std::vector<uint8_t>& bytes) {
  wizard::SetLanguageReader([&bytes](const std::string&, std::vector<uint8_t>& out) {
    out = bytes;
    return true;
  });
  wizard::SetLanguage("Lang\\Fuzz", "Fuzz");
  FUZZ_CHECK(!base::StringTableChanged());

  // Every id of the file translates (to the text of its last row) without adding to
  // the table; the table's formats are filled with every kind of argument.
  pugi::xml_document doc;
  if (doc.load_buffer(bytes.data(), bytes.size())) {
    size_t rows = 0;
    for (pugi::xml_node row : doc.child("Language").children("String")) {
      const std::string id = row.attribute("id").as_string();
      if (id.empty() || ++rows > 64) continue;
      const std::string translated = base::Translate(id);
      (void)text::FormatOr(translated, id, {id});
      (void)text::FormatOr(translated, id, {-1, id});
      (void)text::FormatOr(translated, id, {id, 0x80070005u, id});
    }
    FUZZ_CHECK(!base::StringTableChanged());
  }
  FillFormats();
  fuzz::Note("string table: " + base::Translate(engine::kExtractFailedFormat));
  // A text the table does not hold stands for itself and joins the table.
  const std::string missing = std::string("\x01<missing & \"text\">\xF0\x9F\x96\xA8") + std::to_string(bytes.size());
  FUZZ_CHECK(base::Translate(missing) == missing);
  (void)base::StringTableXml();

  wizard::SetLanguageReader([](const std::string&, std::vector<uint8_t>&) { return false; });
  wizard::SetLanguage("", "");
  wizard::SetLanguageReader(nullptr);
}

void LayoutLanguage(const std::vector<uint8_t>& bytes) {
  ui::LayoutLanguage language;
  std::string error;
  if (!ui::ParseLayoutLanguage(bytes, language, error)) {
    fuzz::Note("layout language refused: " + error);
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(language.text.empty() && language.tooltip.empty() && language.tipValue.empty());
    return;
  }
  // The text of each id the file names, on a control with that text id.
  ui::Label label;
  for (const auto& [id, text] : language.text) {
    if (id <= 0) continue;  // not a text id
    label.SetTextId(id);
    ui::ApplyLayoutTexts(label, &language);
    FUZZ_CHECK(label.Text() == text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  StringTable(bytes);
  LayoutLanguage(bytes);
  return 0;
}
