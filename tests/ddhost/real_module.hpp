// The real module for host tests that run against it; loaded once per test program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ddc/module.hpp"
#include "ddhost/host.hpp"

namespace ddhost::testing {

#ifdef DDC_MODULE_FILE
inline const char* const kModuleFile = DDC_MODULE_FILE;
#else
inline const char* const kModuleFile = nullptr;
#endif

/// The module's data model; nothing when the module is not built.
inline Ref<ddc::IDDDataModel> RealDataModel() {
  if (kModuleFile == nullptr || !std::filesystem::exists(kModuleFile)) return nullptr;
  static const std::shared_ptr<ddc::Module> module = ddc::Module::Load(kModuleFile);
  return module->Create<ddc::IDDDataModel>("DDCAVL_H7K5Q0601.DDDataModel");
}

/// A host with the real module attached; the test is skipped when the module is not built.
class RealModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ref<ddc::IDDDataModel> model = RealDataModel();
    if (!model) GTEST_SKIP() << "the module is not built";
    host_.Attach(model);
  }

  Host host_;
};

}  // namespace ddhost::testing
