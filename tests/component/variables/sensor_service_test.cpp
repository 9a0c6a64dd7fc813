// The sensor, amplifier, filter and service parameters: who sees and who may write them, the
// nominal diameter in the chosen unit of length, the gas settings, the units that name a power
// of ten, and the texts of all four families.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/item_tables.hpp"
#include "variable_fixture.hpp"
#include "variables/amplifier.hpp"
#include "variables/filter.hpp"
#include "variables/sensor.hpp"
#include "variables/service.hpp"

namespace cv80::testing {
namespace {

/// The rows of the four families, in registration order.
std::vector<const VariableRow*> Rows() {
  // Collects pointers into the four row tables rather than copies, sensor first and service last.
  // Every test that sweeps the rows therefore reports them in registration order, and a pointer
  // stays tied to its table.
  std::vector<const VariableRow*> rows;
  for (const VariableRow& row : kSensorVariables) rows.push_back(&row);
  for (const VariableRow& row : kAmplifierVariables) rows.push_back(&row);
  for (const VariableRow& row : kFilterVariables) rows.push_back(&row);
  for (const VariableRow& row : kServiceVariables) rows.push_back(&row);
  return rows;
}

// Taking substr from position 0 never throws and is cut short at the end of the name. A name
// shorter than the prefix therefore yields a shorter view that cannot match. For example, "DN"
// against "|en|DN" gives false.
bool StartsWith(std::string_view name, std::string_view prefix) {
  return name.substr(0, prefix.size()) == prefix;
}

/// The values that the rules of these families read.
struct Configuration {
  // The access level written to HMISTATELOCKING. ExpectedValid treats 2 and 3 as service access, 3
  // alone as the administrator, and 0 as the locked level.
  int level;
  int length_unit;
  int gas_mode;
  int pressure_mode;

