// The scenario codecs' field tables, walked generically: every member of every record
// is in its table or named as kept elsewhere, and every field of every table loads a
// non-default value, is saved and loads again to the same value.
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "platform/sim/codec/sections.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using codec::Field;
using codec::RecordTable;

// The members a table reaches: the record's own members its paths start with, or
// within a nested record, the members below that one.
size_t CoveredMembers(const RecordTable& t, void* record, const void* nestedTop) {
  std::set<const void*> covered;
  for (const Field& f : t.fields) {
    if (!nestedTop) covered.insert(f.top(record));
    else if (f.top(record) == nestedTop && f.depth == 2) covered.insert(f.member(record));
  }
  return covered.size();
}

// Where a nested record lies in a record: the top member of the first field whose
// attribute path goes through it (the table names the nested member by its fields).
const void* NestedTop(const RecordTable& t, void* record, size_t nestedIndex) {
  std::vector<const void*> tops;
  for (const Field& f : t.fields)
    if (f.depth == 2 && std::find(tops.begin(), tops.end(), f.top(record)) == tops.end())
      tops.push_back(f.top(record));
  return nestedIndex < tops.size() ? tops[nestedIndex] : nullptr;
}

TEST(SimCodecTables, EveryMemberOfEveryRecordIsInItsTableOrNamedAsKeptElsewhere) {
  for (const RecordTable& t : codec::AllRecordTables()) {
    SCOPED_TRACE(t.element);
    if (t.memberCount == 0) continue;  // not an aggregate: the record is the text itself
    MachineState state = MachineState::Empty();
    std::string error;
    // A live record of the table's type: load its document and take what landed.
    void* record = nullptr;
    {
      pugi::xml_document item;
      pugi::xml_node n = item.append_child(t.element);
      for (const Field& f : t.fields) n.append_attribute(f.attribute).set_value(f.sample);
      std::ostringstream text;
      item.save(text, "", pugi::format_raw | pugi::format_no_declaration);
      char doc[2048];
      std::snprintf(doc, sizeof doc, t.document, text.str().c_str());
      codec::Extras extras;
      ASSERT_TRUE(codec::LoadDocument(doc, state, extras, error)) << error;
      record = t.find(&state);
      ASSERT_NE(record, nullptr);
    }
    EXPECT_EQ(CoveredMembers(t, record, nullptr) + t.notInTable.size(), t.memberCount)
        << "a member of <" << t.element << "> is neither in its field table nor named in notInTable";
    for (size_t i = 0; i < t.nested.size(); ++i) {
      SCOPED_TRACE(t.nested[i].member);
      const void* top = NestedTop(t, record, i);
      ASSERT_NE(top, nullptr);
      EXPECT_EQ(CoveredMembers(t, record, top) + t.nested[i].notInTable.size(), t.nested[i].memberCount);
    }
  }
}

TEST(SimCodecTables, EveryFieldLoadsANonDefaultValueAndSurvivesSaveAndLoad) {
  for (const RecordTable& t : codec::AllRecordTables()) {
    SCOPED_TRACE(t.element);
    // The record with every field's sample value, written by pugixml so that the
    // samples' special characters (quotes, <, &, line ends) are escaped as saving does.
    pugi::xml_document item;
    pugi::xml_node n = item.append_child(t.element);
    for (const Field& f : t.fields) n.append_attribute(f.attribute).set_value(f.sample);
    std::ostringstream text;
    item.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    char doc[2048];
    std::snprintf(doc, sizeof doc, t.document, text.str().c_str());

    MachineState first;
    codec::Extras extras;
    std::string error;
    ASSERT_TRUE(codec::LoadDocument(doc, first, extras, error)) << doc << "\n" << error;
    void* loaded = t.find(&first);
    ASSERT_NE(loaded, nullptr) << doc;
    for (const Field& f : t.fields)
      EXPECT_FALSE(codec::SameValue(f, loaded, t.defaults))
          << "<" << t.element << " " << f.attribute << "=\"" << f.sample << "\"> loads the default value";

    SimClock clock;
    const std::string saved = codec::SaveDocument(first, clock);
    MachineState second;
    ASSERT_TRUE(codec::LoadDocument(saved, second, extras, error)) << saved << "\n" << error;
    void* again = t.find(&second);
    ASSERT_NE(again, nullptr) << saved;
    for (const Field& f : t.fields)
      EXPECT_TRUE(codec::SameValue(f, loaded, again)) << "<" << t.element << " " << f.attribute << "> was not saved";
    EXPECT_EQ(codec::SaveDocument(second, clock), saved);
  }
}

}  // namespace
}  // namespace velmora::sim::testing
