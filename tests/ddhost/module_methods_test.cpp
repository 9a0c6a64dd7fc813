// Method runs against the real module: response texts as its commands define them, and the
// service access code kept out of traces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cv80/service_access_code.hpp"
#include "ddc/module.hpp"
#include "ddhost/host.hpp"
#include "device_profiles.hpp"
#include "real_module.hpp"

namespace ddhost {
namespace {

using ddc::Variant;

/// Gives the service access code setting a value for the scope and puts the old one back.
class CodeSetting {
 public:
  explicit CodeSetting(const std::string& value) {
    if (const char* old = std::getenv(cv80::kServiceAccessCodeSetting)) old_ = old;
    ::setenv(cv80::kServiceAccessCodeSetting, value.c_str(), 1);
  }
  ~CodeSetting() {
    if (old_) {
      ::setenv(cv80::kServiceAccessCodeSetting, old_->c_str(), 1);
    } else {
      ::unsetenv(cv80::kServiceAccessCodeSetting);
    }
  }
  CodeSetting(const CodeSetting&) = delete;
  CodeSetting& operator=(const CodeSetting&) = delete;

 private:
  std::optional<std::string> old_;
};

class ModuleMethods : public testing::RealModuleTest {
 protected:
  void SetUp() override {
    testing::RealModuleTest::SetUp();
    // Applies the concealment rules of one device profile to the host's method settings before
    // each test. The access-code test expects masked values and relies on this.
    cli::ConcealSecrets(host_.Context().methods, cli::ProfileFor("DDCAVL_H7K5Q0601"));
  }

  // Each call builds a new method context. Traced asks for one per run, so its trace lines can
  // start at #1.
  Ref<HostMethodContext> Context() {
    return Own<HostMethodContext>(
        host_.Model()->GetMethodContext(nullptr, std::string("update_access_offline")), "test");
  }

