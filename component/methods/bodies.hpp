// The bodies of the methods, one family per file.
#pragma once

#include "methods/model/definition.hpp"

namespace cv80::methods {

#define CV80_METHOD_BODY(name)                                                               \
  void name(const ddc::Ref<ddc::Kernel>& kernel, const ddc::Ref<ddc::ComponentModel>& model, \
            const std::string& method, ddc::Ref<ddc::MethodItem>& obj, ddc::HBool& in_abort)

// Device status and access lock (status_access.cpp).
CV80_METHOD_BODY(UpdateOnlineStatus);
CV80_METHOD_BODY(HeaderStatusUpdate);
CV80_METHOD_BODY(UpdateAccessOffline);
CV80_METHOD_BODY(SendAccessCode);
CV80_METHOD_BODY(ReadAccessCode);
CV80_METHOD_BODY(ReadLockState);
CV80_METHOD_BODY(ReadAccessCodeCounter);
CV80_METHOD_BODY(PreDownload);
CV80_METHOD_BODY(PostDownload);

// One-shot functions and the configuration-changed flag (one_shot.cpp).
CV80_METHOD_BODY(DisplayTestStart);
CV80_METHOD_BODY(SystemResetStart);
CV80_METHOD_BODY(Totalizer1ResetStart);
CV80_METHOD_BODY(Totalizer2ResetStart);
CV80_METHOD_BODY(AllTotalizersResetStart);
CV80_METHOD_BODY(RestoreProcessParametersStart);
CV80_METHOD_BODY(ResetConfigChangeFlag);
CV80_METHOD_BODY(ResetConfigChangeFlagWithStatus);

// Flags that decide which choices some enumerations offer (assignment_checks.cpp).
CV80_METHOD_BODY(CurrentOutput1Symmetry);
CV80_METHOD_BODY(CurrentOutput2Symmetry);
CV80_METHOD_BODY(FrequencyOutputSymmetry);
CV80_METHOD_BODY(RelayOutputSymmetry);
CV80_METHOD_BODY(PulseFrequencyAssignment);

// Current output trim (trim.cpp).
CV80_METHOD_BODY(SendAdjustSelection1);
CV80_METHOD_BODY(SendAdjustSelection2);
CV80_METHOD_BODY(TrimCurrentOutput1);
CV80_METHOD_BODY(TrimCurrentOutput2);
CV80_METHOD_BODY(ReturnToNormal);

}  // namespace cv80::methods
