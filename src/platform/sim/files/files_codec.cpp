// The files' sections of a scenario document: <shortNames> (the 8.3 names handed out)
// and <files> (folders and files a document asks for: made when it loads, never
// saved, as the drives persist on their own).
#include <algorithm>

#include "common/text.h"
#include "platform/sim/codec/forms.h"
#include "platform/sim/codec/list_codec.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/core.h"

namespace velmora::sim::codec {

namespace {

// The attributes of one <shortName>, each bound to its ShortName member through Key; SameKey below
// decides which of them identify an entry.
constexpr Field kShortNameFields[] = {
    Key<&ShortName::folder>("folder", "c:\\users"),
    Key<&ShortName::longName>("long", "Administrator"),
    Key<&ShortName::shortName>("short", "ADMINI~1"),
};

// Reads and writes the <shortNames> list straight into MachineState::shortNames, and the overrides
// below normalise and check each entry before it is stored.
class ShortNamesCodec : public ListCodec<ShortName> {
 public:
  ShortNamesCodec() : ListCodec("shortNames", "shortName", kShortNameFields) {}
  std::vector<ShortName>& Items(MachineState& s) const override { return s.shortNames; }

 protected:
  // One folder's entry of a long name (the short name is what the entry says).
  bool SameKey(const ShortName& a, const ShortName& b) const override {
    return a.folder == b.folder && text::EqualsNoCase(a.longName, b.longName);
  }
  bool NormaliseKey(Reader& reader, const pugi::xml_node& n, ShortName& key, const MachineState& s) const override {
    if (!IsValidShortName(key.shortName)) return reader.Fail(n, "\"" + key.shortName + "\" is not an 8.3 name");
    key.folder = text::ToLower(key.folder);
    std::replace(key.folder.begin(), key.folder.end(), '/', '\\');
    while (key.folder.size() > 2 && key.folder.back() == '\\') key.folder.pop_back();
    // Rejects the entry when any entry already in the state for this folder has the same long name
    // or the same short name, ignoring case, so a folder's names map one to one both ways.
    for (const auto& e : s.shortNames) {
      if (e.folder == key.folder &&
          (text::EqualsNoCase(e.longName, key.longName) || text::EqualsNoCase(e.shortName, key.shortName)))
        return reader.Fail(n, "\"" + key.longName + "\" or \"" + key.shortName + "\" already has a short name entry");
    }
    return true;
  }
  // `before` carries the key as NormaliseKey left it; copying its folder keeps the stored entry in
  // the lower-case, backslash form that the exact folder comparisons in SameKey, ShortNameOf and
  // LongNameOf rely on.
  bool After(Reader&, const pugi::xml_node&, ShortName& e, const ShortName& before, MachineState&) const override {
    e.folder = before.folder;  // as normalised
    return true;
  }
};

const ShortNamesCodec kShortNames;

constexpr Field kLinkFields[] = {
    Key<&FileLink::path>("path", "c:\\work\\link"),
    Text<&FileLink::target>("target", Save::Always, "C:\\Windows\\System32"),
    Flag<&FileLink::folder>("folder", Save::Always, "false"),
};

// <links><link path="C:\Work\link" target="C:\Windows" folder="true"/></links>: the
// junctions and symbolic links (their stand-ins are made when the document loads).
class LinksCodec : public ListCodec<FileLink> {
 public:
  LinksCodec() : ListCodec("links", "link", kLinkFields) {}
  std::vector<FileLink>& Items(MachineState& s) const override { return s.links; }

