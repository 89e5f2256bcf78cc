// Field tables: one table per record of the scenario document names each attribute,
// the member it stands for and how it is written. One loop reads a table
// (ReadFields) and one writes it (WriteFields), so a member cannot be loaded without
// being saved. The tables also carry what the round-trip test needs: a sample value
// for every field and, for each record, the members deliberately not in the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace velmora::sim::codec {

class Reader;

struct NamedNumber {
  const char* name;
  uint32_t value;
};

enum class Kind : uint8_t {
  Text,    // std::string
  Number,  // an unsigned integer (or enum), decimal or 0x hexadecimal
  Flag,    // bool: true/false (also 1/0, yes/no)
  Choice,  // a number written by its name from a table
  Words,   // std::vector<std::string>, blank separated (or by `separator`)
  Bytes,   // std::vector<uint8_t>, hexadecimal
  Custom,  // read and written by functions of its own
};

enum class Save : uint8_t {
  Always,
  UnlessDefault,  // omitted while it equals the member of a default record
};

struct Field {
  const char* attribute;  // a Custom field may read a second one (attribute2)
  Kind kind;
  Save save = Save::Always;
  bool required = false;    // a key: the attribute must be given and not be empty
  bool hex = false;         // Number: written as 0x...; Choice: an unnamed value likewise
  bool namesOnly = false;   // Choice: numbers are not read
  const char* noun = nullptr;           // Choice: "machine type" -> `is not a machine type`
  std::span<const NamedNumber> names;   // Choice: the names written and read
  std::span<const NamedNumber> aliases; // Choice: further names read
  uint64_t max = 0;                     // Number/Choice: the largest value
  const char* sample = "";              // an attribute text that loads a non-default value
  char separator = ' ';                 // Words: what separates the items

  // Access to the member of a record (type-erased; the factories below type-check).
  void* (*member)(void* record) = nullptr;  // the member itself
  void* (*top)(void* record) = nullptr;     // the record's direct member its path starts with
  uint8_t depth = 1;                        // members on the path (2: a member of a member)
  uint64_t (*get)(const void* record) = nullptr;      // Number/Choice
  void (*set)(void* record, uint64_t value) = nullptr;  // Number/Choice
  // Custom
  const char* attribute2 = nullptr;
  bool (*read)(Reader& reader, const pugi::xml_node& node, void* record) = nullptr;
  void (*write)(pugi::xml_node& node, const void* record) = nullptr;
  bool (*same)(const void* a, const void* b) = nullptr;
};

// The member of a Text, Words or Flag field.
inline std::string* TextOf(const Field& f, void* record) { return static_cast<std::string*>(f.member(record)); }
inline std::vector<std::string>* WordsOf(const Field& f, void* record) {
  return static_cast<std::vector<std::string>*>(f.member(record));
}
inline bool* FlagOf(const Field& f, void* record) { return static_cast<bool*>(f.member(record)); }
inline std::vector<uint8_t>* BytesOf(const Field& f, void* record) {
  return static_cast<std::vector<uint8_t>*>(f.member(record));
}

// Whether the field's member holds the same value in both records.
bool SameValue(const Field& field, const void* a, const void* b);

// Reads every attribute the table names that the element has (absent attributes leave
// the member as it is); with `skipKeys` the required (key) fields are left as they are,
// so an item keeps the case its name was created with. Unknown attributes are the
// caller's to check.
bool ReadFields(Reader& reader, const pugi::xml_node& node, std::span<const Field> fields, void* record,
                bool skipKeys = false);
// Reads only the required (key) fields, checking that each is given.
bool ReadKeyFields(Reader& reader, const pugi::xml_node& node, std::span<const Field> fields, void* record);
// Writes every field, in table order, except those at their default.
void WriteFields(pugi::xml_node& node, std::span<const Field> fields, const void* record, const void* defaults);

// ---- building tables ----------------------------------------------------------------

template <typename T>
constexpr T& Walk(T& r) {
  return r;
}
template <auto First, auto... Rest, typename T>
constexpr auto& Walk(T& r) {
  return Walk<Rest...>(r.*First);
}