  // Packs all four settings as 16-bit values under the names the rules read, so one configuration
  // can go to Set or Trace in a single call.
  Values AsValues() const {
    return {{"HMISTATELOCKING", I16(level)},
            {"SYSUNITNOMINALDIAMETER", I16(length_unit)},
            {"SERVICECORIOLISGASMODE", I16(gas_mode)},
            {"SERVICECORIOLISPRESSUREMODE", I16(pressure_mode)}};
  }
  // The text feeds SCOPED_TRACE so that a failing expectation names its configuration. For
  // example, {2, 1, 3, 1} prints "L=2 length unit 1 gas mode 3 pressure mode 1".
  std::string Describe() const {
    return "L=" + std::to_string(level) + " length unit " + std::to_string(length_unit) +
           " gas mode " + std::to_string(gas_mode) + " pressure mode " +
           std::to_string(pressure_mode);
  }
};

/// Whether the variable should be valid, written from the requirements independently of the
/// rows: the sensor's calibration is always shown, the originals of C0 to C5, the service
/// readings and the gas mode from service access on, the gas settings in the gas mode that uses
/// them, and everything else only to the administrator.
bool ExpectedValid(std::string_view name, const Configuration& c) {
  // The three sets below share no name. The checks after them run in order, and any name that none
  // of them claims falls through to the administrator-only answer at the end.
  static const std::set<std::string_view> always = {
      "SENSCORIOLISPARACALFACTOR",   "SENSCORIOLISPARAZEROPOINT",   "SENSCORIOLISPARAKM",
      "SENSCORIOLISPARAKM2",         "SENSCORIOLISPARAKT",          "SENSCORIOLISPARAKD1",
      "SENSCORIOLISPARAKD2",         "SENSCORIOLISPARAC0",          "SENSCORIOLISPARAC1",
      "SENSCORIOLISPARAC2",          "SENSCORIOLISPARAC3",          "SENSCORIOLISPARAC4",
      "SENSCORIOLISPARAC5",          "SENSCORIOLISPARAMINTEMPMEAS", "SENSCORIOLISPARAMAXTEMPMEAS",
      "SENSCORIOLISPARAMINTEMPCARR", "SENSCORIOLISPARAMAXTEMPCARR"};
  static const std::set<std::string_view> service_or_administrator = {
      "SERVICECORIOLISOSCFREQUENCY",    "SERVICECORIOLISEXCITERCURRENT",
      "SERVICECORIOLISCARRTUBEDAMPING", "SERVICECORIOLISMONITORINGMODE",
      "SERVICECORIOLISOSCAMPLITUDE",    "SERVICECORIOLISOGAINAMPLIFIER",
      "SERVICECORIOLISGASMODE",         "SENSCORIOLISPARAC0ORIG",
      "SENSCORIOLISPARAC1ORIG",         "SENSCORIOLISPARAC2ORIG",
      "SENSCORIOLISPARAC3ORIG",         "SENSCORIOLISPARAC4ORIG",
      "SENSCORIOLISPARAC5ORIG"};
  static const std::set<std::string_view> gas_mode_2 = {
      "SERVICECORIOLISGASTYPE", "SERVICECORIOLISPARAK3", "SERVICECORIOLISPARAK2"};
  // Level 1 counts as neither service nor administrator. It sees only the always-shown calibration
  // and the nominal diameter that matches the unit.
  const bool service = c.level == 2 || c.level == 3;
  if (always.contains(name)) return true;
  if (service_or_administrator.contains(name)) return service;
  // For example, {2, 0, 2, 0} makes the gas type valid. {3, 0, 3, 0} does not, because the gas
  // mode is 3, not 2.
  if (gas_mode_2.contains(name)) return service && c.gas_mode == 2;
  if (name == "SERVICECORIOLISPRESSUREMODE") return service && c.gas_mode == 3;
  if (name == "SERVICECORIOLISPROCPARAPRESSURE") {
    return service && c.gas_mode == 3 && c.pressure_mode == 1;
  }
  // The nominal diameters ignore the access level entirely. A unit code of 2 or 127 matches
  // neither check, so both diameters are invalid.
  if (name == "SENSCORIOLISPARANOMINALDIAMETERMM") return c.length_unit == 0;
  if (name == "SENSCORIOLISPARANOMINALDIAMETERINCH") return c.length_unit == 1;
  // Every unlisted name ends here, including all amplifier and filter rows, so they are valid only
  // at level 3.
  return c.level == 3;
}

/// Which access levels may write the variable: the sensor coefficients, temperature limits,
/// originals and three service readings only the administrator, the calibration factor, nominal
/// diameters and C0 to C5 service staff too, everything else every level but the locked one.
bool ExpectedWritable(std::string_view name, int level) {
  // Listed names are writable only at level 3. This set and the service set share no name, so the
  // order of the two checks does not change any answer.
  static const std::set<std::string_view> administrator = {"SENSCORIOLISPARAKM",
                                                           "SENSCORIOLISPARAKM2",
                                                           "SENSCORIOLISPARAKT",
                                                           "SENSCORIOLISPARAKD1",
                                                           "SENSCORIOLISPARAKD2",
                                                           "SENSCORIOLISPARAMINTEMPMEAS",
                                                           "SENSCORIOLISPARAMAXTEMPMEAS",
                                                           "SENSCORIOLISPARAMINTEMPCARR",
                                                           "SENSCORIOLISPARAMAXTEMPCARR",
                                                           "SENSCORIOLISPARAC0ORIG",
                                                           "SENSCORIOLISPARAC1ORIG",
                                                           "SENSCORIOLISPARAC2ORIG",
                                                           "SENSCORIOLISPARAC3ORIG",
                                                           "SENSCORIOLISPARAC4ORIG",
                                                           "SENSCORIOLISPARAC5ORIG",
                                                           "SERVICECORIOLISOSCFREQUENCY",
                                                           "SERVICECORIOLISEXCITERCURRENT",
                                                           "SERVICECORIOLISCARRTUBEDAMPING"};
  static const std::set<std::string_view> service = {"SENSCORIOLISPARACALFACTOR",
                                                     "SENSCORIOLISPARANOMINALDIAMETERMM",
                                                     "SENSCORIOLISPARANOMINALDIAMETERINCH",
                                                     "SENSCORIOLISPARAC0",
                                                     "SENSCORIOLISPARAC1",
                                                     "SENSCORIOLISPARAC2",
                                                     "SENSCORIOLISPARAC3",
                                                     "SENSCORIOLISPARAC4",
                                                     "SENSCORIOLISPARAC5"};
  if (administrator.contains(name)) return level == 3;
  if (service.contains(name)) return level == 2 || level == 3;
  // Any level above 0 may write, level 1 included. For example, SERVICECORIOLISOGAINAMPLIFIER is
  // in neither set and is writable at level 1 but not at level 0.
  return level > 0;
}

// Adds FreshValid to the shared variable fixture. The tests below combine it with the fixture's
// Set, Valid, Build, Trace and Codes helpers.
class SensorServiceTest : public VariableTest {
 protected:
  /// The answer of ComputeVarValidity, asked of an item that holds the opposite answer, so that
  /// a builder which leaves the validity alone is caught.
  bool FreshValid(const std::string& name, bool stale) {
    // The stale answer is stored on the host's item before the request. A validity request that
    // only reports the stored flag would return the opposite of the expected answer and fail.
    host_.Find(name, ddc::kVariableKind)->As<ddhost::HostVariableItem>()->set_valid(stale);
    return Valid(name);
  }
};

TEST_F(SensorServiceTest, ValidityFollowsAccessLengthUnitAndGasMode) {
  // Mixes every level with both length units and the gas modes the rules name. It also includes
  // unit codes 2 and 5, which select no diameter, and gas mode 1, which selects no gas setting.
  const Configuration configurations[] = {
      {0, 0, 0, 0}, {1, 1, 2, 1}, {2, 0, 2, 0}, {2, 1, 3, 1}, {3, 0, 3, 0},
      {3, 1, 2, 1}, {0, 1, 3, 1}, {1, 0, 3, 1}, {3, 2, 1, 1}, {2, 5, 3, 0},
  };
  for (const Configuration& c : configurations) {
    SCOPED_TRACE(c.Describe());
    // The configuration is set once, before the sweep, so every row is judged under the same four
    // values.
    Set(c.AsValues());
    for (const VariableRow* row : Rows()) {
      const std::string name(row->name);
      const bool expected = ExpectedValid(row->name, c);
      // Passing the negation as the stale value means each row's check fails unless the rule
      // actually recomputes the answer.
      EXPECT_EQ(FreshValid(name, !expected), expected) << name;
    }
  }
}

// Goes through the attribute builder instead of the validity request. With unit 1, gas mode 3 and
// pressure mode 1, the inch diameter is valid at every level, while the pressure mode and process
// pressure are valid only at levels 2 and 3.
TEST_F(SensorServiceTest, AttributeBuilderDecidesValidityAsTheValidityRequestDoes) {
  for (int level = 0; level <= 3; ++level) {
    const Configuration c{level, 1, 3, 1};
    SCOPED_TRACE(c.Describe());
    Set(c.AsValues());
    for (const VariableRow* row : Rows()) {
      const std::string name(row->name);
      auto item = Build(name);
      ASSERT_TRUE(item);
      EXPECT_EQ(item->valid(), ExpectedValid(row->name, c)) << name;
    }
  }
}

// Sweeps all four levels over every row. Each item must be readable, and its writability must
// match ExpectedWritable.
TEST_F(SensorServiceTest, AccessLevelDecidesWhoMayWrite) {
  for (int level = 0; level <= 3; ++level) {
    for (const VariableRow* row : Rows()) {
      SCOPED_TRACE(std::string(row->name) + " at L=" + std::to_string(level));
      // Only the access level is supplied, since ExpectedWritable reads nothing else.
      auto item = Build(std::string(row->name), {{"HMISTATELOCKING", I16(level)}});
      ASSERT_TRUE(item);
      EXPECT_TRUE(item->readable());
      EXPECT_EQ(item->writable(), ExpectedWritable(row->name, level));
    }
  }
}

TEST_F(SensorServiceTest, LengthUnitSelectsExactlyOneNominalDiameter) {
  struct Case {
    int unit;
    bool millimetres;
    bool inches;
  };
  // Codes outside the selector's two entries show neither.
  const Case cases[] = {{0, true, false}, {1, false, true}, {2, false, false}, {127, false, false}};
  // Each unit is tried at every level to prove that the diameter rule does not depend on access.
  for (const Case& c : cases) {
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE("unit " + std::to_string(c.unit) + " at L=" + std::to_string(level));
      const Values values = {{"SYSUNITNOMINALDIAMETER", I16(c.unit)},
                             {"HMISTATELOCKING", I16(level)}};
      EXPECT_EQ(Valid("SENSCORIOLISPARANOMINALDIAMETERMM", values), c.millimetres);
      EXPECT_EQ(Valid("SENSCORIOLISPARANOMINALDIAMETERINCH", values), c.inches);
    }
  }
  // The rule reads the selector alone, once.
  const auto lines = Trace("SENSCORIOLISPARANOMINALDIAMETERINCH", ddhost::Op::Validity,
                           {{"SYSUNITNOMINALDIAMETER", I16(1)}});
  // ReadVariables lists each variable the rule read, in order. A rule that also consulted
  // HMISTATELOCKING would add it here and fail.
  EXPECT_EQ(ReadVariables(lines), std::vector<std::string>{"SYSUNITNOMINALDIAMETER"});
}

TEST_F(SensorServiceTest, NominalDiametersOfferTheOddSizesOnlyToTheAdministrator) {
  // The sixteen codes offered below level 3. The administrator instead gets every code from 0 to
  // 25, built in the loop below.
  const std::vector<int> standard = {0, 1, 4, 6, 8, 9, 11, 12, 14, 15, 16, 17, 19, 20, 22, 24};
  std::vector<int> all;
  for (int code = 0; code <= 25; ++code) all.push_back(code);
  for (const char* name :
       {"SENSCORIOLISPARANOMINALDIAMETERMM", "SENSCORIOLISPARANOMINALDIAMETERINCH"}) {
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(std::string(name) + " at L=" + std::to_string(level));
      auto item = Build(name, {{"HMISTATELOCKING", I16(level)}});
      // The codes are compared as ordered vectors, so the order in which they are offered matters
      // as well as which ones are offered.
      EXPECT_EQ(Codes(*item), level == 3 ? all : standard);
      // The device reserves codes up to 127 whatever is offered.
      EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(127));
      // Both diameters are single-byte enumerations at every access level.
      EXPECT_EQ(item->type()->code(), std::optional<std::int32_t>(ddc::kEnumeratedType));
      EXPECT_EQ(item->type()->size(), std::optional<std::int16_t>(1));
    }
  }
}

