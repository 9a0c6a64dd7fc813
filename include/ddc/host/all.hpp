// Every host interface.
#pragma once

#include "ddc/host/array.hpp"
#include "ddc/host/collection.hpp"
#include "ddc/host/command.hpp"
#include "ddc/host/core.hpp"
#include "ddc/host/menu.hpp"
#include "ddc/host/method.hpp"
#include "ddc/host/method_context.hpp"
#include "ddc/host/relation.hpp"
#include "ddc/host/variable.hpp"