template <typename M>
struct ClassOf;
template <typename C, typename T>
struct ClassOf<T C::*> {
  using type = C;
};

// The record type a member path starts in: Record<&SimService::name> is SimService.
template <auto First, auto...>
struct RecordOfPath {
  using type = typename ClassOf<decltype(First)>::type;
};
template <auto... Path>
using Record = typename RecordOfPath<Path...>::type;

template <typename R, auto... Path>
using MemberType = std::remove_cvref_t<decltype(Walk<Path...>(std::declval<R&>()))>;

template <typename R, auto... Path>
void* MemberAt(void* r) {
  return &Walk<Path...>(*static_cast<R*>(r));
}

template <typename R, auto First, auto...>
void* TopAt(void* r) {
  return &(static_cast<R*>(r)->*First);
}

template <typename R, auto... Path>
uint64_t GetNumber(const void* r) {
  using T = MemberType<R, Path...>;
  const T& v = Walk<Path...>(*static_cast<const R*>(r));
  if constexpr (std::is_enum_v<T>)
    return static_cast<uint64_t>(static_cast<std::underlying_type_t<T>>(v));
  else
    return static_cast<uint64_t>(v);
}

template <typename R, auto... Path>
void SetNumber(void* r, uint64_t value) {
  using T = MemberType<R, Path...>;
  Walk<Path...>(*static_cast<R*>(r)) = static_cast<T>(value);
}

template <typename T>
constexpr uint64_t MaxOf() {
  if constexpr (std::is_enum_v<T>)
    return static_cast<uint64_t>(static_cast<std::underlying_type_t<T>>(~std::underlying_type_t<T>(0)));
  else
    return static_cast<uint64_t>(static_cast<T>(~T(0)));
}

// A text member: Text<&SimService::name>("name").
template <auto... Path>
constexpr Field Text(const char* attribute, Save save = Save::Always, const char* sample = "sample text") {
  using R = Record<Path...>;
  static_assert(std::is_same_v<MemberType<R, Path...>, std::string>, "a Text field needs a std::string member");
  Field f{attribute, Kind::Text, save};
  f.sample = sample;
  f.member = &MemberAt<R, Path...>;
  f.top = &TopAt<R, Path...>;
  f.depth = sizeof...(Path);
  return f;
}

// A text key of the record: required and matched ignoring case.
template <auto... Path>
constexpr Field Key(const char* attribute, const char* sample = "Sample Name") {
  Field f = Text<Path...>(attribute, Save::Always, sample);
  f.required = true;
  return f;
}

// The record is the text itself (a list of names): Self<std::string>("name").
template <typename R>
constexpr Field SelfKey(const char* attribute, const char* sample) {
  static_assert(std::is_same_v<R, std::string>);
  Field f{attribute, Kind::Text, Save::Always, true};
  f.sample = sample;
  f.member = &MemberAt<R>;
  f.top = &MemberAt<R>;
  f.depth = 0;
  return f;
}

template <auto... Path>
constexpr Field Number(const char* attribute, Save save = Save::Always, const char* sample = "7", bool hex = false) {
  using R = Record<Path...>;
  using T = MemberType<R, Path...>;
  static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a Number field needs an integer member");
  static_assert(!std::is_same_v<T, bool>, "a bool member is a Flag");
  Field f{attribute, Kind::Number, save};
  f.hex = hex;
  f.max = MaxOf<T>();
  f.sample = sample;
  f.member = &MemberAt<R, Path...>;
  f.top = &TopAt<R, Path...>;
  f.depth = sizeof...(Path);
  f.get = &GetNumber<R, Path...>;
  f.set = &SetNumber<R, Path...>;
  return f;
}

template <auto... Path>
constexpr Field Hex(const char* attribute, Save save = Save::Always, const char* sample = "0x2A") {
  return Number<Path...>(attribute, save, sample, true);
}