TEST_F(SensorServiceTest, NominalDiameterTextsNameTheSameSizesInBothUnits) {
  const Values administrator = {{"HMISTATELOCKING", I16(3)}};
  auto mm = Build("SENSCORIOLISPARANOMINALDIAMETERMM", administrator);
  auto inch = Build("SENSCORIOLISPARANOMINALDIAMETERINCH", administrator);
  const auto& mm_entries = mm->type()->enum_entries();
  const auto& inch_entries = inch->type()->enum_entries();
  // Both lists must hold all 26 sizes, since the loop below pairs them by index.
  ASSERT_EQ(mm_entries.size(), 26u);
  ASSERT_EQ(inch_entries.size(), 26u);
  // Entries are matched by position, so both tables must list their sizes in the same order. The
  // check on the codes at the end of the loop enforces this.
  for (std::size_t i = 0; i < mm_entries.size(); ++i) {
    const std::string mm_text = mm_entries[i].second->description().value_or("");
    const std::string inch_text = inch_entries[i].second->description().value_or("");
    SCOPED_TRACE(mm_text + " / " + inch_text);
    // These are assertions because the checks that follow read the text's tail and would be
    // meaningless on a malformed entry.
    ASSERT_TRUE(StartsWith(mm_text, "|en|DN"));
    ASSERT_TRUE(StartsWith(inch_text, "|en|"));
    // Whether a size is full bore is read from the millimetre text alone, and the inch text must
    // agree. For example, "|en|DN40 FB" pairs with "|en|1 1/2\" FB".
    const bool full_bore = mm_text.ends_with(" FB");
    // One inch mark, right after the number: at the end, or before " FB".
    EXPECT_EQ(std::count(inch_text.begin(), inch_text.end(), '"'), 1);
    EXPECT_TRUE(inch_text.ends_with(full_bore ? "\" FB" : "\""));
    EXPECT_EQ(mm_entries[i].first, inch_entries[i].first);
  }
  struct Case {
    std::size_t code;
    const char* mm;
    const char* inch;
  };
  // Spot checks on both ends of the list, a fractional size and a full-bore size, as exact texts.
  const Case cases[] = {{0, "|en|DN01", "|en|1/24\""},
                        {3, "|en|DN3.5", "|en|9/64\""},
                        {15, "|en|DN40 FB", "|en|1 1/2\" FB"},
                        {25, "|en|DN300", "|en|12\""}};
  for (const Case& c : cases) {
    EXPECT_EQ(mm_entries[c.code].second->description(), std::optional<std::string>(c.mm));
    EXPECT_EQ(inch_entries[c.code].second->description(), std::optional<std::string>(c.inch));
  }
}