  /// The trace lines of what `calls` does on a fresh method context (numbered #1).
  std::vector<std::string> Traced(const std::function<void(HostMethodContext&)>& calls) {
    // The context is made before the recorder starts, so only the calls inside `calls` reach the
    // lines that are returned.
    Ref<HostMethodContext> context = Context();
    Recorder& recorder = host_.Context().recorder;
    recorder.Start();
    calls(*context);
    recorder.Stop();
    return recorder.Lines();
  }
};

TEST_F(ModuleMethods, ResponseStatusShowsTheCommandsTextInTheSessionsLanguage) {
  struct Case {
    const char* language;
    std::int32_t command;
    std::int32_t code;
    const char* shown;
  };
  // The "it" case expects the English text, so a language with no text of its own shows the
  // English one. Code 3 of command 38 and command 250 have no text at all and fall back to the
  // generic "command N: response code M".
  const Case cases[] = {
      {"en", 38, 7, "In write protect mode"},
      {"de", 38, 7, "Schreibschutz aktiv"},
      {"kt", 38, 7, "kakikomikinnsi mo-do"},
      {"it", 38, 7, "In write protect mode"},
      {"en", 38, 16, "Access restricted"},
      {"en", 38, 3, "command 38: response code 3"},
      {"en", 250, 7, "command 250: response code 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.command) + "/" +
                 std::to_string(c.code));
    // Each case gets a fresh scripted UI, so the transcript holds exactly the one line this case
    // shows.
    auto ui = std::make_shared<ScriptedUi>();
    host_.Context().methods.ui = ui;
    host_.Context().methods.language = c.language;
    const std::vector<std::string> lines =
        Traced([&](HostMethodContext& context) { context.ShowResponseStatus(c.command, c.code); });
    EXPECT_EQ(ui->Transcript(), std::vector<std::string>{c.shown});
    // Building the commands is the host's own business: the trace shows the one call.
    EXPECT_EQ(lines, std::vector<std::string>{"MethodContext#1.ShowResponseStatus(" +
                                              std::to_string(c.command) + ", " +
                                              std::to_string(c.code) + ")"});
  }
  // The streamed message is only evaluated when the expectation fails, which means Notes is
  // non-empty, so front() never runs on an empty list.
  EXPECT_TRUE(host_.Notes().empty()) << host_.Notes().front();
  EXPECT_TRUE(host_.Reporter()->texts().empty());
}

TEST_F(ModuleMethods, TheServiceAccessCodeInItsVariableIsConcealedAndEverythingElseShown) {
  // The code comes from the same function the concealment uses, so the test follows whatever value
  // is configured. The other value is 1, or 2 when the code itself is 1, so it always differs from
  // the code.
  const std::int32_t code = cv80::ServiceAccessCode();
  const std::int32_t other = code == 1 ? 2 : 1;
  const std::string shown = std::to_string(code);
  // The scripted UI answers the prompt with the code's digits. The PromptValue step therefore
  // stores the code again, which the fifth returned value checks.
  host_.Context().methods.ui = std::make_shared<ScriptedUi>(std::vector<std::string>{shown});
  std::vector<std::int32_t> returned;
  const std::vector<std::string> lines = Traced([&](HostMethodContext& context) {
    context.PutLong("HMIACCESSCODE", code);
    returned.push_back(context.GetLong("HMIACCESSCODE"));
    context.PutInteger("HMIACCESSCODE", static_cast<std::int16_t>(code));
    returned.push_back(context.GetInteger("HMIACCESSCODE"));
    returned.push_back(context.IntegerValue("HMIACCESSCODE"));
    context.PutLong("HMIACCESSCODE", other);
    returned.push_back(context.GetLong("HMIACCESSCODE"));
    context.PromptValue("Code?", Variant::i16(0), "HMIACCESSCODE");
    returned.push_back(context.GetLong("HMIACCESSCODE"));
    context.PutLong("HMIPRIVATECODE", code);
    returned.push_back(context.GetLong("HMIPRIVATECODE"));
  });
  // Concealment touches only the trace: every read still returns the real value that was stored.
  EXPECT_EQ(returned, (std::vector<std::int32_t>{code, code, code, other, code, code}));
  // Masking needs both the variable name and the value to match. HMIACCESSCODE holding another
  // value is shown, HMIPRIVATECODE holding the code is shown, and the prompt's default i16(0) is
  // shown.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"(MethodContext#1.PutLong("HMIACCESSCODE", ****))",
                       R"(MethodContext#1.GetLong("HMIACCESSCODE") = ****)",
                       R"(MethodContext#1.PutInteger("HMIACCESSCODE", ****))",
                       R"(MethodContext#1.GetInteger("HMIACCESSCODE") = ****)",
                       R"(MethodContext#1.IntegerValue("HMIACCESSCODE") = ****)",
                       R"(MethodContext#1.PutLong("HMIACCESSCODE", )" + std::to_string(other) + ")",
                       R"(MethodContext#1.GetLong("HMIACCESSCODE") = )" + std::to_string(other),
                       R"(MethodContext#1.PromptValue("Code?", i16(0), "HMIACCESSCODE"))",
                       R"(MethodContext#1.GetLong("HMIACCESSCODE") = ****)",
                       R"(MethodContext#1.PutLong("HMIPRIVATECODE", )" + shown + ")",
                       R"(MethodContext#1.GetLong("HMIPRIVATECODE") = )" + shown,
                   }));
}

TEST_F(ModuleMethods, TheConcealedCodeIsTheOneTheSettingGives) {
  const std::int32_t built_in = cv80::kDefaultServiceAccessCode;
  // The site value is 1234, or 4321 when the built-in default is 1234, so it never equals the
  // default.
  const std::int32_t site = built_in == 4321 ? 1234 : 4321;
  // The setting lasts only for this test's scope. Its destructor puts the environment back as it
  // was.
  CodeSetting setting(std::to_string(site));
  const std::vector<std::string> lines = Traced([&](HostMethodContext& context) {
    context.PutLong("HMIACCESSCODE", site);
    context.PutLong("HMIACCESSCODE", built_in);
  });
  // Once the setting gives a value, only that value is masked. The built-in default then appears
  // in the clear.
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                R"(MethodContext#1.PutLong("HMIACCESSCODE", ****))",
                R"(MethodContext#1.PutLong("HMIACCESSCODE", )" + std::to_string(built_in) + ")",
            }));
}

}  // namespace
}  // namespace ddhost
