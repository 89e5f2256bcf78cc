// The system's sections of a scenario document: <os>, <user>, <program>, <failures>,
// <privileges> and <modules>.
#include "common/text.h"
#include "platform/sim/codec/list_codec.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim::codec {

namespace {

using platform::OsVersion;

// The names used for machine types in the document. The aliases map extra spellings onto the same
// numbers, so "x64" loads as amd64.
constexpr NamedNumber kMachines[] = {{"unknown", platform::kMachineUnknown},
                                     {"i386", platform::kMachineI386},
                                     {"amd64", platform::kMachineAmd64},
                                     {"arm64", platform::kMachineArm64}};
constexpr NamedNumber kMachineAliases[] = {{"x86", platform::kMachineI386}, {"x64", platform::kMachineAmd64}};

template <auto... Path>
constexpr Field MachineType(const char* attribute, const char* sample) {
  Field f = Choice<Path...>(attribute, kMachines, sample);
  f.aliases = kMachineAliases;
  f.noun = "machine type";
  return f;
}

// The template paths reach nested members, e.g. version.major. The third argument is each field's
// sample text.
constexpr Field kOsFields[] = {
    Number<&OsFacts::version, &OsVersion::major>("major", Save::Always, "6"),
    Number<&OsFacts::version, &OsVersion::minor>("minor", Save::Always, "3"),
    Number<&OsFacts::version, &OsVersion::build>("build", Save::Always, "9600"),
    Number<&OsFacts::version, &OsVersion::servicePackMajor>("spMajor", Save::Always, "2"),
    Number<&OsFacts::version, &OsVersion::servicePackMinor>("spMinor", Save::Always, "1"),
    MachineType<&OsFacts::nativeMachine>("native", "arm64"),
    MachineType<&OsFacts::processMachine>("process", "amd64"),
    Flag<&OsFacts::hasIsWow64Process2>("isWow64Process2", Save::Always, "false"),
    Flag<&OsFacts::hasIsWow64Process>("isWow64Process", Save::Always, "false"),
    Text<&OsFacts::computerName>("computerName", Save::Always, "HOST & <co>"),
};

constexpr Field kUserFields[] = {
    Hex<&UserFacts::uiLanguage>("language", Save::Always, "0x0411"),
    Text<&UserFacts::profileFolder>("profile", Save::Always, "D:\\Profiles\\Ann"),
    Text<&UserFacts::localAppData>("localAppData", Save::Always, "D:\\Profiles\\Ann\\Local"),
};
// Names the UserFacts member this field list leaves out and where it lives instead, so the user
// table can account for every member.
constexpr const char* kUserNotInTable[] = {"privileges: the <privileges> section"};

constexpr Field kProgramFields[] = {
    Text<&ProgramFacts::modulePath>("path", Save::UnlessDefault, "D:\\Tools\\velmora.exe"),
    Text<&ProgramFacts::programFiles>("programFiles", Save::UnlessDefault, "D:\\Programs"),
    Text<&ProgramFacts::windowsFolder>("windows", Save::Always, "D:\\WINNT"),
};

// Each number is an error code injected into the matching service, where 0 means no failure. The
// two flags make COM or OLE start-up fail.
constexpr Field kFailureFields[] = {
    Flag<&Failures::com>("com"),
    Flag<&Failures::ole>("ole"),
    Number<&Failures::winsockStart>("winsockStart", Save::Always, "10091"),
    Number<&Failures::localAppData>("localAppData", Save::Always, "3"),
    Number<&Failures::programFiles>("programFiles", Save::Always, "5"),
    Number<&Failures::serviceManager>("serviceManager", Save::Always, "5"),
    Number<&Failures::printers>("printers", Save::Always, "5"),
};

// Each privilege is a bare string that is its own key.
constexpr Field kPrivilegeFields[] = {SelfKey<std::string>("name", "SeShutdownPrivilege")};

constexpr Field kModuleFields[] = {
    Key<&SimModule::name>("name", "extra.dll"),
    Words<&SimModule::exports>("exports", Save::Always, "FirstExport SecondExport"),
};

class PrivilegesCodec : public ListCodec<std::string> {
 public:
  PrivilegesCodec() : ListCodec("privileges", "privilege", kPrivilegeFields) {}
  std::vector<std::string>& Items(MachineState& s) const override { return s.user.privileges; }
  bool NormaliseKey(Reader& reader, const pugi::xml_node& n, std::string& key, const MachineState&) const override {
    // Accepts only names in kPrivilegeNames; any other name ends in reader.Fail, whose result is
    // returned.
    return IsKnownPrivilege(key) || reader.Fail(n, "unknown privilege \"" + key + "\"");
  }
};

class ModulesCodec : public ListCodec<SimModule> {
 public:
  ModulesCodec() : ListCodec("modules", "module", kModuleFields) {}
  std::vector<SimModule>& Items(MachineState& s) const override { return s.modules; }
};

const PrivilegesCodec kPrivileges;
const ModulesCodec kModules;

template <typename R>
void SaveRecord(pugi::xml_node& machine, const char* element, std::span<const Field> fields, const R& record) {
  static const R kDefaults{};
  pugi::xml_node n = machine.append_child(element);
  WriteFields(n, fields, &record, &kDefaults);
}

// Each section pairs a loader, which fills its part of MachineState, with a saver that appends the
// matching element. The two list sections delegate to their codecs.
constexpr Section kSections[] = {
    {"os", [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) { return LoadRecord(r, n, kOsFields, &s.os); },
     [](pugi::xml_node& m, const MachineState& s, uint64_t) { SaveRecord(m, "os", kOsFields, s.os); }},
    {"user",
     [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) { return LoadRecord(r, n, kUserFields, &s.user); },
     [](pugi::xml_node& m, const MachineState& s, uint64_t) { SaveRecord(m, "user", kUserFields, s.user); }},
    {"program",
     [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) {
       return LoadRecord(r, n, kProgramFields, &s.program);
     },
     [](pugi::xml_node& m, const MachineState& s, uint64_t) { SaveRecord(m, "program", kProgramFields, s.program); }},
    {"failures",
     [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) {
       return LoadRecord(r, n, kFailureFields, &s.failures);
     },
     [](pugi::xml_node& m, const MachineState& s, uint64_t) { SaveRecord(m, "failures", kFailureFields, s.failures); }},
    {"privileges",
     [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) { return kPrivileges.Load(r, n, s); },
     [](pugi::xml_node& m, const MachineState& s, uint64_t now) { kPrivileges.Save(m, s, now); }},
    {"modules", [](Reader& r, const pugi::xml_node& n, MachineState& s, Extras&) { return kModules.Load(r, n, s); },
     [](pugi::xml_node& m, const MachineState& s, uint64_t now) { kModules.Save(m, s, now); }},
};

// Value-initialised defaults that the tables point at for comparison.
const OsFacts kOsDefaults{};
const UserFacts kUserDefaults{};
const ProgramFacts kProgramDefaults{};
const Failures kFailureDefaults{};
const std::string kPrivilegeDefault{};
const SimModule kModuleDefaults{};
// version is a nested record, so the os table counts its members separately from OsFacts.
constexpr Nested kOsNested[] = {{"version", MemberCount<OsVersion>(), {}}};

}  // namespace