// Sweeps 4 levels, 5 gas modes and 2 pressure modes, which makes 40 configurations. Gas mode 4
// lies beyond the gas mode's code limit of 3 and so must enable neither the gas type settings nor
// the pressure settings.
TEST_F(SensorServiceTest, GasSettingsFollowTheGasModeAtServiceAccess) {
  for (int level = 0; level <= 3; ++level) {
    for (int gas_mode = 0; gas_mode <= 4; ++gas_mode) {
      for (int pressure_mode = 0; pressure_mode <= 1; ++pressure_mode) {
        const Configuration c{level, 0, gas_mode, pressure_mode};
        SCOPED_TRACE(c.Describe());
        Set(c.AsValues());
        const bool service = level == 2 || level == 3;
        EXPECT_EQ(Valid("SERVICECORIOLISGASMODE"), service);
        for (const char* name :
             {"SERVICECORIOLISGASTYPE", "SERVICECORIOLISPARAK3", "SERVICECORIOLISPARAK2"}) {
          EXPECT_EQ(Valid(name), service && gas_mode == 2) << name;
        }
        EXPECT_EQ(Valid("SERVICECORIOLISPRESSUREMODE"), service && gas_mode == 3);
        EXPECT_EQ(Valid("SERVICECORIOLISPROCPARAPRESSURE"),
                  service && gas_mode == 3 && pressure_mode == 1);
      }
    }
  }
}

