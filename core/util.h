#pragma once
// Util: the static helpers every subsystem uses. Util is a namespace so that each
// group of helpers keeps its own header; this header gathers them.

#include "core/util_anim.h"
#include "core/util_archive.h"
#include "core/util_calls.h"
#include "core/util_crc.h"
#include "core/util_device.h"
#include "core/util_extensions.h"
#include "core/util_files.h"
#include "core/util_haptic_type.h"
#include "core/util_jpeg.h"
#include "core/util_scene.h"
#include "core/util_services.h"
#include "core/util_shuffle.h"
#include "core/util_tag_path.h"
#include "core/util_text.h"
#include "core/util_time.h"
#include "core/util_version.h"