template <auto... Path>
constexpr Field Flag(const char* attribute, Save save = Save::Always, const char* sample = "true") {
  using R = Record<Path...>;
  static_assert(std::is_same_v<MemberType<R, Path...>, bool>, "a Flag field needs a bool member");
  Field f{attribute, Kind::Flag, save};
  f.sample = sample;
  f.member = &MemberAt<R, Path...>;
  f.top = &TopAt<R, Path...>;
  f.depth = sizeof...(Path);
  return f;
}

// A number written by its name from `names` (unnamed values in decimal, or in hex with
// `hex`); `namesOnly` refuses numbers when reading.
template <auto... Path>
constexpr Field Choice(const char* attribute, std::span<const NamedNumber> names, const char* sample,
                       Save save = Save::Always, bool namesOnly = false) {
  Field f = Number<Path...>(attribute, save, sample);
  f.kind = Kind::Choice;
  f.names = names;
  f.namesOnly = namesOnly;
  f.hex = true;
  return f;
}

template <auto... Path>
constexpr Field Words(const char* attribute, Save save = Save::Always, const char* sample = "One Two") {
  using R = Record<Path...>;
  static_assert(std::is_same_v<MemberType<R, Path...>, std::vector<std::string>>,
                "a Words field needs a std::vector<std::string> member");
  Field f{attribute, Kind::Words, save};
  f.sample = sample;
  f.member = &MemberAt<R, Path...>;
  f.top = &TopAt<R, Path...>;
  f.depth = sizeof...(Path);
  return f;
}

// A list of names that may hold blanks (file names, driver names), '|' separated:
// List<&SimDriver::info, &DriverInfo::dependentFiles>("dependentFiles").
template <auto... Path>
constexpr Field List(const char* attribute, Save save = Save::Always, const char* sample = "One 1|Two 2") {
  Field f = Words<Path...>(attribute, save, sample);
  f.separator = '|';
  return f;
}

// Raw bytes written as hexadecimal: Bytes<&SimThing::data>("hex").
template <auto... Path>
constexpr Field Bytes(const char* attribute, Save save = Save::Always, const char* sample = "01ff") {
  using R = Record<Path...>;
  static_assert(std::is_same_v<MemberType<R, Path...>, std::vector<uint8_t>>,
                "a Bytes field needs a std::vector<uint8_t> member");
  Field f{attribute, Kind::Bytes, save};
  f.sample = sample;
  f.member = &MemberAt<R, Path...>;
  f.top = &TopAt<R, Path...>;
  f.depth = sizeof...(Path);
  return f;
}

// ---- which members a table covers ------------------------------------------------------

// The number of direct members of an aggregate (0 for a type that is not one).
namespace detail {
struct AnyMember {
  template <typename T>
  operator T() const;  // never defined: only used in unevaluated contexts
};
template <typename T, typename... A>
constexpr size_t CountMembers() {
  if constexpr (requires { T{std::declval<A>()..., AnyMember{}}; })
    return CountMembers<T, A..., AnyMember>();
  else
    return sizeof...(A);
}
}  // namespace detail

template <typename T>
constexpr size_t MemberCount() {
  if constexpr (std::is_aggregate_v<T>)
    return detail::CountMembers<T>();
  else
    return 0;
}

// One record of the document, as the round-trip test walks it.
struct Nested {
  const char* member;        // the record's member that is a record of its own ("info")
  size_t memberCount;        // that record's members
  std::span<const char* const> notInTable;
};

struct RecordTable {
  const char* element;                      // "service"
  std::span<const Field> fields;
  size_t memberCount;                       // MemberCount<R>(); 0 when R is not an aggregate
  std::span<const char* const> notInTable;  // members deliberately not in the table, and why
  std::span<const Nested> nested;
  const void* defaults;                     // a default record (what "non-default" is measured against)
  // A document that holds one record whose element is `item`, and where it lands.
  const char* document;  // "<machine base='empty'><services>%s</services></machine>"
  void* (*find)(void* machineState);
};

}  // namespace velmora::sim::codec