// Each comparison in a rule reads its variable anew. Testing for level 2 and then level 3
// therefore lists the access level twice, and the process pressure adds the pressure mode after
// the gas mode.
TEST_F(SensorServiceTest, GasRulesReadEveryComparisonInWritingOrder) {
  struct Case {
    const char* name;
    Configuration configuration;
    std::vector<std::string> reads;
    bool valid;
  };
  const std::string level = "HMISTATELOCKING";
  const std::string gas = "SERVICECORIOLISGASMODE";
  const std::string pressure = "SERVICECORIOLISPRESSUREMODE";
  // A locked device already decides, yet the rules have no stages.
  const Case cases[] = {
      {"SERVICECORIOLISGASTYPE", {0, 0, 0, 0}, {level, level, gas}, false},
      {"SERVICECORIOLISPARAK2", {2, 0, 2, 0}, {level, level, gas}, true},
      {"SERVICECORIOLISPRESSUREMODE", {1, 0, 3, 0}, {level, level, gas}, false},
      {"SERVICECORIOLISPROCPARAPRESSURE", {0, 0, 0, 0}, {level, level, gas, pressure}, false},
      {"SERVICECORIOLISPROCPARAPRESSURE", {3, 0, 3, 1}, {level, level, gas, pressure}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + c.configuration.Describe());
    // Trace returns the evaluation's log lines. The last line carries the result, which shows as
    // -1 for valid and 0 for invalid.
    const auto lines = Trace(c.name, ddhost::Op::Validity, c.configuration.AsValues());
    EXPECT_EQ(ReadVariables(lines), c.reads);
    // The emptiness check comes first because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ends_with(c.valid ? "IsValid() = -1" : "IsValid() = 0"))
        << lines.back();
  }
}

// The gas type offers 22 codes, 0 to 21, and its code limit equals the largest code.
TEST_F(SensorServiceTest, GasTypeNamesTenGasesInFourLanguagesAndTheRestByFormula) {
  auto item = Build("SERVICECORIOLISGASTYPE");
  const auto& entries = item->type()->enum_entries();
  std::vector<int> codes;
  for (int code = 0; code <= 21; ++code) codes.push_back(code);
  ASSERT_EQ(Codes(*item), codes);
  EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(21));
  for (const auto& [code, entry] : entries) {
    const std::string text = entry->description().value_or("");
    SCOPED_TRACE(std::to_string(code) + ": " + text);
    // A text counts as translated only if it holds all three non-English tags. Exactly codes 0 to
    // 9 must be translated.
    const bool translated = text.find("|de|") != std::string::npos &&
                            text.find("|fr|") != std::string::npos &&
                            text.find("|it|") != std::string::npos;
    EXPECT_EQ(translated, code <= 9);
    // Each entry carries an empty help text, which differs from the absent help that the row items
    // show further on.
    EXPECT_EQ(entry->help(), std::optional<std::string>(""));
  }
  struct Case {
    std::size_t code;
    const char* english;
  };
  // Codes below 10 are followed by a "|" because another language follows. For codes 10 and up,
  // the equality check below proves that the English text is the whole entry.
  const Case cases[] = {{0, "|en|AIR|"},  {4, "|en|CO2|"}, {8, "|en|OTHERS|"}, {9, "|en|HYDROGEN|"},
                        {10, "|en|C2H6"}, {13, "|en|CL2"}, {19, "|en|SF6"},    {21, "|en|O3"}};
  for (const Case& c : cases) {
    const std::string text = entries[c.code].second->description().value_or("");
    EXPECT_TRUE(StartsWith(text, c.english)) << text;
    if (c.code >= 10) {
      EXPECT_EQ(text, c.english);
    }
  }
}

