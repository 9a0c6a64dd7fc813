// The menu tree as a person reads it, built from the real module.
#include <gtest/gtest.h>

#include <string>

#include "ddhost/menu_tree.hpp"
#include "ddhost/values.hpp"
#include "real_module.hpp"

namespace ddhost {
namespace {

using MenuTreeTest = testing::RealModuleTest;

// The three values set first give the rendered tree a filled tag text, an ON label for write
// protect and read-only marks. The header ends in " >" and each child line is indented by two
// spaces. Unset texts render as "" and unset numbers as 0.
TEST_F(MenuTreeTest, ShowsLabelsValuesUnitsAndMarks) {
  host_.SetValue("HMISTATELOCKING", ddc::Variant::i16(1));
  host_.SetValue("write_protect", ddc::Variant::i16(1));
  host_.SetValue("tag", ddc::Variant::text("FT-101"));
  EXPECT_EQ(RenderMenuTree(BuildMenuTree(host_, "DeviceData_Menu", "en")),
            "Device Data >\n"
            "  Distributor = 0  [read-only]\n"
            "  TAG NAME = \"FT-101\"\n"
            "  TAG DESCRIPTION = \"\"\n"
            "  Message = \"\"\n"
            "  Date = 0\n"
            "  Dev id = 0  [read-only]\n"
            "  WRITE PROTECT = ON  [read-only]\n"
            "  Final asmbly num = 0  [read-only]\n");
}

// With CURROUTPASSIGN at 2 and both block table entries at 0, the German tree must hold the first
// current-output submenu and must not mention a second. The full text is attached to each failure.
TEST_F(MenuTreeTest, FollowsTheConfigurationAndTheLanguage) {
  host_.SetValue("CURROUTPASSIGN", ddc::Variant::i16(2));
  host_.SetValue("HWBLOCKTABLEENTRY2", ddc::Variant::i16(0));
  host_.SetValue("HWBLOCKTABLEENTRY3", ddc::Variant::i16(0));
  const std::string text = RenderMenuTree(BuildMenuTree(host_, "menu_Simulation", "de"));
  EXPECT_NE(text.find("  STROMAUSGANG 1 >\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("STROMAUSGANG 2"), std::string::npos) << text;
}

// With CURROUTPASSIGN at 3 the root still has seven entries, and the fourth stays in place as an
// unresolved, display-only, read-only node. The JSON keeps the same order and gives each entry a
// kind, name and unit.
TEST_F(MenuTreeTest, KeepsAnUnresolvedEntryInItsPlace) {
  host_.SetValue("CURROUTPASSIGN", ddc::Variant::i16(3));
  MenuNode root = BuildMenuTree(host_, "offline_root_menu", "en");
  ASSERT_EQ(root.children.size(), 7U);
  EXPECT_EQ(root.children[3].kind, MenuNode::Kind::Unresolved);
  EXPECT_TRUE(root.children[3].display_value && root.children[3].read_only);
  const Json json = MenuTreeJson(root);
  EXPECT_EQ(json["entries"][3]["kind"], "unresolved");
  EXPECT_EQ(json["entries"][6]["name"], "FREQOUTPNOMINALVAL");
  EXPECT_EQ(json["entries"][6]["unit"], "Hz");
  EXPECT_EQ(json["entries"][0]["kind"], "menu");
}

// A variable name and an unknown name both raise InputError instead of yielding a tree.
TEST_F(MenuTreeTest, RefusesANameThatIsNoMenu) {
  EXPECT_THROW(BuildMenuTree(host_, "tag", "en"), InputError);
  EXPECT_THROW(BuildMenuTree(host_, "no_such_menu", "en"), InputError);
}

}  // namespace
}  // namespace ddhost
