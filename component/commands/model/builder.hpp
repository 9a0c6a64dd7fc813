// The generic builder of HART commands.
#pragma once

#include "commands/model/definition.hpp"
#include "ddc/host/all.hpp"

namespace cv80 {

/// Fills the command from its definition: number, operation, transactions appended to the
/// item's list, a new response-code list. Resolves element and member references against the
/// current values; what cannot be resolved is reported and left as an empty reference.
ddc::Ref<ddc::CommandItem> BuildCommand(const CommandDef& def, const ddc::Ref<ddc::Kernel>& kernel,
                                        const ddc::Ref<ddc::ComponentModel>& model,
                                        ddc::Ref<ddc::CommandItem>& item);

}  // namespace cv80