// Applies to every enumerated row except the diameters and the gas type. Each must start with code
// 0 meaning off.
TEST_F(SensorServiceTest, SwitchesAndModesOfferOffAndOn) {
  const std::string off = "|en|OFF|de|AUS|fr|ARRET|it|INATTIVO";
  const std::string on = "|en|ON|de|EIN|fr|MARCHE|it|ATTIVO";
  for (const VariableRow* row : Rows()) {
    // Floating-point rows have no entries to check.
    if (row->type != ddc::kEnumeratedType) continue;
    const std::string name(row->name);
    if (name.find("NOMINALDIAMETER") != std::string::npos || name == "SERVICECORIOLISGASTYPE") {
      continue;
    }
    SCOPED_TRACE(name);
    auto item = Build(name);
    const auto& entries = item->type()->enum_entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, 0);
    EXPECT_EQ(entries[0].second->description(), std::optional<std::string>(off));
    // The gas mode is the only other multi-entry row, with codes 0 to 3 and a code limit of 3.
    // Every other enumeration is a plain off and on pair with limit 1.
    if (name == "SERVICECORIOLISGASMODE") {
      EXPECT_EQ(Codes(*item), (std::vector<int>{0, 1, 2, 3}));
      EXPECT_TRUE(StartsWith(entries[1].second->description().value_or(""), "|en|MODE 1|"));
      EXPECT_TRUE(StartsWith(entries[3].second->description().value_or(""), "|en|ETHYLEN|"));
      EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(3));
    } else {
      EXPECT_EQ(Codes(*item), (std::vector<int>{0, 1}));
      EXPECT_EQ(entries[1].second->description(), std::optional<std::string>(on));
      EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(1));
    }
  }
}

// Fixed units are powers of ten or English unit names. Temperature and pressure units instead
// follow the SYSUNITTEMPERATURE and SYSUNITPRESSURE selectors.
TEST_F(SensorServiceTest, UnitsNameAPowerOfTenOrFollowTheirSelector) {
  struct Case {
    const char* name;
    Values values;
    std::optional<std::string> unit;
  };
  const Case cases[] = {
      {"SENSCORIOLISPARAKM", {}, "e-6"},
      {"SENSCORIOLISPARAKM2", {}, "e-9"},
      {"SENSCORIOLISPARAC4", {}, "e15"},
      {"SENSCORIOLISPARAC4ORIG", {}, "e15"},
      {"SENSCORIOLISPARAREHIGH", {}, "e3"},
      {"SENSCORIOLISPARAC5", {}, "e-3"},
      {"AMPCORIOLISPARAH1CLK", {}, "|en|MHz"},
      {"FILTERCORIOLISPARABANDWIDTHLP6", {}, "|en|Hz"},
      {"SERVICECORIOLISEXCITERCURRENT", {}, "|en|mA"},
      {"SERVICECORIOLISOGAINAMPLIFIER", {}, "|en|%"},
      // Values without a unit never set one.
      {"SENSCORIOLISPARAC0", {}, std::nullopt},
      {"SENSCORIOLISPARAEPSILON", {}, std::nullopt},
      {"FILTERCORIOLISPARAORDERLP1", {}, std::nullopt},
      {"SERVICECORIOLISTUBEDAMPING", {}, std::nullopt},
      // Temperatures and pressures take the selectors' short texts, not their entries.
      {"SENSCORIOLISPARAMINTEMPMEAS", {{"SYSUNITTEMPERATURE", I16(2)}}, "|en|°F"},
      {"SENSCORIOLISPARAMAXTEMPCARR", {{"SYSUNITTEMPERATURE", I16(1)}}, "|en|K"},
      {"SERVICECORIOLISCARRTUBEDAMPING", {{"SYSUNITTEMPERATURE", I16(0)}}, "|en|°C"},
      {"SERVICECORIOLISCARRTUBEDAMPING", {{"SYSUNITTEMPERATURE", I16(4)}}, ""},
      {"SERVICECORIOLISPROCPARAPRESSURE", {{"SYSUNITPRESSURE", I16(1)}}, "|en|psi a"},
      {"SERVICECORIOLISPROCPARAPRESSURE", {{"SYSUNITPRESSURE", I16(3)}}, "|en|psi g"},
      {"SERVICECORIOLISPROCPARAPRESSURE", {{"SYSUNITPRESSURE", I16(4)}}, ""},
  };
  // An empty optional means no unit was set. An empty string, from selector code 4, means a unit
  // was set with no text, and the comparison tells the two apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.name, c.values)->unit(), c.unit);
  }
}

