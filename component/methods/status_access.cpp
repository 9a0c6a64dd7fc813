// Status and access-lock methods: the host-side status variables, the lock state derived
// offline, single access parameters moved to and from the device, and the lock opened around a
// download and restored after it.
#include "commands/parameter_tables.hpp"
#include "cv80/service_access_code.hpp"
#include "frame/variable_table.hpp"
#include "methods/bodies.hpp"
#include "methods/model/method_run.hpp"

namespace cv80::methods {
namespace {

// Parameter numbers of the access parameters in table 1.
constexpr std::int16_t kAccessCode = ParameterNumber("HMIACCESSCODE");
constexpr std::int16_t kPrivateCode = ParameterNumber("HMIPRIVATECODE");
constexpr std::int16_t kLockState = ParameterNumber("HMISTATELOCKING");
constexpr std::int16_t kAccessCodeCounter = ParameterNumber("HMIACCESSCODECOUNTER");

constexpr std::int32_t kReadParameter = kReadMemberOfArray.number;
constexpr std::int32_t kWriteParameter = kWriteMemberOfArray.number;

/// Lock states of HMISTATELOCKING.
constexpr std::int32_t kLocked = 0;
constexpr std::int32_t kCustomerAccess = 1;
constexpr std::int32_t kServiceAccess = 2;

/// Moves one parameter, the selection saved first; false when the run was aborted.
bool Transfer(MethodRun& run, std::int16_t parameter, std::int32_t command) {
  run->PutLong("varIdx11", parameter);
  run->SaveValues();
  return run.Send(command);
}

void SingleTransfer(MethodRun run, std::int16_t parameter, std::int32_t command) {
  run->PutInteger("varIdx11", parameter);
  (void)run.Send(command);
}

void DownloadHandling(MethodRun& run) {
  run->SetResponseHandling(0);
  run->SetStatusHandling(255, 0);
  run->SetXmtrStatusHandling(255, 0);
}

}  // namespace

CV80_METHOD_BODY(UpdateOnlineStatus) {
  MethodRun run(kernel, model, method, obj, in_abort);
  run->PutInteger("online_status", 1);
  run->SaveValues();
}

// Any status bit but "configuration changed" marks the header, and so does a failed exchange.
CV80_METHOD_BODY(HeaderStatusUpdate) {
  MethodRun run(kernel, model, method, obj, in_abort);
  const std::int16_t status = run->GetInteger("device_status");
  run->PutInteger("header_state", 0);
  if ((status & 0xBF) > 0) {
    run->PutInteger("header_state", 1);
  } else if (run->GetInteger("__DDC__LASTCOMMUNICATIONSTATUS") != 0) {
    run->PutInteger("header_state", 1);
  }
  run->CopyValue("header_status", "header_state");
  run->SaveValues();
}

// Without a device the lock state follows the code entered, as the device would set it.
CV80_METHOD_BODY(UpdateAccessOffline) {
  MethodRun run(kernel, model, method, obj, in_abort);
  const std::int16_t online = run->GetInteger("online_status");
  const std::int32_t code = run->GetLong("HMIACCESSCODE");
  if (online != 0) return;
  std::int32_t state = kLocked;
  if (code == ServiceAccessCode()) {
    state = kServiceAccess;
  } else if (code == run->GetLong("HMIPRIVATECODE")) {
    state = kCustomerAccess;
  }
  run->PutLong("HMISTATELOCKING", state);
  run->SaveValues();
}

CV80_METHOD_BODY(SendAccessCode) {
  SingleTransfer(MethodRun(kernel, model, method, obj, in_abort), kAccessCode, kWriteParameter);
}

CV80_METHOD_BODY(ReadAccessCode) {
  SingleTransfer(MethodRun(kernel, model, method, obj, in_abort), kAccessCode, kReadParameter);
}

CV80_METHOD_BODY(ReadLockState) {
  SingleTransfer(MethodRun(kernel, model, method, obj, in_abort), kLockState, kReadParameter);
}

CV80_METHOD_BODY(ReadAccessCodeCounter) {
  SingleTransfer(MethodRun(kernel, model, method, obj, in_abort), kAccessCodeCounter,
                 kReadParameter);
}

// Keeps the lock state for the download's end, then opens customer access with the private code.
CV80_METHOD_BODY(PreDownload) {
  MethodRun run(kernel, model, method, obj, in_abort);
  DownloadHandling(run);
  if (!Transfer(run, kLockState, kReadParameter)) return;
  run->PutLong("HMISTATELOCKING_BACKUP", run->GetLong("HMISTATELOCKING"));
  if (!Transfer(run, kPrivateCode, kReadParameter)) return;
  run->PutLong("HMIACCESSCODE", run->GetLong("HMIPRIVATECODE"));
  if (!Transfer(run, kAccessCode, kWriteParameter)) return;
  (void)Transfer(run, kLockState, kReadParameter);
}

// Restores the lock state kept before the download. Each test reads the kept state afresh.
CV80_METHOD_BODY(PostDownload) {
  MethodRun run(kernel, model, method, obj, in_abort);
  DownloadHandling(run);
  if (run->GetLong("HMISTATELOCKING_BACKUP") == kServiceAccess) {
    run->PutLong("HMIACCESSCODE", ServiceAccessCode());
    if (!Transfer(run, kAccessCode, kWriteParameter)) return;
  }
  if (run->GetLong("HMISTATELOCKING_BACKUP") == kCustomerAccess) {
    run->PutLong("HMIACCESSCODE", run->GetLong("HMIPRIVATECODE"));
    if (!Transfer(run, kAccessCode, kWriteParameter)) return;
  }
  if (run->GetLong("HMISTATELOCKING_BACKUP") == kLocked) {
    // Any code but the private one locks.
    run->PutLong("HMIACCESSCODE", run->GetLong("HMIPRIVATECODE") == kLockingCodes[0]
                                      ? kLockingCodes[1]
                                      : kLockingCodes[0]);
    if (!Transfer(run, kAccessCode, kWriteParameter)) return;
  }
  (void)Transfer(run, kLockState, kReadParameter);
}

}  // namespace cv80::methods
