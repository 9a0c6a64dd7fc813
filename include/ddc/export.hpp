// Visibility of the platform's shared types.
//
// Interface classes and error types carry default visibility so that typeid, dynamic_cast and
// exceptions work across the boundary between a host and the modules it loads; modules are
// built with hidden visibility and export only their entry points.
#pragma once

#define DDC_API __attribute__((visibility("default")))
#define DDC_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