// Every listed float has scaling 1. Its display and edit formats must be equal and its range must
// be a single pair.
TEST_F(SensorServiceTest, FormatsAndRangesOfTheFloatValues) {
  struct Case {
    const char* name;
    const char* format;
    double min;
    double max;
  };
  const Case cases[] = {
      {"SENSCORIOLISPARACALFACTOR", "7.6f", 0, 1e21},
      {"SENSCORIOLISPARAKM", "7.6f", -1e21, 1e21},
      {"SENSCORIOLISPARAFSTEP", "7.6f", 0, 1e21},
      {"AMPCORIOLISPARADSPSOFTVERSION", "7.0f", 0, 1e21},
      {"AMPCORIOLISPARACPLDSOFTVERSION", "7.0f", 0, 1e21},
      {"AMPCORIOLISPARAHARDWAREVERSION", "7.6f", 0, 1e21},
      {"AMPCORIOLISPARAGAINTESTSIGNAL", "7.6f", -1e21, 1e21},
      {"FILTERCORIOLISPARABANDWIDTHBP1", "7.6f", 0, 1e21},
      {"FILTERCORIOLISPARACHARLP4", "7.6f", 0, 9999},
      {"FILTERCORIOLISPARAORDERBP1", "7.6f", 0, 9999},
      {"SERVICECORIOLISTESTPOINTSELECT", "7.0f", 0, 1e21},
      {"SERVICECORIOLISTESTPOINTVALUE", "7.6f", -1e21, 1e21},
      {"SERVICECORIOLISPROCPARAPRESSURE", "5.4f", 0, 1e21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = Build(c.name)->type();
    EXPECT_EQ(type->code(), std::optional<std::int32_t>(ddc::kFloatType));
    // Floats carry no size, unlike the one-byte enumerations.
    EXPECT_FALSE(type->size().has_value());
    EXPECT_EQ(type->display_format(), std::optional<std::string>(c.format));
    EXPECT_EQ(type->edit_format(), std::optional<std::string>(c.format));
    ASSERT_EQ(type->min_values().size(), 1u);
    ASSERT_EQ(type->max_values().size(), 1u);
    // The single minimum pair is keyed by 0.
    EXPECT_EQ(type->min_values()[0].first, 0);
    EXPECT_EQ(type->min_values()[0].second.to_number(), c.min);
    EXPECT_EQ(type->max_values()[0].second.to_number(), c.max);
    ASSERT_TRUE(type->scaling().has_value());
    EXPECT_EQ(type->scaling()->to_number(), 1.0);
  }
  // The filter stages share their ranges by kind of value.
  for (const VariableRow& row : kFilterVariables) {
    SCOPED_TRACE(row.name);
    const bool cut_off = std::string_view(row.name).find("BANDWIDTH") != std::string_view::npos;
    auto item = Build(std::string(row.name));
    EXPECT_EQ(item->type()->max_values().at(0).second.to_number(), cut_off ? 1e21 : 9999);
    EXPECT_EQ(item->unit(), cut_off ? std::optional<std::string>("|en|Hz") : std::nullopt);
  }
}

TEST_F(SensorServiceTest, OnlyTheServiceReadingsAreDynamic) {
  const std::set<std::string_view> dynamic = {
      "SERVICECORIOLISOSCFREQUENCY",   "SERVICECORIOLISEXCITERCURRENT",
      "SERVICECORIOLISTUBEDAMPING",    "SERVICECORIOLISCARRTUBEDAMPING",
      "SERVICECORIOLISTESTPOINTVALUE", "SERVICECORIOLISOGAINAMPLIFIER"};
  for (const VariableRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    auto item = Build(std::string(row->name));
    // Every row has the function-block class flag. Only the six listed readings also have the
    // dynamic flag, and every other bit must be clear.
    std::bitset<13> expected;
    expected.set(kClassFunctionBlock);
    if (dynamic.contains(row->name)) expected.set(kClassDynamic);
    EXPECT_EQ(item->class_flags()->flags(), expected);
    // The item's label is the row's label unchanged. Help is absent, and every action list must be
    // empty.
    EXPECT_EQ(item->label(), std::optional<std::string>(*row->label));
    EXPECT_FALSE(item->help().has_value());
    for (const auto& list : item->actions()) EXPECT_FALSE(list);
  }
}

// ---------------------------------------------------------------------------------------------
// The rows as data: the texts and the code limits.

struct Text {
  // Here `where` names the row and the part, such as "SERVICECORIOLISGASMODE entry 3". `text` is a
  // string_view, so it refers to the row's own text.
  std::string where;
  std::string_view text;
};

/// The label and entry texts of one row.
void AddTexts(const VariableRow& row, std::vector<Text>& texts) {
  const std::string name(row.name);
  // A row without a label contributes only its entry texts.
  if (row.label) texts.push_back({name + " label", *row.label});
  for (const EnumDef& e : row.entries) {
    texts.push_back({name + " entry " + std::to_string(e.code), e.text});
  }
}

std::vector<Text> OwnTexts() {
  std::vector<Text> texts;
  for (const VariableRow* row : Rows()) AddTexts(*row, texts);
  return texts;
}

// The form of every text is checked for all rows alike (text_rules_test.cpp).
TEST(SensorServiceRows, TextsAreEnglishOrAllFourLanguages) {
  // The tags must be exactly English alone, or English, German, French and Italian in that order.
  // For example, English with German only fails.
  const std::vector<std::string> english = {"en"};
  const std::vector<std::string> four = {"en", "de", "fr", "it"};
  for (const Text& t : OwnTexts()) {
    SCOPED_TRACE(t.where + ": " + std::string(t.text));
    const auto sections = Split(t.text);
    // Split yields no value when the text is not in the tagged form, so the later tag check would
    // be meaningless.
    ASSERT_TRUE(sections.has_value()) << "not in the tagged form";
    const std::vector<std::string> tags = Tags(*sections);
    EXPECT_TRUE(tags == english || tags == four);
  }
}

TEST(SensorServiceRows, SymbolsAndSwitchLabelsStayEnglish) {
  // Four-language labels are words; a coefficient's symbol, a version, a DSP setting or a
  // switch beside a service reading keeps its English label, 80 of the 132.
  std::size_t english_only = 0;
  // Counts rows whose label has a single section, which means English only.
  for (const VariableRow* row : Rows()) {
    const auto sections = Split(*row->label);
    ASSERT_TRUE(sections.has_value()) << row->name;
    if (sections->size() == 1) ++english_only;
    const std::string_view name = row->name;
    // Names ending in CYC, CYCESS or ORIG, or starting with FILTER, must keep English labels.
    // Other rows may go either way, and the total of 80 fixes the overall split.
    if (name.ends_with("CYC") || name.ends_with("CYCESS") || StartsWith(name, "FILTER") ||
        name.ends_with("ORIG")) {
      EXPECT_EQ(sections->size(), 1u) << name;
    }
  }
  EXPECT_EQ(english_only, 80u);
}

TEST(SensorServiceRows, EveryRowIsAFunctionBlockParameter) {
  // The diameters' code limit of 127 lies above their largest entry code of 25. Every other
  // enumeration's limit must equal its largest code.
  const std::map<std::string_view, std::int32_t> wider = {
      {"SENSCORIOLISPARANOMINALDIAMETERMM", 127}, {"SENSCORIOLISPARANOMINALDIAMETERINCH", 127}};
  for (const VariableRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    EXPECT_EQ(row->shape, Shape::FunctionBlock);
    EXPECT_NE(row->validity, ValidityKind::None);
    // A validity rule is present exactly when the validity kind is Rule.
    EXPECT_EQ(row->validity == ValidityKind::Rule, row->validity_rule != nullptr);
    EXPECT_TRUE(row->label.has_value());
    EXPECT_NE(row->handling.kind, Handling::Untouched);
    // Any row that is not an enumeration must be a float. Floats have no entries, so the code
    // checks are skipped.
    if (row->type != ddc::kEnumeratedType) {
      EXPECT_EQ(row->type, ddc::kFloatType);
      continue;
    }
    ASSERT_FALSE(row->entries.empty());
    std::set<std::int32_t> codes;
    std::int32_t largest = 0;
    for (const EnumDef& e : row->entries) {
      // insert reports false for a code already in the set, which flags a duplicate entry.
      EXPECT_TRUE(codes.insert(e.code).second) << "code " << e.code << " twice";
      largest = std::max(largest, e.code);
    }
    const auto it = wider.find(row->name);
    // For example, the gas mode's limit is 3 and each off and on pair's limit is 1, which matches
    // the earlier checks of the built items.
    EXPECT_EQ(row->code_limit, it == wider.end() ? largest : it->second);
  }
}

}  // namespace
}  // namespace cv80::testing
