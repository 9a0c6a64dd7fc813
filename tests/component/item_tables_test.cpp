// The item tables against the registration rules: counts, group order and name uniqueness.
#include "frame/item_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace cv80 {
namespace {

// Variable names in table order, as std::string so they can be indexed and compared.
std::vector<std::string> VariableNames() {
  std::vector<std::string> names;
  for (const VariableRow& row : kVariableRows) names.emplace_back(row.name);
  return names;
}

// All seven tables share one namespace for names; duplicates are found after folding to lower
// case.
TEST(ItemTables, NamesAreUniqueAcrossKindsEvenIgnoringCase) {
  std::set<std::string> folded;
  std::size_t total = 0;
  auto add = [&](const auto& rows) {
    for (const auto& row : rows) {
      std::string name(row.name);
      // The cast to unsigned char keeps std::tolower defined for bytes above 127.
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      // A false .second means this folded name was already seen; the message shows the name in its
      // original case.
      EXPECT_TRUE(folded.insert(name).second) << row.name;
      ++total;
    }
  };
  add(kVariableRows);
  add(kCommandRows);
  add(kMenuRows);
  add(kMethodRows);
  add(kRelationRows);
  add(kArrayRows);
  add(kCollectionRows);
  // The sum of rows over all seven tables.
  EXPECT_EQ(total, 635u);
}

TEST(ItemTables, VariablesFollowTheGroupOrder) {
  const std::vector<std::string> names = VariableNames();
  ASSERT_EQ(names.size(), 453u);

  // The universal group, then the auxiliary variables.
  EXPECT_EQ(names[0], "company_identification_code");
  // The 25 status names take indices 28 through 52, right after final_assembly_number at 27.
  EXPECT_EQ(names[27], "final_assembly_number");
  for (int i = 0; i < 25; ++i) EXPECT_EQ(names[28 + i], "xmtr_specific_status_" + std::to_string(i));
  EXPECT_EQ(names[53], "service1");
  EXPECT_EQ(names[72], "dummy_unit");

  // The function blocks, each a run of names with its prefix.
  struct Block {
    // Block fields: a label for the failure trace, the block's row count, and a test that each
    // name belongs to the block.
    const char* label;
    std::size_t count;
    bool (*member)(const std::string&);
  };
  // The blocks in table order; their counts add up to 362.
  const Block blocks[] = {
      {"HMI", 17, [](const std::string& s) { return s.rfind("HMI", 0) == 0; }},
      {"MEASVAR", 26, [](const std::string& s) { return s.rfind("MEASVAR", 0) == 0; }},
      {"pulse/frequency", 21,
       [](const std::string& s) {
         // This block mixes three name forms, so it needs a combined test rather than one prefix.
         return s == "PULSEFREQOUTPOPERATIONMODE" || s.rfind("FREQOUTP", 0) == 0 ||
                s.rfind("PULSEOUTP", 0) == 0;
       }},
      {"STATEINP", 5, [](const std::string& s) { return s.rfind("STATEINP", 0) == 0; }},
      {"STATERELOUTP", 7, [](const std::string& s) { return s.rfind("STATERELOUTP", 0) == 0; }},
      {"SUPERVISION", 15, [](const std::string& s) { return s.rfind("SUPERVISION", 0) == 0; }},
      {"SYSPARA", 5, [](const std::string& s) { return s.rfind("SYSPARA", 0) == 0; }},
      {"SYSUNIT", 11, [](const std::string& s) { return s.rfind("SYSUNIT", 0) == 0; }},
      {"TOT", 29, [](const std::string& s) { return s.rfind("TOT", 0) == 0; }},
      {"VERSIONINFO", 48, [](const std::string& s) { return s.rfind("VERSIONINFO", 0) == 0; }},
      {"AMPCORIOLISPARA", 37,
       [](const std::string& s) { return s.rfind("AMPCORIOLISPARA", 0) == 0; }},
      {"SERVICECORIOLIS", 25,
       [](const std::string& s) { return s.rfind("SERVICECORIOLIS", 0) == 0; }},
      {"SENSCORIOLISPARA", 52,
       [](const std::string& s) { return s.rfind("SENSCORIOLISPARA", 0) == 0; }},
      {"PROCPARA", 18, [](const std::string& s) { return s.rfind("PROCPARA", 0) == 0; }},
      {"FILTERCORIOLISPARA", 18,
       [](const std::string& s) { return s.rfind("FILTERCORIOLISPARA", 0) == 0; }},
      {"COMMHART", 4, [](const std::string& s) { return s.rfind("COMMHART", 0) == 0; }},
      {"CURROUTP", 24, [](const std::string& s) { return s.rfind("CURROUTP", 0) == 0; }},
  };
  // The blocks start right after dummy_unit at 72.
  std::size_t at = 73;
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.label);
    for (std::size_t i = 0; i < block.count; ++i, ++at) {
      // Stops before indexing past the end if the counts exceed the table.
      ASSERT_LT(at, names.size());
      EXPECT_TRUE(block.member(names[at])) << names[at] << " at " << at;
    }
  }

  const std::vector<std::string> last = {
      "flow_sensor_serial_number", "secondary_variable_code", "tertiary_variable_code",
      "fourth_variable_code", "units_code", "alarm_selection_code", "MINIMUMSPANDUMMY",
      "VERSIONINFODEVICESW", "SERVICECORIOLISMONITORINTERVAL", "PROCPARAEPDEXCITERCURRMAX",
      "HMISTATELOCKING_BACKUP", "header_status", "header_state", "__DDC__LASTCOMMUNICATIONSTATUS",
      "__DDC__DynAvailTime", "__DDC__StaticAvailTime", "__DDC__RefreshOnConnect",
      "__DDC__InterfaceVersion"};
  // 73 + 362 = 435, so the blocks end exactly where the trailing names begin.
  EXPECT_EQ(at, 435u);
  // The last 18 rows, 435 to 452, checked by exact position; several begin with a block prefix
  // (VERSIONINFO, HMI), so a prefix test alone could not tell them from block rows.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 435, names.end()), last);
}

// Pins the first and last row of each other kind, so a row added or moved at either end is caught.
TEST(ItemTables, OtherKindsStartAndEndAsRegistered) {
  EXPECT_EQ(kCommandRows.front().name, "read_unique_identifier");
  EXPECT_EQ(kCommandRows.back().name, "write_transmitter_variable_assignments");
  EXPECT_EQ(kMenuRows.front().name, "flow_root_hart");
  EXPECT_EQ(kMenuRows.back().name, "menu_Simulation_Output_CH_2");
  EXPECT_EQ(kMethodRows.front().name, "update_online_status");
  EXPECT_EQ(kMethodRows.back().name, "header_status_update");
  EXPECT_EQ(kRelationRows.front().name, "SYSUNITVOLFLOW_Refresh");
  EXPECT_EQ(kRelationRows.back().name, "SERVICECORIOLISGASTYPE_Refresh");
  EXPECT_EQ(kArrayRows.front().name, "arrVarParams1SubIdx1");
  EXPECT_EQ(kArrayRows.back().name, "loop_warning_variables");
  EXPECT_EQ(kCollectionRows.front().name, "off_collection");
  EXPECT_EQ(kCollectionRows.back().name, "DTMData");
}

}  // namespace
}  // namespace cv80