 protected:
  bool SameKey(const FileLink& a, const FileLink& b) const override { return a.path == b.path; }
  bool NormaliseKey(Reader& reader, const pugi::xml_node& n, FileLink& key, const MachineState&) const override {
    // Example: "C:/Work/Link\" becomes "c:\work\link"; trimming stops at three characters, so
    // "C:\" stays "c:\" and then fails the length test, which keeps a drive's root from being a
    // link.
    key.path = text::ToLower(key.path);
    std::replace(key.path.begin(), key.path.end(), '/', '\\');
    while (key.path.size() > 3 && key.path.back() == '\\') key.path.pop_back();
    if (key.path.size() < 4 || key.path[1] != ':' || key.path[2] != '\\')
      return reader.Fail(n, "a link needs a path with a drive and a root: \"" + key.path + "\"");
    return true;
  }
  // The target is checked only for a drive letter and a root, with either separator, and is stored
  // as written rather than lowered; whether it exists is not checked.
  bool After(Reader& reader, const pugi::xml_node& n, FileLink& e, const FileLink& before, MachineState&) const override {
    e.path = before.path;  // as normalised
    if (e.target.size() < 3 || e.target[1] != ':' || (e.target[2] != '\\' && e.target[2] != '/'))
      return reader.Fail(n, "a link needs an absolute target: \"" + e.target + "\"");
    return true;
  }
};

const LinksCodec kLinks;

bool LoadFiles(Reader& reader, const pugi::xml_node& n, MachineState&, Extras& extras) {
  return reader.CheckAttributes(n, {}) && reader.Children(n, [&](const pugi::xml_node& c) {
           std::string_view name = c.name();
           ScenarioFile f;
           if (name == "folder") {
             if (!reader.CheckAttributes(c, {"path"}) || !reader.Required(c, "path", f.path) || !reader.NoChildren(c))
               return false;
             f.folder = true;
           } else if (name == "file") {
             if (!reader.CheckAttributes(c, {"path", "data", "hex"}) || !reader.Required(c, "path", f.path) ||
                 !reader.NoChildren(c))
               return false;
             if (c.attribute("hex") && c.attribute("data")) return reader.Fail(c, "give either data or hex, not both");
             if (auto h = c.attribute("hex")) {
               if (!ParseHexBytes(h.value(), f.data)) return reader.Fail(c, "attribute \"hex\" is not hexadecimal bytes");
             } else {
               std::string d = c.attribute("data").value();
               f.data.assign(d.begin(), d.end());
             }
           } else {
             return reader.UnknownElement(c);
           }
           // One drive-and-root check covers both kinds; the path is kept as written, neither
           // lowered nor trimmed, unlike the link and short-name keys.
           if (f.path.size() < 3 || f.path[1] != ':' || (f.path[2] != '\\' && f.path[2] != '/'))
             return reader.Fail(c, "a path with a drive and a root is needed: \"" + f.path + "\"");
           extras.files.push_back(std::move(f));
           return true;
         });
}

// Each list is saved only when it is non-empty, so no empty element is written; <files> has a
// saver that does nothing, so what it asked for is never written back.
constexpr Section kSections[] = {
    {"shortNames",
     [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) { return kShortNames.Load(r, n, s); },
     [](pugi::xml_node& m, const MachineState& s, uint64_t now) {
       if (!s.shortNames.empty()) kShortNames.Save(m, s, now);
     }},
    {"links", [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) { return kLinks.Load(r, n, s); },
     [](pugi::xml_node& m, const MachineState& s, uint64_t now) {
       if (!s.links.empty()) kLinks.Save(m, s, now);
     }},
    {"files", LoadFiles, [](pugi::xml_node&, const MachineState&, uint64_t) {}},
};

const ShortName kShortNameDefaults{};
const FileLink kLinkDefaults{};

}  // namespace

std::span<const Section> FilesSections() { return kSections; }

// One table per list, holding its fields, a template that wraps a record's XML in a minimal
// machine document, and an accessor that passes the machine's list to Last.
std::vector<RecordTable> FilesTables() {
  return {{"shortName", kShortNameFields, MemberCount<ShortName>(), {}, {}, &kShortNameDefaults,
           "<machine base='empty'><shortNames>%s</shortNames></machine>",
           [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->shortNames); }},
          {"link", kLinkFields, MemberCount<FileLink>(), {}, {}, &kLinkDefaults,
           "<machine base='empty'><links>%s</links></machine>",
           [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->links); }}};
}

}  // namespace velmora::sim::codec