std::span<const Section> SystemSections() { return kSections; }

// Describes each record for table-driven use: its fields, member count, members left out, nested
// records, defaults, a document template with %s where the record goes, and an accessor. The list
// entries reach their last item, the one a loaded single element lands in; a privilege is a plain
// string, so it has 0 members.
std::vector<RecordTable> SystemTables() {
  return {
      {"os", kOsFields, MemberCount<OsFacts>(), {}, kOsNested, &kOsDefaults, "<machine base='empty'>%s</machine>",
       [](void* s) -> void* { return &static_cast<MachineState*>(s)->os; }},
      {"user", kUserFields, MemberCount<UserFacts>(), kUserNotInTable, {}, &kUserDefaults,
       "<machine base='empty'>%s</machine>", [](void* s) -> void* { return &static_cast<MachineState*>(s)->user; }},
      {"program", kProgramFields, MemberCount<ProgramFacts>(), {}, {}, &kProgramDefaults,
       "<machine base='empty'>%s</machine>", [](void* s) -> void* { return &static_cast<MachineState*>(s)->program; }},
      {"failures", kFailureFields, MemberCount<Failures>(), {}, {}, &kFailureDefaults,
       "<machine base='empty'>%s</machine>", [](void* s) -> void* { return &static_cast<MachineState*>(s)->failures; }},
      {"privilege", kPrivilegeFields, 0, {}, {}, &kPrivilegeDefault,
       "<machine base='empty'><privileges>%s</privileges></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->user.privileges); }},
      {"module", kModuleFields, MemberCount<SimModule>(), {}, {}, &kModuleDefaults,
       "<machine base='empty'><modules>%s</modules></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->modules); }},
  };
}

}  // namespace velmora::sim::codec
